#pragma once

// The OpenGL headers, in the order every platform's accept. Windows' gl.h uses macros that
// <windows.h> defines (MSVC's does not define them itself), and it stops at OpenGL 1.1, so the
// extension's names come from glext.h. On the web, Emscripten's WebGL2 is OpenGL ES 3.0, whose
// one header declares all of it.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
