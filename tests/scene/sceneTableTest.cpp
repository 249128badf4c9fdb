// The program's scene table held against what the scene is: the wall, the ground either side of
// the pit and the pit's back, sides and floor, each tiled by squares that face the eye, with
// their corners in the order that shows each picture upright, fog only in the pit, and the
// surfaces in the order they are painted.

#include "scene/scene.h"
#include "texture/textureSlots.h"

#include "tests/scene/sceneShape.h"
#include "tests/scene/tableQuads.h"

#include <gtest/gtest.h>

using namespace expected;

namespace {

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

// The program paints the table in its order, as the call-stream test sees in a real run.
TEST(SceneTable, QuadsComeInThePaintingOrderWallPitBackPitSidesPitFloorThenGround)
{
    EXPECT_TRUE(comeInThePaintingOrder(tableQuads()));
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
