#pragma once

// What the shader companion shows: which fog coordinate, through which fog function, in which
// view, from where. Each member is one row of the table of settings (shaders/settingsTable.h),
// from which the options, the keys and the page's controls set it; the shader scene turns it into
// uniforms (shaders/shaderScene.h). Needs no OpenGL.

#include "scene/sceneConstants.h"

// The fog coordinates, in the order the fragment shader numbers them.
enum class FogCoordinate { depth, distance, path, pathPerVertex, falloff };

// The fog functions, in the order the fragment shader numbers them: GL_LINEAR, GL_EXP, GL_EXP2.
enum class FogFunction { linear, exp, exp2 };

// One coordinate; the left half of the window with one and the right half with the other; or
// the difference of the two.
enum class FogView { single, split, difference };

// The pictures as shipped, or every texel white, so that the fog's blend shows alone.
enum class FogPictures { shipped, white };

// The names the options, keys and messages use, in the same orders.
inline const char *const coordinateNames[] = {"depth", "distance", "path", "path-per-vertex",
                                              "falloff"};
inline const char *const functionNames[] = {"linear", "exp", "exp2"};
inline const char *const viewNames[] = {"single", "split", "difference"};
inline const char *const pictureNames[] = {"shipped", "white"};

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

// How fast the falloff coordinate's fog thins with height, per scene unit: its density is
// e^(-falloff y) at height y, 1 at ground level. With exponential fog of the default density
// the wall's top stays clear and the pit's floor is solid.
constexpr float defaultFogFalloff = 0.5f;

struct FogSettings {
    FogCoordinate coordinate = FogCoordinate::depth;
    FogCoordinate against = FogCoordinate::depth; // the other side of split and difference
    FogFunction function = FogFunction::linear;
    float start = fogStart, end = fogEnd, density = defaultFogDensity;
    float falloff = defaultFogFalloff;
    float fogColor[3] = {::fogColor[0], ::fogColor[1], ::fogColor[2]}; // GL_FOG_COLOR
    FogPictures pictures = FogPictures::shipped;
    FogView view = FogView::single;
    // The camera: modelView = translate(shift) rotateX(tilt) translate(0, 0, 10) rotateY(turn)
    // translate(0, 0, -10), a turn about the pit's vertical axis through (0, 0, 10). The defaults
    // are the fixed-function program's camera.
    float tiltDegrees = cameraTiltDegrees, turnDegrees = 0;
    float shift[3] = {cameraShift[0], cameraShift[1], cameraShift[2]};
};

// The point of the ground the camera turns about: the middle of the pit's length.
constexpr float turnAxisZ = 10.0f;
