#pragma once

// The program's square window and its place on the screen, and where the program's camera puts
// scene points in that window, or in the window at another size, worked out from the camera's
// placement and lens rather than taken from OpenGL, so that a test can say which pixel shows which
// point of the scene.

#include "tests/scene/point.h"

#include <array>

namespace expected {

// The side of the program's square window, in pixels.
constexpr int windowSide = 500;

// A window's size, in pixels.
struct WindowSize {
    int width, height;
};

// The program's window as it opens.
constexpr WindowSize openingWindow = {windowSide, windowSide};

// Where the program asks for its window's top left corner, in pixels from the screen's top left.
constexpr int windowLeft = 100, windowTop = 100;

// The camera: the scene is turned cameraTiltDegrees about x, then moved by cameraShift; the lens
// has a vertical field of view of lensFieldOfViewDegrees on a square window and sees from
// lensNear to lensFar. The lens stays square whatever the window's size, and the picture fills
// the window, so a window that is not square shows the scene stretched.
constexpr double cameraTiltDegrees = 10;
constexpr Point cameraShift = {0, -3, -32};
constexpr double lensFieldOfViewDegrees = 50, lensNear = 0.2, lensFar = 40;

// The lens as gluPerspective makes it, and the camera's placement as glTranslatef and then
// glRotatef make it: 4 x 4 matrices, column after column, as OpenGL takes them.
using Matrix = std::array<double, 16>;
Matrix lensMatrix();
Matrix cameraMatrix();

// Where the eye stands in scene units.
Point eyePosition();

struct Pixel {
    int column, row; // row 0 at the top of the window
};

// The pixel whose centre is nearest to the image of a scene point, in a window of the given size.
Pixel pixelShowing(Point scene, WindowSize window = openingWindow);

// The point of the plane {axis = value} seen through the centre of pixel, in a window of the given
// size; axis is 'x', 'y' or 'z'.
Point pointSeenAt(Pixel pixel, char axis, double value, WindowSize window = openingWindow);

} // namespace expected
