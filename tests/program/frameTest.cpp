// The drawn frame, end to end: the real executable under each of Mesa's two software drivers,
// its window read back and compared, at points worked out from the camera, with the linear fog
// formula.

#include "tests/program/fogProgram.h"
#include "tests/support/sceneCamera.h"
#include "tests/support/virtualDisplay.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

struct TextureSetting {
    const char *name;
    bool writeFiles;
    Rgb floor, wall; // what the quads of each texture show unfogged
};

void PrintTo(const TextureSetting &setting, std::ostream *out)
{
    *out << setting.name;
}

// Flat-coloured pictures make every texel of a quad the same, so each pixel's colour depends
// only on its fog coordinate. Without files the textures have no image and the quads are drawn
// in the current colour, white, and fogged all the same.
const TextureSetting textureSettings[] = {
    {"FlatColouredTextures", true, fixtureFloor, fixtureWall},
    {"NoTextureFiles", false, {255, 255, 255}, {255, 255, 255}},
};

// Mesa's two software drivers, chosen by name through GALLIUM_DRIVER: llvmpipe compiles its
// pipeline to machine code, softpipe interprets it.
const std::string drivers[] = {"llvmpipe", "softpipe"};

class DrawnFrame : public testing::TestWithParam<std::tuple<std::string, TextureSetting>> {
  protected:
    void SetUp() override
    {
        const std::string &driver = std::get<0>(GetParam());
        const std::vector<std::string> environment = {"GALLIUM_DRIVER=" + driver};
        // The renderer string names the driver Mesa loads for this environment; the helper asks
        // on this test's own X server.
        virtualDisplay();
        const std::string renderer = commandOutput({GL_RENDERER_PROGRAM}, environment);
        ASSERT_NE(renderer.find(driver), std::string::npos) << "the renderer is " << renderer;

        const TextureSetting &setting = textureSetting();
        if (setting.writeFiles)
            writeFlatTextures(folder, setting.floor, setting.wall);
        program = std::make_unique<FogProgram>(folder.path(), environment);
        ASSERT_NE(program->window, noWindow) << "the window did not appear";

        frame = program->foggedFrame();
        ASSERT_EQ(frame.width, 500);
        ASSERT_EQ(frame.height, 500);
    }

    static const TextureSetting &textureSetting()
    {
        return std::get<1>(GetParam());
    }

    ScratchFolder folder;
    std::unique_ptr<FogProgram> program;
    Capture frame;
};

TEST_P(DrawnFrame, ShowsClearWallAndGroundAndAPitFoggedByDepth)
{
    expectSceneFogged(frame, textureSetting().floor, textureSetting().wall);
}

TEST_P(DrawnFrame, PitFloorIsPureFogColourAndTheBackSideHalfwayDownIsHalfBlended)
{
    const Pixel floor = pixelShowing(pitFloorPoint);
    EXPECT_EQ(frame.at(floor.column, floor.row), fogColour);

    const Pixel halfway = pixelShowing({0, -5, 0});
    const Rgb halfBlend = fogged(textureSetting().wall, 5);
    // Half a pixel row is about a twentieth of a unit of depth, so allow for it.
    EXPECT_TRUE(near(frame.at(halfway.column, halfway.row), halfBlend, 4))
        << describe(frame.at(halfway.column, halfway.row)) << " against " << describe(halfBlend);
}

TEST_P(DrawnFrame, FogDeepensSteadilyDownThePitBackSide)
{
    const Pixel rim = pixelShowing({0, -0.2, 0});
    const Pixel bottom = pixelShowing({0, -9.8, 0});
    ASSERT_GT(bottom.row - rim.row, 40) << "the back side should span many rows";

    const Rgb wall = textureSetting().wall;
    int previousDistance = -1;
    for (int row = rim.row; row <= bottom.row; ++row) {
        const Rgb shown = frame.at(rim.column, row);
        const double depth = -pointSeenAt({rim.column, row}, 'z', 0).y;
        ASSERT_TRUE(near(shown, fogged(wall, depth)))
            << "row " << row << ", depth " << depth << ": shows " << describe(shown)
            << ", expected " << describe(fogged(wall, depth));

        // Further down, the colour only ever gets closer to the fog's.
        const int distance = std::abs(shown.r - fogColour.r) + std::abs(shown.g - fogColour.g) +
                             std::abs(shown.b - fogColour.b);
        if (previousDistance >= 0) {
            ASSERT_LE(distance, previousDistance) << "row " << row;
        }
        previousDistance = distance;
    }
}

TEST_P(DrawnFrame, PrintsNothingAndEndsWithStatusZeroWhenClosed)
{
    EXPECT_TRUE(endedNormallyWithStatusZero(program->close()));
    EXPECT_EQ(program->process.outputSoFar(), "");
}

INSTANTIATE_TEST_SUITE_P(Program, DrawnFrame,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::ValuesIn(textureSettings)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + "_" + std::get<1>(named.param).name;
                         });

} // namespace
