// The program's scene table held against what the scene is: the wall, the ground either side of
// the pit and the pit's back, sides and floor, each tiled by squares that face the eye, with
// their corners in the order that shows each picture upright, and fog only in the pit.

#include "scene/scene.h"
#include "texture/texture.h"

#include "tests/scene/sceneShape.h"

#include <gtest/gtest.h>

namespace {

std::vector<Quad> tableQuads()
{
    std::vector<Quad> quads(quadCount);
    for (int q = 0; q < quadCount; ++q) {
        for (int c = 0; c < 4; ++c) {
            const float *corner = quadVertices[4 * q + c];
            quads[q].corners[c] = {corner[0], corner[1], corner[2]};
        }
    }
    return quads;
}

// The table holds no texture coordinates: drawQuad gives every quad the same four, and checking
// them is the call-stream test's, which sees them in a real run. Here the corners are held
// against the scene's corner order, which those coordinates must follow.
TEST(SceneTable, QuadsAreTheSquaresOfTheWallTheGroundAndThePitFacingTheEye)
{
    const std::vector<Quad> quads = tableQuads();
    EXPECT_TRUE(eachLiesOnASurface(quads));
    EXPECT_TRUE(eachLiesInItsSurfacesPlane(quads));
    EXPECT_TRUE(eachRunsCounterClockwiseFromTheEye(quads));
    EXPECT_TRUE(eachHasItsSquaresCornersInTheSceneOrder(quads));
    EXPECT_TRUE(everySquareIsCoveredOnce(quads));
}

TEST(SceneTable, EachQuadTakesThePictureAndTheFogOfItsSurface)
{
    const std::vector<Quad> quads = tableQuads();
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
