// The frame tests' own oracle held to what it stands for, without a window: the falloff
// coordinate's closed form to the integral it solves, taken numerically along the eye ray; and the
// ray cast's nearest surface to the one painted last, where they must agree and where they must
// not.

#include "tests/scene/fogModelOracle.h"
#include "tests/support/colour.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace expected;

// The integral of e^(-falloff y) along the segment from eye to point, by Simpson's rule on
// intervals equal in length: its error falls as the fourth power of their length, far below
// the closed form's tolerance at the scene's lengths and falloffs.
double simpsonAlong(Point eye, Point point, double falloff, int intervals = 4000)
{
    const Point apart = minus(point, eye);
    const double length = std::sqrt(dot(apart, apart));
    auto density = [&](int i) { return std::exp(-falloff * (eye.y + apart.y * i / intervals)); };
    double sum = density(0) + density(intervals);
    for (int i = 1; i < intervals; ++i)
        sum += (i % 2 ? 4 : 2) * density(i);
    return length / intervals / 3 * sum;
}

struct FalloffCase {
    const char *name;
    Point eye, point;
    double falloff;
};

void PrintTo(const FalloffCase &c, std::ostream *out)
{
    *out << c.name;
}

// Eyes where the frame tests put them: the program's camera about 8.5 above ground and 31 from
// the wall, at ground height, and inside the pit 5 down.
const FalloffCase falloffCases[] = {
    {"RisingFromGroundHeightToTheWall", {0, 0, 30}, {-12, 18, 0}, 0.1},
    {"RisingInsideThePit", {0, -5, 15}, {4, -0.5, 0}, 0.1},
    {"FallingFromTheProgramsCameraToThePitFloor", {0, 8.5, 31}, {3, -10, 2}, 0.1},
    {"FallingSteeplyWithAStrongFalloff", {0, 15, 5}, {0, -10, 5}, 0.5},
    {"FallingInsideThePit", {1, -2, 18}, {-5, -9, 4}, 0.08},
    {"InsideThePitSeenFromInsideIt", {0, -5, 15}, {5, -8, 3}, 0.1},
    {"LevelAboveGround", {0, 5, 30}, {7, 5, 0}, 0.1},
    {"LevelInsideThePit", {0, -5, 15}, {-5, -5, 6}, 0.1},
    {"LevelAtGroundHeight", {0, 0, 30}, {15, 0, 0}, 0.1},
    {"RisingByABillionth", {0, 5, 30}, {7, 5 + 1e-9, 0}, 0.1},
    {"FallingByATrillionth", {0, -5, 15}, {-5, -5 - 1e-12, 6}, 0.1},
    {"NoFalloffRising", {0, -5, 15}, {4, 12, 0}, 0},
    {"NoFalloffFalling", {0, 8.5, 31}, {3, -10, 2}, 0},
};

class FalloffAlong : public testing::TestWithParam<FalloffCase> {};

// Relative to the integral; the closed form in double and Simpson's rule both come within about
// 1e-13 of it.
constexpr double closedFormTolerance = 1e-10;

TEST_P(FalloffAlong, IsTheIntegralOfTheDensityAlongTheEyeRay)
{
    const FalloffCase &c = GetParam();
    const double integral = simpsonAlong(c.eye, c.point, c.falloff);
    EXPECT_NEAR(falloffAlong(c.eye, c.point, c.falloff), integral, closedFormTolerance * integral);
}

INSTANTIATE_TEST_SUITE_P(Oracle, FalloffAlong, testing::ValuesIn(falloffCases),
                         [](const auto &named) { return std::string(named.param.name); });

double lengthOf(Point eye, Point point)
{
    const Point apart = minus(point, eye);
    return std::sqrt(dot(apart, apart));
}

// A level ray meets the same density all along, and with no falloff the density is 1: the
// length times e^(-B E_y), to the last digit.
TEST(OracleFalloff, IsTheLengthTimesTheEyesDensityWhereTheRayRunsLevelOrNothingFallsOff)
{
    for (const FalloffCase &c : falloffCases) {
        if (c.falloff != 0 && c.point.y != c.eye.y)
            continue;
        EXPECT_DOUBLE_EQ(falloffAlong(c.eye, c.point, c.falloff),
                         lengthOf(c.eye, c.point) * std::exp(-c.falloff * c.eye.y))
            << c.name;
    }
}

// Where B D is tiny, (1 - e^(-B D)) / (B D) is 1 - B D / 2 + (B D)^2 / 6 to within (B D)^3 / 24,
// and the closed form keeps it to its last digits. Worked out as 1 - exp(-B D), it would be off
// by a part in 3000 at B = 0.1 and a rise of a trillionth, and by a part in ten million at a
// billionth.
TEST(OracleFalloff, KeepsItsDigitsWhereTheRayRunsNearlyLevel)
{
    const Point eye = {0, 5, 30};
    for (const double rise : {1e-12, -1e-12, 1e-9, -1e-9, 1e-6, -1e-6}) {
        const Point point = {7, 5 + rise, 0};
        const double falloff = 0.1, x = falloff * (point.y - eye.y);
        const double level = lengthOf(eye, point) * std::exp(-falloff * eye.y);
        EXPECT_NEAR(falloffAlong(eye, point, falloff), level * (1 - x / 2 + x * x / 6),
                    4e-16 * level)
            << "a rise of " << rise;
    }
}

// The ray through the middle of each pixel, cast from a pose, as the nearest surface gives it and
// as the surface painted last does.
struct Shows {
    size_t seen = 0;            // pixels whose ray meets a surface
    size_t differing = 0;       // of those, where the nearest is not the one painted last
    size_t inTheWallsPlane = 0; // of those, where the nearest lies in the wall's plane, z = 0
    size_t nearestFarther = 0;  // where the nearest lies farther from the eye than the other
};

Shows showsFrom(const CameraPose &pose)
{
    Shows shows;
    for (int row = 0; row < windowSide; ++row) {
        for (int column = 0; column < windowSide; ++column) {
            const double x = column + 0.5, y = windowSide - (row + 0.5);
            const RayHit nearest = hitAt(pose, x, y, openingWindow, Shown::nearest);
            const RayHit last = hitAt(pose, x, y, openingWindow, Shown::paintedLast);
            shows.seen += nearest.surface != nullptr;
            if (nearest.surface == last.surface)
                continue;
            ++shows.differing;
            shows.inTheWallsPlane += planeAxisOf(*nearest.surface) == 'z' && nearest.point.z == 0;
            shows.nearestFarther += nearest.eyeDepth > last.eyeDepth;
        }
    }
    return shows;
}

// No two surfaces overlap from the program's camera, so the depth test changes nothing there.
TEST(OracleRayCast, FromTheProgramsCameraTheNearestSurfaceIsTheOnePaintedLast)
{
    const Shows shows = showsFrom(CameraPose());
    EXPECT_GT(shows.seen, size_t(windowSide * windowSide / 2));
    EXPECT_EQ(shows.differing, 0u);
}

// Turned round to look at the wall's back, the eye sees the wall hide the pit and the ground,
// which are painted after it.
TEST(OracleRayCast, FromBehindTheWallTheWallHidesWhatIsPaintedAfterIt)
{
    const Shows shows = showsFrom({20, 180, cameraShift});
    EXPECT_GT(shows.differing, size_t(windowSide * windowSide / 10));
    EXPECT_EQ(shows.inTheWallsPlane, shows.differing);
    EXPECT_EQ(shows.nearestFarther, 0u);
}

// A ray from inside the pit that meets one of its sides goes on to meet the ground beyond it from
// below; the side is nearer.
TEST(OracleRayCast, FromInsideThePitItsSidesHideTheGroundBeyondThem)
{
    // Looking up 30 degrees from 5 down in the pit, 15 from its back.
    const CameraPose pit = {-30, 0, {0, -3.17, -15.49}};
    const Point eye = eyeOf(pit);
    ASSERT_LT(eye.y, 0);
    ASSERT_GT(eye.y, -10);
    size_t sides = 0, wrong = 0;
    for (int row = 0; row < windowSide; row += 5) {
        for (int column = 0; column < windowSide; column += 5) {
            const double x = column + 0.5, y = windowSide - (row + 0.5);
            const RayHit nearest = hitAt(pit, x, y, openingWindow, Shown::nearest);
            const RayHit last = hitAt(pit, x, y, openingWindow, Shown::paintedLast);
            if (nearest.surface == last.surface)
                continue;
            ++sides;
            wrong += !(planeAxisOf(*nearest.surface) == 'x' && nearest.surface->inPit &&
                       !last.surface->inPit && last.point.y == 0);
        }
    }
    EXPECT_GT(sides, 100u);
    EXPECT_EQ(wrong, 0u);
}

// The model's colour is the pure fog's: where the fog ends before every coordinate, each pixel
// that shows a surface shows it, whatever the picture.
TEST(OracleExpectedPixel, ShowsTheModelsFogColourWhereTheFogIsSolid)
{
    FogModel model;
    model.coordinate = ModelCoordinate::falloff;
    model.start = -2;
    model.end = -1;
    model.colour = {51, 102, 204};
    size_t fogged = 0, wrong = 0;
    for (int row = 0; row < windowSide; row += 10) {
        for (int column = 0; column < windowSide; column += 10) {
            const ExpectedPixel pixel =
                expectedPixel(CameraPose(), model, {column, row}, {60, 200, 90}, {40, 120, 230});
            if (!pixel.told || pixel.colour == Rgb{0, 0, 0})
                continue;
            ++fogged;
            wrong += !(pixel.colour == model.colour);
        }
    }
    EXPECT_GT(fogged, 1000u);
    EXPECT_EQ(wrong, 0u);
}

} // namespace
