// The drawn frame, end to end: the real executable under each of Mesa's two software drivers,
// its window read back and compared, at points worked out from the camera, with the linear fog
// formula.

#include "tests/program/mesaDrivers.h"
#include "tests/program/programTest.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/scene/sceneShape.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/virtualDisplay.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

using namespace expected;

namespace {

class DrawnFrame : public ProgramTest,
                   public testing::WithParamInterface<std::tuple<std::string, TextureSetting>> {
  protected:
    void SetUp() override
    {
        const std::vector<std::string> environment = choosingDriver(std::get<0>(GetParam()));
        ASSERT_FALSE(HasFailure());

        const TextureSetting &setting = textureSetting();
        if (setting.writeFiles)
            writeFlatTextures(folder, setting.floor, setting.wall);
        ASSERT_NO_FATAL_FAILURE(start(ProgramOptions().withEnvironment(environment)));
        ASSERT_NO_FATAL_FAILURE(takeFoggedFrame());
    }

    static const TextureSetting &textureSetting()
    {
        return std::get<1>(GetParam());
    }
};

TEST_P(DrawnFrame, ShowsClearWallAndGroundAndAPitFoggedByDepth)
{
    for (const ScenePoint &probed : probedPoints)
        EXPECT_TRUE(showsItsSurfaceFogged(frame, probed.point, textureSetting().floor,
                                          textureSetting().wall))
            << probed.place;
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
    EXPECT_TRUE(fogDeepensSteadilyDownThePitBackSide(frame, textureSetting().wall));
}

// The camera is placed afresh for every frame, and nothing else changes between frames, so the
// frame the program draws when its window is uncovered is the first one again.
TEST_P(DrawnFrame, IsDrawnAgainPixelForPixelWhenTheWindowIsUncovered)
{
    ASSERT_NO_FATAL_FAILURE(program->coverAndUncover());
    const Capture again = program->foggedFrame();
    EXPECT_TRUE(matchesPixelForPixel(again, frame)) << "against the first frame";
}

// The toolkit's own reshape keeps the viewport on the whole window while the lens keeps its
// square aspect, so a window that is not square shows the whole scene, stretched to fill it.
TEST_P(DrawnFrame, FillsAWindowResizedToAnOblongWithTheSceneStretched)
{
    const WindowSize oblong = {400, 300};
    ASSERT_NO_FATAL_FAILURE(program->coverAndUncover(
        [&] { program->windowSystem.resize(program->window, oblong.width, oblong.height); }));
    const Capture resized = program->foggedFrame(oblong);
    ASSERT_EQ(resized.width, oblong.width);
    ASSERT_EQ(resized.height, oblong.height);
    for (const ScenePoint &probed : probedPoints)
        EXPECT_TRUE(showsItsSurfaceFogged(resized, probed.point, textureSetting().floor,
                                          textureSetting().wall))
            << probed.place;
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
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// With position-coded pictures, whose every texel tells where it lies, the frame shows which texel
// lands on each pixel. Every pixel that sees a square of a surface well inside its edges must show
// the texel that the scene puts there: each square shows its whole picture once, upright as seen
// from the eye, clear above ground and fogged by depth in the pit. A pixel that sees no surface at
// all would show the black clear colour, but the scene fills the window. The pictures' red and
// green run through every byte value, so their files are full of 0x0D, 0x0A and 0x1A on purpose:
// the Windows program, were it to open them in the C runtime's text mode, which turns CR LF into
// LF and stops at a Ctrl-Z, would read its texels shifted and cut short, and the squares show it.
class PatternedFrame : public ProgramTest, public testing::WithParamInterface<std::string> {};

// What a pixel sees, and what it must show.
struct Sight {
    const Surface *surface = nullptr; // null where no surface is seen
    bool checked = false;             // false near an edge, where a pixel may show either side
    Rgb expected = {0, 0, 0};
};

Sight sightAt(Pixel pixel)
{
    // Further than this from a square's edge, in texture coordinates, a pixel sees the square
    // alone; the texel positions wrap at the edge.
    const double margin = 0.05;
    Sight sight;
    sight.checked = true;
    double nearest = 1e9;
    for (const Surface &surface : sceneSurfaces) {
        const char axis = planeAxisOf(surface);
        // Every surface lies in front of the eye, so the ray meets each plane ahead of it.
        const Point seen = pointSeenAt(pixel, axis, coordinate(surface.low, axis));
        double s, t;
        texCoordsAt(surface, seen, s, t);
        const bool onSurface = isOn(surface, seen);
        const bool nearEdge = std::fmin(std::fmin(s, 1 - s), std::fmin(t, 1 - t)) < margin;
        if (!onSurface && !isOn(surface, seen, margin * quadSide))
            continue;
        if (!onSurface || nearEdge)
            sight.checked = false;
        const Point eye = eyePosition();
        const double distance = std::hypot(seen.x - eye.x, seen.y - eye.y, seen.z - eye.z);
        if (!onSurface || distance > nearest)
            continue;
        nearest = distance;
        sight.surface = &surface;
        const Rgb texel = positionCodeAt(surface.picture, s, t);
        sight.expected = surface.inPit ? fogged(texel, -seen.y) : texel;
    }
    return sight;
}

TEST_P(PatternedFrame, EverySquareOfTheSceneShowsItsWholePictureUpright)
{
    const std::vector<std::string> environment = choosingDriver(GetParam());
    ASSERT_FALSE(HasFailure());
    writePositionCodedTextures(folder);
    ASSERT_NO_FATAL_FAILURE(start(ProgramOptions().withEnvironment(environment)));
    ASSERT_NO_FATAL_FAILURE(takeFoggedFrame());

    struct Tally {
        int checked = 0, wrong = 0;
        std::string first;
    };
    std::map<std::string, Tally> tallies;
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            const Sight sight = sightAt({column, row});
            if (!sight.checked)
                continue;
            Tally &tally = tallies[sight.surface ? sight.surface->name : "background"];
            ++tally.checked;
            const Rgb shown = frame.at(column, row);
            if (near(shown, sight.expected, 4))
                continue;
            if (tally.wrong++ == 0)
                tally.first = "pixel (" + std::to_string(column) + ", " + std::to_string(row) +
                              ") shows " + describe(shown) + ", expected " +
                              describe(sight.expected);
        }
    }
    for (const auto &[place, tally] : tallies)
        EXPECT_EQ(tally.wrong, 0) << tally.wrong << " of " << tally.checked << " pixels of the "
                                  << place << " are wrong; the first " << tally.first;
    for (const Surface &surface : sceneSurfaces)
        EXPECT_GT(tallies[surface.name].checked, 0) << "the " << surface.name << " is not seen";
}

INSTANTIATE_TEST_SUITE_P(Program, PatternedFrame, testing::ValuesIn(drivers),
                         [](const auto &named) { return named.param; });

} // namespace
