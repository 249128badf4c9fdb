// The program's scene table held against what the scene is: the wall, the ground either side of
// the pit and the pit's back, sides and floor, each tiled by squares that face the eye, show
// their picture upright and take fog only in the pit.

#include "scene/scene.h"
#include "texture/texture.h"

#include "tests/scene/sceneShape.h"

#include <gtest/gtest.h>

namespace {

// The table holds no texture coordinates: drawQuad gives every quad these, and checking them is
// the call-stream test's, which sees them in a real run. Here they only let the table's corners be
// held against the places the scene's shape gives those coordinates.
const double cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

std::vector<TexturedQuad> tableQuads()
{
    std::vector<TexturedQuad> quads(quadCount);
    for (int q = 0; q < quadCount; ++q) {
        for (int c = 0; c < 4; ++c) {
            const float *corner = quadVertices[4 * q + c];
            quads[q].corners[c] = {corner[0], corner[1], corner[2]};
            quads[q].texCoords[c][0] = cornerTexCoords[c][0];
            quads[q].texCoords[c][1] = cornerTexCoords[c][1];
        }
    }
    return quads;
}

TEST(SceneTable, QuadsAreTheSquaresOfTheWallTheGroundAndThePitFacingTheEye)
{
    expectQuadsFormTheScene(tableQuads());
}

TEST(SceneTable, EachQuadTakesThePictureAndTheFogOfItsSurface)
{
    const std::vector<TexturedQuad> quads = tableQuads();
    for (int q = 0; q < quadCount; ++q) {
        // A quad on no surface is the shape test's to report.
        const Surface *surface = surfaceUnder(quads[q]);
        if (!surface)
            continue;
        EXPECT_EQ(quadTexture[q], surface->picture == Picture::floor ? floorSlot : wallSlot)
            << "quad " << q << " on the " << surface->name;
        EXPECT_EQ(quadFogged[q] != 0, surface->inPit)
            << "quad " << q << " on the " << surface->name;
    }
}

} // namespace
