#pragma once

// The fogged scene drawn with OpenGL 3.3 shaders, from the same table, pictures, lens, camera and
// fog as the fixed-function program, to the same frame; and beside it the other fog coordinates,
// fog functions, views and cameras that FogSettings choose.

#include "shaders/fogSettings.h"

#include <string>

// A shader's source as this platform compiles it: its first line, the desktop's version line,
// replaced by the platform's (platform/glslVersion.h).
std::string shaderSourceForThisPlatform(const char *source);

// Builds once what every frame needs: the shaders, with the fog's settings; the one vertex buffer
// and vertex array, holding the table's sixty-four corners, each with its texture and fog
// coordinates; the lens; and the two textures. Needs the current 3.3 context. When a shader does
// not compile or the two do not link, prints a line saying which on standard output, then the
// driver's log, and returns false.
bool initShaderScene(const FogSettings &settings = FogSettings());

// Shows other settings from the next frame on: sets uniforms alone, uploading and compiling
// nothing.
void showFogSettings(const FogSettings &settings);

// Keeps the split view's divider in the middle of a window of this size, and the viewport on the
// whole window, as the toolkit's own reshape does.
void reshapeShaderScene(int width, int height);

// The display callback: clears, places the camera and draws the sixteen quads in table order. In
// the difference view it then reads the frame back and prints the largest and mean difference in
// levels on standard output, one line.
void displayShaderScene();

// Where the eye stands in scene units with these settings' camera.
void eyeOf(const FogSettings &settings, float eye[3]);
