#pragma once

// What the scene is, independently of the program's own table: the surfaces a frame shows, each a
// rectangle in one axis plane, and how quads must cover them. The test of the scene table and the
// test of a real run's calls both hold what they see against it.

#include "tests/scene/sceneCamera.h"

#include <vector>

enum class Picture { floor, wall };

struct Surface {
    const char *name;
    Point low, high; // the lowest and highest corners, equal on the axis the surface is normal to
    Point up;        // the way its pictures stand upright, as seen from the eye
    Picture picture;
    bool inPit; // only the pit takes height fog
};

// The wall is the plane z = 0 above ground (x -15 to 15, y 0 to 20); the ground is the plane
// y = 0 for z 0 to 20 either side of the pit; the pit spans x -5 to 5 and y -10 to 0, is open
// towards z = 20, and its floor covers z 0 to 10 only.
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

// A quad as drawn: four corners and the texture coordinates given with each.
struct TexturedQuad {
    Point corners[4];
    double texCoords[4][2];
};

// The surface that the middle of the quad lies on, or null for a quad on none.
const Surface *surfaceUnder(const TexturedQuad &quad);

// Checks that the quads are the scene: each lies in the plane of a surface, its corners run
// counter-clockwise as seen from the eye, in the order of the texture coordinates (0, 0), (1, 0),
// (1, 1), (0, 1), each corner where its texture coordinates put it on a square of the surface,
// and every square of every surface is covered exactly once. Returns the surface each quad lies
// on, or null for a quad that lies on none.
std::vector<const Surface *> expectQuadsFormTheScene(const std::vector<TexturedQuad> &quads);
