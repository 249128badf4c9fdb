#pragma once

// The shader companion's fog models as a test works them out, pixel by pixel: a camera that
// tilts, turns about the pit's vertical axis and moves; the ray through each pixel's centre cast
// into the scene, where the nearest surface that it meets is what the pixel shows (the companion
// draws with the depth test on); and at that point P each fog coordinate and fog function in
// closed form, in double precision.

#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/sceneShape.h"
#include "tools/bitmap.h"

#include <string>
#include <vector>

namespace expected {

// modelView = translate(shift) rotateX(tilt) translate(0, 0, 10) rotateY(turn)
// translate(0, 0, -10); the defaults are the program's camera.
struct CameraPose {
    double tiltDegrees = cameraTiltDegrees, turnDegrees = 0;
    Point shift = cameraShift;
};

// The companion's options that set the pose.
std::vector<std::string> optionsOf(const CameraPose &pose);

// The eye's place in scene units: where the placement takes eye space's origin from.
Point eyeOf(const CameraPose &pose);

// How far in front of the eye a point of the scene lies: -z in eye space, negative for a point
// behind the eye.
double eyeDepthOf(const CameraPose &pose, Point point);

enum class ModelCoordinate { depth, distance, path, pathPerVertex, falloff };
enum class ModelFunction { linear, exp, exp2 };

struct FogModel {
    ModelCoordinate coordinate = ModelCoordinate::depth;
    ModelFunction function = ModelFunction::linear;
    double start = 0, end = 10, density = 0.2;
    double falloff = 0.1; // B, per scene unit: the falloff coordinate's density is e^(-B y)
    Rgb colour = fogColour;
};

// What the ray through a point of the window meets: the surface, or null for none, and where.
struct RayHit {
    const Surface *surface = nullptr;
    Point point = {0, 0, 0};
    double eyeDepth = 0; // -z in eye space: how far in front of the eye
};

// Which of the surfaces on a ray a pixel shows: the nearest, as with the depth test the companion
// draws with; or the one painted last, as the fixed-function program, which draws without one,
// shows it.
enum class Shown { nearest, paintedLast };

// The ray through (x, y) of a window of the given size, in pixels from its lower left corner, as
// OpenGL counts them: pixel centres lie at half pixels.
RayHit hitAt(const CameraPose &pose, double x, double y, WindowSize window = openingWindow,
             Shown shown = Shown::nearest);

// The length of the segment from the eye to point that lies below ground (y < 0).
double pathBelowGround(Point eye, Point point);

// The integral of e^(-falloff y) along the segment from the eye to point, y the height above
// ground: |P - E| e^(-B E_y) (1 - e^(-B D)) / (B D) with D = P_y - E_y, and |P - E| e^(-B E_y)
// for a level segment or no falloff.
double falloffAlong(Point eye, Point point, double falloff);

// The model's fog coordinate of a hit, in scene units.
double fogCoordinateAt(const CameraPose &pose, const RayHit &hit, const FogModel &model);

// The share of the texel that the fog function leaves at fog coordinate c, 0 to 1.
double fogFactor(const FogModel &model, double c);

// A texel with the share f of it that the fog leaves and the rest pure fog, in a frame's levels.
Rgb blendedBy(Rgb texel, double f, Rgb fog = fogColour);

// What the pixel must show, or that it cannot be told: near an edge, where a pixel may show
// either side, or where it sees the near plane cut a surface.
struct ExpectedPixel {
    bool told = false;
    Rgb colour = {0, 0, 0};
};

// The pixel at (column, row), row 0 at the top, with the flat pictures floor and wall fogged by
// the model in its colour, or black where no surface is seen. Pictures drawn white all over are
// flat pictures too: white floor and wall.
ExpectedPixel expectedPixel(const CameraPose &pose, const FogModel &model, Pixel pixel, Rgb floor,
                            Rgb wall, WindowSize window = openingWindow);

} // namespace expected
