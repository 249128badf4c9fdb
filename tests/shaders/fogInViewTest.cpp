// The fog coordinates a frame shows, as the companion works them out to say why a frame is one
// colour: held to the tests' own ray cast over every pixel, at cameras that see the pit, only the
// wall's back, and from inside the pit; and the line that says why, for linear fog that the
// coordinates lie beyond or short of, either way round, and none where the fog's range meets them.

#include "shaders/fogInView.h"

#include "shaders/companionOptions.h"
#include "tests/scene/fogModelOracle.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace expected;

struct InView {
    const char *name;
    FogCoordinate coordinate;
    CameraPose pose;
};

void PrintTo(const InView &view, std::ostream *out)
{
    *out << view.name;
}

const InView views[] = {
    {"DepthFromTheProgramsCamera", FogCoordinate::depth, CameraPose()},
    {"DistanceFromTheProgramsCamera", FogCoordinate::distance, CameraPose()},
    {"PathFromInsideThePit", FogCoordinate::path, {-10, 20, {0, 5, -14}}},
    {"FalloffLookingDown", FogCoordinate::falloff, {90, 0, {0, 5, -15}}},
    // Turned round, the back of the wall hides the pit: no depth but 0 is shown.
    {"DepthBehindTheWall", FogCoordinate::depth, {40, 180, {0, -5, -38}}},
};

class CoordinatesInView : public testing::TestWithParam<InView> {};

// The least and greatest coordinate that the tests' ray cast gives at the companion's grid of
// rays, 128 by 128 through the middles of the cells of the window, which the companion's must
// match; and that the grid sees most of what the window's pixels show.
TEST_P(CoordinatesInView, RunFromTheLeastToTheGreatestThatTheFrameShows)
{
    const CameraPose &pose = GetParam().pose;
    FogModel model;
    model.coordinate = static_cast<ModelCoordinate>(GetParam().coordinate);
    model.falloff = 0.5;
    struct Range {
        double least = 1e300, greatest = -1e300;
        int seen = 0;
        void add(double c)
        {
            least = std::min(least, c);
            greatest = std::max(greatest, c);
            ++seen;
        }
    } onTheGrid, everywhere;
    const int rays = 128;
    for (int row = 0; row < rays; ++row) {
        for (int column = 0; column < rays; ++column) {
            const RayHit hit =
                hitAt(pose, (column + 0.5) / rays * windowSide, (row + 0.5) / rays * windowSide);
            if (hit.surface)
                onTheGrid.add(fogCoordinateAt(pose, hit, model));
        }
    }
    for (int row = 0; row < windowSide; ++row) {
        for (int column = 0; column < windowSide; ++column) {
            const RayHit hit = hitAt(pose, column + 0.5, row + 0.5);
            if (hit.surface)
                everywhere.add(fogCoordinateAt(pose, hit, model));
        }
    }
    FogSettings settings;
    settings.coordinate = GetParam().coordinate;
    settings.falloff = 0.5f;
    settings.tiltDegrees = static_cast<float>(pose.tiltDegrees);
    settings.turnDegrees = static_cast<float>(pose.turnDegrees);
    settings.shift[0] = static_cast<float>(pose.shift.x);
    settings.shift[1] = static_cast<float>(pose.shift.y);
    settings.shift[2] = static_cast<float>(pose.shift.z);
    const ::CoordinatesInView inView = coordinatesInView(settings);
    // A ray that grazes an edge may go either way.
    EXPECT_NEAR(inView.seen, onTheGrid.seen, rays / 4);
    const double tolerance = 1e-4 * std::max(1.0, std::fabs(onTheGrid.greatest));
    EXPECT_NEAR(inView.least, onTheGrid.least, tolerance);
    EXPECT_NEAR(inView.greatest, onTheGrid.greatest, tolerance);
    const double shown = everywhere.greatest - everywhere.least;
    EXPECT_GE(inView.greatest - inView.least, shown * 0.85 - tolerance)
        << "from " << everywhere.least << " to " << everywhere.greatest << " in the window";
}

INSTANTIATE_TEST_SUITE_P(Companion, CoordinatesInView, testing::ValuesIn(views),
                         testing::PrintToStringParamName());

struct OneColour {
    const char *name;
    float start, end;
    FogFunction function;
    FogView view;
    const char *says; // "" for nothing
};

void PrintTo(const OneColour &one, std::ostream *out)
{
    *out << one.name;
}

// Coordinates in view from 13.6 to 33.7, as the distance's from the program's camera.
const OneColour oneColours[] = {
    {"BeyondTheEnd", 0, 10, FogFunction::linear, FogView::single,
     "All fog: every depth in view, from 13.6 to 33.7, lies where linear fog from 0 to 10 is "
     "solid; --start=13.6 --end=33.7 would show them"},
    {"ShortOfTheStart", 40, 50, FogFunction::linear, FogView::single,
     "No fog: every depth in view, from 13.6 to 33.7, lies where linear fog from 40 to 50 is "
     "clear; --start=13.6 --end=33.7 would show them"},
    // The other way round, fog is solid short of the end and clear beyond the start.
    {"ReversedBeyondTheStart", 10, 0, FogFunction::linear, FogView::single,
     "No fog: every depth in view, from 13.6 to 33.7, lies where linear fog from 10 to 0 is clear"},
    {"ReversedShortOfTheEnd", 50, 40, FogFunction::linear, FogView::split,
     "All fog: every depth and path in view"},
    {"RangeMeetsThem", 30, 60, FogFunction::linear, FogView::single, ""},
    {"EndingAtTheLeast", 0, 13.6f, FogFunction::linear, FogView::single,
     "All fog: every depth in view, from 13.6"},
    {"ExponentialFog", 0, 10, FogFunction::exp, FogView::single, ""},
    {"DifferenceView", 0, 10, FogFunction::linear, FogView::difference, ""},
};

class WhyOneColour : public testing::TestWithParam<OneColour> {};

// Coordinates that would be written as one number are shown with a range that the options take.
TEST(WhyOneColourOfOneNumber, ShowsARangeOfOneUnit)
{
    FogSettings settings;
    settings.start = 0;
    settings.end = 1;
    ::CoordinatesInView inView;
    inView.seen = 100;
    inView.least = 5;
    inView.greatest = 5.00001;
    const std::string said = whyOneColour(settings, inView, "--");
    EXPECT_NE(said.find("--start=5 --end=6 would show them"), std::string::npos) << said;
    FogSettings suggested;
    std::string message;
    EXPECT_EQ(parseCompanionOptions({"--start=5", "--end=6"}, suggested, message), Parsed::run);
}

TEST_P(WhyOneColour, IsSaidWithTheCoordinatesAndARangeThatShowsThem)
{
    FogSettings settings;
    settings.start = GetParam().start;
    settings.end = GetParam().end;
    settings.function = GetParam().function;
    settings.view = GetParam().view;
    settings.against = FogCoordinate::path;
    ::CoordinatesInView inView;
    inView.seen = 100;
    inView.least = 13.6;
    inView.greatest = 33.7;
    const std::string said = whyOneColour(settings, inView, "--");
    if (std::string(GetParam().says).empty())
        EXPECT_EQ(said, "");
    else
        EXPECT_EQ(said.rfind(GetParam().says, 0), 0u) << said;
}

INSTANTIATE_TEST_SUITE_P(Companion, WhyOneColour, testing::ValuesIn(oneColours),
                         testing::PrintToStringParamName());

} // namespace
