/*
 * Holds the table of rectangles that make up the scene and judges lists of quads by it. A quad is
 * matched to a surface by the average of its corners, and the square it should fill then follows
 * from the surface's low corner, its up direction and the side the eye is on. Each check collects
 * its mismatches as text in a Faults of its own, so one run reports them all and an empty text
 * means success. Checks that need a surface skip quads on none, so eachLiesOnASurface has to run
 * beside them for a stray quad to be noticed.
 */
#include "tests/scene/sceneShape.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace expected {

namespace {

// Pictures stand upright on the standing surfaces; on the lying ones they point away from the
// eye, towards the wall.
constexpr Point upwards = {0, 1, 0};
constexpr Point towardsTheWall = {0, 0, -1};

// An absolute distance in scene units, tiny beside the squares' side of 10, so rounding in a
// coordinate passes while a misplaced corner does not.
constexpr double tolerance = 1e-4;

bool same(Point a, Point b)
{
    const Point d = minus(a, b);
    return std::sqrt(dot(d, d)) < tolerance;
}

std::string text(Point p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

Point axisVector(char axis)
{
    return {axis == 'x' ? 1.0 : 0.0, axis == 'y' ? 1.0 : 0.0, axis == 'z' ? 1.0 : 0.0};
}

// The unit normal on the side of the surface that faces the eye.
Point facing(const Surface &surface)
{
    // Low and high agree on the plane's axis, so low alone gives the plane's position. Only the
    // sign of the difference counts: for the side at x = -5, an eye at x = 0 gives 5 and the
    // normal (1, 0, 0).
    const char axis = planeAxisOf(surface);
    const double side = coordinate(eyePosition(), axis) - coordinate(surface.low, axis);
    return times(side > 0 ? 1 : -1, axisVector(axis));
}

// To the right, as seen from the eye: the picture's s direction.
Point right(const Surface &surface)
{
    // The order of the factors matters: swapped, s would run to the left. For the wall seen from
    // positive z, (0, 1, 0) cross (0, 0, 1) gives (1, 0, 0).
    return cross(surface.up, facing(surface));
}

// The centre of the surface's square that holds point, on the surface's plane.
Point squareCentreAt(const Surface &surface, Point point)
{
    const Point firstCentre = plus(surface.low, {quadSide / 2, quadSide / 2, quadSide / 2});
    Point centre = surface.low;
    // Rounds to the nearest centre on the two axes in the plane and keeps low's value on the
    // third, so the result is on the plane even if point is slightly off it. On the wall the first
    // centre has x = -10, so x = 3 gives 13 / 10, rounded to 1, and a centre at x = 0. Nothing
    // clamps the result, so point should lie within the surface.
    for (char axis : {'x', 'y', 'z'}) {
        const double first = coordinate(firstCentre, axis);
        if (axis != planeAxisOf(surface))
            coordinate(centre, axis) =
                first + quadSide * std::round((coordinate(point, axis) - first) / quadSide);
    }
    return centre;
}

Point middleOf(const Quad &quad)
{
    // The average does not depend on the order of the corners, so a quad with its corners in the
    // wrong order still finds its surface and has that order reported.
    Point middle = {0, 0, 0};
    for (const Point &corner : quad.corners)
        middle = plus(middle, times(0.25, corner));
    return middle;
}

std::string nameOf(size_t q, const Surface &surface)
{
    return "quad " + std::to_string(q) + " on the " + surface.name;
}

// Gathers what a check finds wrong, a line a fault, into its result.
class Faults {
  public:
    // Starts a new line and hands back the stream for the caller to finish. It writes at once, so
    // the text is empty only if no fault was ever added, which is what result relies on.
    std::ostream &add()
    {
        return text_ << "\n  ";
    }
    testing::AssertionResult result() const
    {
        if (text_.str().empty())
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << text_.str();
    }

  private:
    std::ostringstream text_;
};

// Calls check(q, quad, surface) for each quad q that lies on a surface.
template <typename Check> void forEachQuadOnASurface(const std::vector<Quad> &quads, Check check)
{
    // The index passed on is the one in the whole list, skipped quads included, so it can be used
    // to look up data kept beside the quads.
    for (size_t q = 0; q < quads.size(); ++q)
        if (const Surface *surface = surfaceUnder(quads[q]))
            check(q, quads[q], *surface);
}

} // namespace

// The order of the rows is not the painting order, which is paintedTurn alone. It decides only
// which surface surfaceAt returns for a point on a shared edge: the earlier row. Surfaces with
// equal turns, such as the two grounds, may be painted in either order.
const std::vector<Surface> sceneSurfaces = {
    {"wall", {-15, 0, 0}, {15, 20, 0}, upwards, Picture::wall, false, 0},
    {"ground left of the pit", {-15, 0, 0}, {-5, 0, 20}, towardsTheWall, Picture::floor, false, 4},
    {"ground right of the pit", {5, 0, 0}, {15, 0, 20}, towardsTheWall, Picture::floor, false, 4},
    {"pit, back side", {-5, -10, 0}, {5, 0, 0}, upwards, Picture::wall, true, 1},
    {"pit, left side", {-5, -10, 0}, {-5, 0, 20}, upwards, Picture::wall, true, 2},
    {"pit, right side", {5, -10, 0}, {5, 0, 20}, upwards, Picture::wall, true, 2},
    {"pit floor", {-5, -10, 0}, {5, -10, 10}, towardsTheWall, Picture::floor, true, 3},
};

char planeAxisOf(const Surface &surface)
{
    // Compares exactly, so a row must repeat the same value in low and high on one axis, and on
    // that one only. An extent that differs on both x and y is taken to be normal to z without a
    // further test.
    return surface.low.x == surface.high.x ? 'x' : surface.low.y == surface.high.y ? 'y' : 'z';
}

bool isOn(const Surface &surface, Point point, double grow)
{
    // The tolerance widens the range even when grow is 0, so points on an edge count as on the
    // surface, and a point on a shared edge is on both.
    auto within = [grow](double value, double low, double high) {
        return value > low - grow - tolerance && value < high + grow + tolerance;
    };
    // The distance from the plane is tested apart from the extents because grow must not apply to
    // it: a point may lie beyond the edges by grow, but never off the plane by it.
    const char plane = planeAxisOf(surface);
    return std::fabs(coordinate(point, plane) - coordinate(surface.low, plane)) < tolerance &&
           within(point.x, surface.low.x, surface.high.x) &&
           within(point.y, surface.low.y, surface.high.y) &&
           within(point.z, surface.low.z, surface.high.z);
}

const Surface *surfaceAt(Point point)
{
    for (const Surface &surface : sceneSurfaces)
        if (isOn(surface, point))
            return &surface;
    return nullptr;
}

std::vector<Point> squareCentres(const Surface &surface)
{
    const char plane = planeAxisOf(surface);
    // The two axes in the plane: y and z for a plane normal to x, x and z for y, x and y for z.
    const char across = plane == 'x' ? 'y' : 'x', along = plane == 'z' ? 'y' : 'z';
    std::vector<Point> centres;
    // Starts half a side in and steps by whole sides. The wall gives x = -10, 0 and 10 with y = 5
    // and 15, six centres; the pit floor gives the single centre (0, -10, 5).
    for (double a = coordinate(surface.low, across) + quadSide / 2;
         a < coordinate(surface.high, across); a += quadSide) {
        for (double b = coordinate(surface.low, along) + quadSide / 2;
             b < coordinate(surface.high, along); b += quadSide) {
            Point centre = surface.low;
            coordinate(centre, across) = a;
            coordinate(centre, along) = b;
            centres.push_back(centre);
        }
    }
    return centres;
}

Point pointAt(const Surface &surface, Point centre, double s, double t)
{
    // The centre shows (0.5, 0.5), hence the shift by a half. On the wall's square around (0, 5,
    // 0), s = 1 and t = 0 lead 5 to the right and 5 down, to (5, 0, 0).
    return plus(centre, plus(times((s - 0.5) * quadSide, right(surface)),
                             times((t - 0.5) * quadSide, surface.up)));
}

void texCoordsAt(const Surface &surface, Point point, double &s, double &t)
{
    // The inverse of pointAt: the offset from the centre, measured along the same two directions
    // and in sides, so 5 to the right gives s = 1.
    const Point offset = minus(point, squareCentreAt(surface, point));
    s = 0.5 + dot(offset, right(surface)) / quadSide;
    t = 0.5 + dot(offset, surface.up) / quadSide;
}

const Surface *surfaceUnder(const Quad &quad)
{
    // Only the average has to be on the surface. Corners off the plane by 1, -1, 1 and -1 still
    // average onto it, which is why eachLiesInItsSurfacesPlane looks at each corner.
    return surfaceAt(middleOf(quad));
}

testing::AssertionResult eachLiesOnASurface(const std::vector<Quad> &quads)
{
    Faults faults;
    for (size_t q = 0; q < quads.size(); ++q)
        if (!surfaceUnder(quads[q]))
            faults.add() << "quad " << q << ", around " << text(middleOf(quads[q]))
                         << ", lies on no surface";
    return faults.result();
}

testing::AssertionResult eachLiesInItsSurfacesPlane(const std::vector<Quad> &quads)
{
    Faults faults;
    forEachQuadOnASurface(quads, [&](size_t q, const Quad &quad, const Surface &surface) {
        const char plane = planeAxisOf(surface);
        for (const Point &corner : quad.corners)
            if (!(std::fabs(coordinate(corner, plane) - coordinate(surface.low, plane)) <=
                  tolerance))
                faults.add() << nameOf(q, surface) << ": corner " << text(corner)
                             << " is off the plane";
    });
    return faults.result();
}

testing::AssertionResult eachRunsCounterClockwiseFromTheEye(const std::vector<Quad> &quads)
{
    Faults faults;
    forEachQuadOnASurface(quads, [&](size_t q, const Quad &quad, const Surface &surface) {
        // Newell's normal: for a flat quad, the area times the normal of the side from which
        // its corners run counter-clockwise.
        Point normal = {0, 0, 0};
        // The remainder closes the loop, pairing corner 3 with corner 0.
        for (int c = 0; c < 4; ++c)
            normal = plus(normal, cross(quad.corners[c], quad.corners[(c + 1) % 4]));
        // Only the sign matters. A quad without area has a zero normal and is a fault too, as it
        // faces nowhere.
        if (!(dot(normal, facing(surface)) > 0))
            faults.add() << nameOf(q, surface)
                         << ": its corners run clockwise as seen from the eye";
    });
    return faults.result();
}

namespace {

// Checks that corner c of each quad on a surface lies where the texture coordinates
// coordsOf(q, c) put it on the quad's square; whose names those coordinates in a fault.
testing::AssertionResult
eachCornerIsWhereTexCoordsPutIt(const std::vector<Quad> &quads,
                                const std::function<TexCoord(size_t q, int c)> &coordsOf,
                                const char *whose)
{
    Faults faults;
    forEachQuadOnASurface(quads, [&](size_t q, const Quad &quad, const Surface &surface) {
        // The square is found from the middle, not from the corners: those lie on the borders
        // between squares, where rounding could pick a neighbour.
        const Point centre = squareCentreAt(surface, middleOf(quad));
        for (int c = 0; c < 4; ++c) {
            const TexCoord given = coordsOf(q, c);
            const Point expected = pointAt(surface, centre, given.s, given.t);
            if (!same(quad.corners[c], expected))
                faults.add() << nameOf(q, surface) << ": corner " << c << " is at "
                             << text(quad.corners[c]) << ", where " << whose << " (" << given.s
                             << ", " << given.t << ") should be at " << text(expected);
        }
    });
    return faults.result();
}

} // namespace

testing::AssertionResult eachHasItsSquaresCornersInTheSceneOrder(const std::vector<Quad> &quads)
{
    // The same four coordinates serve every quad, so one that runs counter-clockwise but starts at
    // another corner fails here.
    return eachCornerIsWhereTexCoordsPutIt(
        quads, [](size_t, int c) { return cornerTexCoords[c]; }, "its square's corner");
}

testing::AssertionResult everySquareIsCoveredOnce(const std::vector<Quad> &quads)
{
    Faults faults;
    for (const Surface &surface : sceneSurfaces) {
        for (const Point &centre : squareCentres(surface)) {
            // Counts the quads whose middle falls in this square, so 0 is a gap and 2 an overlap;
            // their size and corners are left to the other checks. The surfaces are compared by
            // address, which works because surfaceUnder points into sceneSurfaces and the loop
            // above takes references to its elements.
            int covered = 0;
            for (const Quad &quad : quads)
                covered += surfaceUnder(quad) == &surface &&
                           same(squareCentreAt(surface, middleOf(quad)), centre);
            if (covered != 1)
                faults.add() << "the square of the " << surface.name << " around " << text(centre)
                             << " is covered by " << covered << " quads";
        }
    }
    return faults.result();
}

testing::AssertionResult comeInThePaintingOrder(const std::vector<Quad> &quads)
{
    Faults faults;
    // The quad of the latest turn so far, and its surface.
    size_t latest = 0;
    const Surface *latestSurface = nullptr;
    forEachQuadOnASurface(quads, [&](size_t q, const Quad &, const Surface &surface) {
        // Equal turns pass, so quads of one surface, or of the two sides, may be mixed.
        if (latestSurface && surface.paintedTurn < latestSurface->paintedTurn) {
            faults.add() << nameOf(q, surface) << " is painted after "
                         << nameOf(latest, *latestSurface) << ", which must come after it";
            // Leaves the lambda for this quad only and keeps latest at the highest turn so far.
            // With turns 0, 4, 1, 2, both the third and the fourth quad are reported against the
            // second.
            return;
        }
        latest = q;
        latestSurface = &surface;
    });
    return faults.result();
}

testing::AssertionResult areTheSameInTheSameOrder(const std::vector<Quad> &quads,
                                                  const std::vector<Quad> &expected)
{
    Faults faults;
    // A difference in length is one fault, and the quads that both lists have are still compared,
    // so the message also shows where they part.
    if (quads.size() != expected.size())
        faults.add() << quads.size() << " quads where " << expected.size() << " are expected";
    for (size_t q = 0; q < std::min(quads.size(), expected.size()); ++q)
        for (int c = 0; c < 4; ++c)
            if (!same(quads[q].corners[c], expected[q].corners[c]))
                faults.add() << "quad " << q << ", corner " << c << " is at "
                             << text(quads[q].corners[c]) << ", where it is expected at "
                             << text(expected[q].corners[c]);
    return faults.result();
}

testing::AssertionResult
eachCornerHasTheTexCoordsOfTheSceneOrder(const std::vector<std::array<TexCoord, 4>> &texCoords)
{
    Faults faults;
    // Compared exactly, without the tolerance, since 0 and 1 have exact floating-point values.
    for (size_t q = 0; q < texCoords.size(); ++q)
        for (int c = 0; c < 4; ++c)
            if (texCoords[q][c].s != cornerTexCoords[c].s ||
                texCoords[q][c].t != cornerTexCoords[c].t)
                faults.add() << "quad " << q << ", corner " << c << ": texture coordinates ("
                             << texCoords[q][c].s << ", " << texCoords[q][c].t << "), expected ("
                             << cornerTexCoords[c].s << ", " << cornerTexCoords[c].t << ")";
    return faults.result();
}

testing::AssertionResult
eachCornerIsWhereItsTexCoordsPutIt(const std::vector<Quad> &quads,
                                   const std::vector<std::array<TexCoord, 4>> &texCoords)
{
    // The list must have an entry for each quad that lies on a surface: at throws
    // std::out_of_range for a missing one, while surplus entries go unread.
    return eachCornerIsWhereTexCoordsPutIt(
        quads, [&texCoords](size_t q, int c) { return texCoords.at(q)[c]; },
        "its texture coordinates");
}

} // namespace expected
