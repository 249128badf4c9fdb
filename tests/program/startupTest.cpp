// Start-up as a user sees it: the window and its buffers, the one message line when the extension
// is missing, the toolkit's own options.

#include "tests/program/programTest.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/support/colour.h"
#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>
#include <unistd.h>

using namespace expected;

namespace {

using Startup = ProgramTest;

bool allBlack(const Capture &c)
{
    return std::all_of(c.pixels.begin(), c.pixels.end(), [](const Rgb &pixel) {
        return pixel == Rgb{0, 0, 0};
    });
}

// The root window behind the program's is white, so a black window has been drawn into.
TEST_F(Startup, WithoutTheExtensionPrintsOneLineAtOnceAndShowsABlackWindowAtItsPlace)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ASSERT_NO_FATAL_FAILURE(start(ProgramOptions().withEnvironment({mesaWithoutFogCoord})));

    // The line arrives through a pipe while the program is still running.
    EXPECT_EQ(program->process.outputAfterFirstLine(), notFoundLine);
    EXPECT_TRUE(program->process.running());

    EXPECT_TRUE(program->standsAtItsOpeningPlaceAndSize());

    frame = program->frameWhen(allBlack);
    EXPECT_TRUE(allBlack(frame)) << "the pixel at the window's centre shows "
                                 << describe(frame.at(windowSide / 2, windowSide / 2));

    EXPECT_TRUE(endedNormallyWithStatusZero(program->close()));
    EXPECT_EQ(program->process.outputSoFar(), notFoundLine) << "more than the one line";
}

// How the program is started for a look at its window's buffers: with the extension, and without
// it, when it draws only the black window.
struct StartWith {
    const char *name;
    std::vector<std::string> environment;
};

void PrintTo(const StartWith &start, std::ostream *out)
{
    *out << start.name;
}

const StartWith buffersStarts[] = {
    {"TheExtension", {}},
    {"NoExtension", {mesaWithoutFogCoord}},
};

class StartupBuffers : public ProgramTest, public testing::WithParamInterface<StartWith> {};

// A single buffer, which the flush at the end of each frame puts on screen, and a depth buffer.
// Depth testing is off, so no picture would show a missing one.
TEST_P(StartupBuffers, AreOneColourBufferAndADepthBuffer)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ASSERT_NO_FATAL_FAILURE(start(ProgramOptions().withEnvironment(GetParam().environment)));

    const WindowId drawnWindow = program->drawnWindow();
    ASSERT_NE(drawnWindow, noWindow) << "no window that OpenGL draws into";
    const WindowBuffers buffers = program->windowSystem.buffers(drawnWindow);
    EXPECT_FALSE(buffers.doubleBuffered);
    EXPECT_GT(buffers.depthBits, 0);
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupBuffers, testing::ValuesIn(buffersStarts),
                         testing::PrintToStringParamName());

// The picture never changes: once it is drawn, the program waits for the window system.
TEST_F(Startup, UsesNoProcessorTimeOnceTheFrameIsDrawn)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(takeFoggedFrame());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A measurement over a fixed time, not a wait for something to come: its length stays as it
    // is on any machine. A program that redrew or polled all the while would use a good share
    // of two seconds.
    const long before = program->process.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long used = program->process.cpuTicks() - before;

    EXPECT_LE(used, 2) << "ticks of " << sysconf(_SC_CLK_TCK) << " per second";
    EXPECT_TRUE(program->process.running());
}

TEST_F(Startup, TakesToolkitOptionsAndIgnoresOtherArguments)
{
    SKIP_FOR_THE_WINDOWS_PROGRAM(
        "-display is an X option, and Wine itself needs DISPLAY to name the X server");
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    // DISPLAY names no server; only the toolkit's -display option leads to the right one, so a
    // window shows only if the program took it.
    ASSERT_NO_FATAL_FAILURE(
        start(ProgramOptions()
                  .withEnvironment({"DISPLAY=:no-such-display"})
                  .withArguments({"-display", virtualDisplay(), "--some-argument", "more"})));

    frame = program->foggedFrame();
    const Pixel pitFloor = pixelShowing(pitFloorPoint);
    EXPECT_EQ(frame.at(pitFloor.column, pitFloor.row), fogColour);
    EXPECT_EQ(program->process.outputSoFar(), "");
}

} // namespace
