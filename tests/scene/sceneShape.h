#pragma once

// What the scene is, independently of the program's own table: the surfaces a frame shows, each a
// rectangle in one axis plane, and how quads must cover them. The test of the scene table and the
// test of a real run's calls both hold what they see against it.

#include "tests/scene/sceneCamera.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace expected {

enum class Picture { floor, wall };

struct Surface {
    const char *name;
    Point low, high; // the lowest and highest corners, equal on the axis the surface is normal to
    Point up;        // the way its pictures stand upright, as seen from the eye
    Picture picture;
    bool inPit;      // only the pit takes height fog
    int paintedTurn; // its place in the painting order, 0 first
};

// The wall is the plane z = 0 above ground (x -15 to 15, y 0 to 20); the ground is the plane
// y = 0 for z 0 to 20 either side of the pit; the pit spans x -5 to 5 and y -10 to 0, is open
// towards z = 20, and its floor covers z 0 to 10 only. Depth testing is off, so where two
// surfaces overlap the one painted later shows: they are painted in turns, the wall first, then
// the pit's back, its sides and its floor, and the ground last. From the program's camera no two
// overlap, so only the order of the calls tells a wrong turn.
extern const std::vector<Surface> sceneSurfaces;

// Every quad is a square of this side, laid on a grid that starts at each surface's edges, and
// shows its whole picture once.
constexpr double quadSide = 10;

// 'x', 'y' or 'z': the axis the surface is normal to.
char planeAxisOf(const Surface &surface);

// Whether a point lies on the surface, or within grow of its edges in its plane.
bool isOn(const Surface &surface, Point point, double grow = 0);

// The surface that a point lies on, or null for a point on none.
const Surface *surfaceAt(Point point);

// The centres of the squares that make up the surface.
std::vector<Point> squareCentres(const Surface &surface);

// The point of the square around centre that shows the picture's texture coordinates (s, t):
// s runs to the right and t upwards, as seen from the eye.
Point pointAt(const Surface &surface, Point centre, double s, double t);

// The texture coordinates a point of the surface shows, 0 to 1 within its square.
void texCoordsAt(const Surface &surface, Point point, double &s, double &t);

// A quad as the scene table holds it or a run draws it: its four corners, in their order.
struct Quad {
    Point corners[4];
};

// A picture's texture coordinates.
struct TexCoord {
    double s, t;
};

// The scene's corner order: a quad's corners run from the lower left corner of its square
// counter-clockwise, as seen from the eye, to the corners where the square shows its picture's
// texture coordinates (0, 0), (1, 0), (1, 1) and (0, 1).
const TexCoord cornerTexCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The surface that the middle of the quad lies on, or null for a quad on none.
const Surface *surfaceUnder(const Quad &quad);

// Checks that a list of quads can make up the scene, one property each, naming every quad that
// fails. A quad on no surface fails eachLiesOnASurface; the checks that need its surface pass it
// over.

// Each quad's middle lies on a surface of the scene.
testing::AssertionResult eachLiesOnASurface(const std::vector<Quad> &quads);

// Each quad's corners lie in the plane of the surface under it.
testing::AssertionResult eachLiesInItsSurfacesPlane(const std::vector<Quad> &quads);

// Each quad's corners run counter-clockwise as seen from the eye.
testing::AssertionResult eachRunsCounterClockwiseFromTheEye(const std::vector<Quad> &quads);

// Corner c of each quad is corner c of a square of its surface, in the scene's corner order.
testing::AssertionResult eachHasItsSquaresCornersInTheSceneOrder(const std::vector<Quad> &quads);

// Every square of every surface is covered by exactly one quad.
testing::AssertionResult everySquareIsCoveredOnce(const std::vector<Quad> &quads);

// No quad lies on a surface painted in an earlier turn than the surface of a quad before it.
testing::AssertionResult comeInThePaintingOrder(const std::vector<Quad> &quads);

// Quad q of quads has the corners of quad q of expected, in their order, and there are as many.
testing::AssertionResult areTheSameInTheSameOrder(const std::vector<Quad> &quads,
                                                  const std::vector<Quad> &expected);

// The texture coordinates given with each corner of each quad are those of the scene's corner
// order: texCoords[q][c] is corner c's of quad q.
testing::AssertionResult
eachCornerHasTheTexCoordsOfTheSceneOrder(const std::vector<std::array<TexCoord, 4>> &texCoords);

// Each corner of each quad lies where its texture coordinates put it on a square of its surface.
testing::AssertionResult
eachCornerIsWhereItsTexCoordsPutIt(const std::vector<Quad> &quads,
                                   const std::vector<std::array<TexCoord, 4>> &texCoords);

} // namespace expected
