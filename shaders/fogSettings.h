#pragma once

// What the shader companion shows: which fog coordinate, through which fog function, in which
// view, from where. The options and keys set it (shaders/companionOptions.h), the shader scene
// turns it into uniforms (shaders/shaderScene.h). Needs no OpenGL.

#include "scene/sceneConstants.h"

// The fog coordinates, in the order the fragment shader numbers them.
enum class FogCoordinate { depth, distance, path, pathPerVertex };

// The fog functions, in the order the fragment shader numbers them: GL_LINEAR, GL_EXP, GL_EXP2.
enum class FogFunction { linear, exp, exp2 };

// One coordinate; the left half of the window with one and the right half with the other; or
// the difference of the two.
enum class FogView { single, split, difference };

// The names the options, keys and messages use, in the same orders.
inline const char *const coordinateNames[] = {"depth", "distance", "path", "path-per-vertex"};
inline const char *const functionNames[] = {"linear", "exp", "exp2"};
inline const char *const viewNames[] = {"single", "split", "difference"};

inline const char *nameOf(FogCoordinate coordinate)
{
    return coordinateNames[static_cast<int>(coordinate)];
}

inline const char *nameOf(FogFunction function)
{
    return functionNames[static_cast<int>(function)];
}

inline const char *nameOf(FogView view)
{
    return viewNames[static_cast<int>(view)];
}

// GL_FOG_DENSITY for the two exponential functions, per scene unit: e^-2 of the texel is left at
// the pit's floor with depth coordinates.
constexpr float defaultFogDensity = 0.2f;

struct FogSettings {
    FogCoordinate coordinate = FogCoordinate::depth;
    FogCoordinate against = FogCoordinate::depth; // the other side of split and difference
    FogFunction function = FogFunction::linear;
    float start = fogStart, end = fogEnd, density = defaultFogDensity;
    FogView view = FogView::single;
    // The camera: modelView = translate(shift) rotateX(tilt) translate(0, 0, 10) rotateY(turn)
    // translate(0, 0, -10), a turn about the pit's vertical axis through (0, 0, 10). The defaults
    // are the fixed-function program's camera.
    float tiltDegrees = cameraTiltDegrees, turnDegrees = 0;
    float shift[3] = {cameraShift[0], cameraShift[1], cameraShift[2]};
};

// The point of the ground the camera turns about: the middle of the pit's length.
constexpr float turnAxisZ = 10.0f;
