#pragma once

// The fogged scene drawn with OpenGL 3.3 shaders, from the same table, pictures, lens, camera and
// fog as the fixed-function program, to the same frame.

// Builds once what every frame needs: the shaders, with the fog's settings; the one vertex buffer
// and vertex array, holding the table's sixty-four corners, each with its texture and fog
// coordinates; the lens; and the two textures. Needs the current 3.3 context. When a shader does
// not compile or the two do not link, prints a line saying which on standard output, then the
// driver's log, and returns false.
bool initShaderScene();

// The display callback: clears, places the camera and draws the sixteen quads in table order.
void displayShaderScene();
