#pragma once

// What the page shows, set by the names and rules of the desktop companion's options
// (shaders/companionOptions.h): its address's query (?coordinate=path&view=split) before the
// first frame, then its controls, through the functions the page calls (fogPage* in
// web/pageSettings.cpp).

#include "shaders/fogSettings.h"

// The settings the page's address asks for. Each name=value of its query is taken as the
// companion takes --name=value; one it refuses is said on the page (fogPage.showQueryFault) and
// leaves that setting at its default.
FogSettings pageSettingsFromQuery();

// The settings the page shows now, as its address and controls have set them.
const FogSettings &pageSettingsShown();

// Whether the page's WebGL2 context draws each change: web/main.cpp clears it where WebGPU draws
// (web/webgpu.js), and the page's calls (pageSettings.cpp) then leave the drawing to the page.
extern bool pageDrawsWithWebGL2;
