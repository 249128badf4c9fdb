#pragma once

#include "platform/glHeaders.h"
#include <cstdio>

// glFogCoordfEXT, the one function of EXT_fog_coord the program calls: it sets the fog
// coordinate of the vertices that follow, in place of their distance from the eye.
typedef void(APIENTRY *FogCoordfProc)(GLfloat coord);

// Written once, by the probe at start-up: 1 when fog coordinates can be used. Read by initScene
// and drawQuad.
extern int fogCoordSupported;

// glFogCoordfEXT of the current context, set by the probe together with fogCoordSupported.
// Called only by the frame drawing.
extern FogCoordfProc fogCoordfProc;

// Probes the current context for EXT_fog_coord, printing one line on standard output when it is
// missing. Returns 1 when it is usable.
int checkFogCoordExtension();

// The probe's decision, without a context. extensions is the implementation's extension string
// (null when there is none); lookup fetches the entry point and is asked only when the extension
// is listed; the message line goes to out. Sets the two globals above only on success.
int probeFogCoord(const char *extensions, FogCoordfProc (*lookup)(), std::FILE *out);
