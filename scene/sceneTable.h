#pragma once

// The scene table, sixteen quads in painting order: corner c of quad q is quadVertices[4q + c],
// (x, y, z) in scene units; quadTexture holds each quad's texture slot (texture/textureSlots.h)
// and quadFogged is non-zero for the quads that take height fog coordinates. Needs no OpenGL.
constexpr int quadCount = 16;
extern const float quadVertices[quadCount * 4][3];
extern const int quadTexture[quadCount];
extern const int quadFogged[quadCount];

// The fog coordinate of flat corner index corner (4 x quad + 0..3): its depth below ground for
// the pit's quads, 0 for all others.
float cornerFogCoord(int quad, int corner);
