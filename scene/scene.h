#pragma once

#include "scene/sceneTable.h"

// Sets the render state once: black clear colour, the projection, the two textures, texture
// replace and linear fog from explicit fog coordinates. Needs the current context and the
// probe's final answer.
void initScene();

// The display callback: clears, places the camera and paints the sixteen quads in table order.
void display();

// Draws one quad of the scene table, 0 to 15. Draws nothing without fog coordinates.
void drawQuad(int quad);

// Sends the fog coordinate of flat corner index corner (4 x quad + 0..3): its depth below
// ground for the pit's quads, 0 for all others.
void setVertexFogCoord(int quad, int corner);

// Gives the two textures back to OpenGL, once the event loop has returned.
void freeTextures();
