#pragma once

// The fogged scene drawn with OpenGL 3.3 shaders, from the same table, pictures, lens, camera and
// fog as the fixed-function program, to the same frame; and beside it the other fog coordinates,
// fog functions, views and cameras that FogSettings choose.

#include "shaders/fogSettings.h"

#include <string>

// A shader's source as this platform compiles it: its first line, the desktop's version line,
// replaced by the platform's (platform/glslVersion.h), and after it the given #define lines.
std::string shaderSourceForThisPlatform(const char *source, const std::string &defines = "");

// Builds once what every frame needs: the shaders, compiled for the fog's settings (a variant in
// which the choices that these settings make are constants); the one vertex buffer
// and vertex array, holding the table's sixty-four corners, each with its texture and fog
// coordinates; the lens; and the two textures. Needs the current 3.3 context. When a shader does
// not compile or the two do not link, prints a line saying which on standard output, then the
// driver's log, and returns false.
bool initShaderScene(const FogSettings &settings = FogSettings());

// After the first frame: hands the driver the general program, in which every choice is a
// uniform, to compile and link, without waiting for the driver's answer.
void prepareGeneralProgram();

// Tells the scene that the context has KHR_parallel_shader_compile turned on, so that
// generalProgramLinked can ask without waiting.
void compileInParallel(bool parallelShaderCompile);

// Whether the general program can be put in use without waiting for the driver: always on a
// context without KHR_parallel_shader_compile, where the question would wait anyway, once it was
// prepared.
bool generalProgramLinked();

// Puts the general program in use from the next frame on, preparing it if it was not and
// waiting for the driver where it has not finished, and draws with it once where nothing shows,
// so that a change finds everything compiled. False, with the driver's log printed, where it
// does not link; the first frame's variant then stays.
bool useGeneralProgram();

// Shows other settings from the next frame on: with the general program in use, sets uniforms
// alone, uploading and compiling nothing. A change of a choice before then puts it in use first.
void showFogSettings(const FogSettings &settings);

// Keeps the split view's divider in the middle of a window of this size, and the viewport on the
// whole window, as the toolkit's own reshape does.
void reshapeShaderScene(int width, int height);

// The display callback: clears, places the camera and draws the sixteen quads in table order. In
// the difference view it then counts the largest and mean difference in levels, on the GPU once
// the counting programs are built after the view's first frame (that one is read back and
// counted on the processor), and prints them on standard output, one line.
void displayShaderScene();

// Where the eye stands in scene units with these settings' camera.
void eyeOf(const FogSettings &settings, float eye[3]);
