// capture-frame as run.sh uses it, on private X servers: it saves the frame of a 16-bit or 30-bit
// screen as that of a 24-bit one, within the rounding that fewer bits make; it refuses a window
// whose pixels index a colour map, and says at once when a window is larger than its screen;
// and a picture it cannot write leaves the file that was there as it was.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/support/text.h"
#include "tests/tools/toolTesting.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace expected;

// Starts the program, on its shipped pictures, on a screen of its own of the geometry given, and
// runs capture-frame there with the arguments given before the window's title and the PNG's path.
struct CaptureRun {
    CaptureRun(const std::string &geometry, const std::string &picture,
               const std::vector<std::string> &options = {}, const std::string &limit = "")
        : screen(geometry), program(programIn(pictures), pictures.path(), {display()}),
          capture(captureCommand(picture, options, limit), pictures.path(), {display()})
    {
    }

    std::string display() const
    {
        return "DISPLAY=" + screen.name();
    }

    static std::vector<std::string> programIn(const ScratchFolder &folder)
    {
        copyShippedTextures(folder);
        return {FOG_PROGRAM};
    }

    static std::vector<std::string> captureCommand(const std::string &picture,
                                                   std::vector<std::string> options,
                                                   const std::string &limit)
    {
        std::vector<std::string> command = {CAPTURE_FRAME_PROGRAM};
        if (!limit.empty())
            command = {"prlimit", "--fsize=" + limit, CAPTURE_FRAME_PROGRAM};
        command.insert(command.end(), options.begin(), options.end());
        command.insert(command.end(), {windowTitle, picture});
        return command;
    }

    // The wait status of capture-frame, the test failed if it is still running after patience.
    int status()
    {
        const int ended = capture.waitForExit();
        if (ended == -1)
            ADD_FAILURE() << capture.waitRanOut("capture-frame to end", patience);
        return ended;
    }

    ScratchFolder pictures;
    PrivateScreen screen;
    ChildProcess program, capture;
};

Capture capturedOn(const std::string &geometry)
{
    SCOPED_TRACE("a screen of " + geometry);
    ScratchFolder folder;
    CaptureRun run(geometry, folder.file("frame.png"));
    EXPECT_TRUE(endedNormallyWithStatusZero(run.status())) << run.capture.errorOutputSoFar();
    return readPng(folder.file("frame.png"));
}

// A screen of fewer or more bits a channel than 24-bit's eight.
struct Depth {
    std::string name;
    int depth;
    int red, green, blue; // the bits of each channel
};

void PrintTo(const Depth &depth, std::ostream *out)
{
    *out << depth.name;
}

const Depth depths[] = {
    {"SixteenBits", 16, 5, 6, 5},
    {"ThirtyBits", 30, 10, 10, 10},
};

// One step of a channel of that many bits, in 8-bit units, rounded up: the driver may round a
// colour either way to the step below or above it.
int stepOf(int bits)
{
    return static_cast<int>(std::ceil(255.0 / ((1 << bits) - 1)));
}

class ScreenDepth : public testing::TestWithParam<Depth> {};

TEST_P(ScreenDepth, GivesTheFrameOfA24BitScreenWithinTheRoundingOfFewerBits)
{
    const Capture full = capturedOn("640x640x24");
    const Capture other = capturedOn("640x640x" + std::to_string(GetParam().depth));
    ASSERT_EQ(full.width, windowSide);
    ASSERT_FALSE(isBlank(full));
    ASSERT_EQ(other.width, full.width);
    ASSERT_EQ(other.height, full.height);

    const int bits[3] = {GetParam().red, GetParam().green, GetParam().blue};
    const char *names[3] = {"red", "green", "blue"};
    for (int channel = 0; channel < 3; ++channel) {
        auto of = [channel](Rgb pixel) {
            return channel == 0 ? pixel.r : channel == 1 ? pixel.g : pixel.b;
        };
        int largest = 0;
        double sum = 0;
        for (size_t i = 0; i < full.pixels.size(); ++i) {
            const int difference = std::abs(of(full.pixels[i]) - of(other.pixels[i]));
            largest = std::max(largest, difference);
            sum += difference;
        }
        // Each pixel within a step, and on average within half of one: a channel read at the
        // wrong scale is off by far more almost everywhere.
        const int step = stepOf(bits[channel]);
        EXPECT_LE(largest, step) << names[channel];
        EXPECT_LE(sum / static_cast<double>(full.pixels.size()), step / 2.0) << names[channel];
    }
}

INSTANTIATE_TEST_SUITE_P(CaptureFrame, ScreenDepth, testing::ValuesIn(depths),
                         testing::PrintToStringParamName());

TEST(CaptureFrame, RefusesInOneLineAWindowWhosePixelsIndexAColourMap)
{
    // An 8-bit screen, whose default visual is PseudoColor, and on which OpenGL has no visual.
    PrivateScreen screen("320x240x8");
    PlainWindow window(screen.name(), windowTitle);
    ScratchFolder folder;
    ChildProcess capture({CAPTURE_FRAME_PROGRAM, windowTitle, folder.file("frame.png")},
                         folder.path(), {"DISPLAY=" + screen.name()});
    const int status = capture.waitForExit();
    ASSERT_NE(status, -1) << capture.waitRanOut("capture-frame to end", patience);
    EXPECT_TRUE(endedNormallyWithStatus(status, 1));
    const std::vector<std::string> lines = linesOf(capture.errorOutputSoFar());
    ASSERT_EQ(lines.size(), 1u) << capture.errorOutputSoFar();
    EXPECT_NE(lines[0].find("TrueColor"), std::string::npos) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(folder.file("frame.png")));
}

// The window's corner lies on the screen and the rest does not: only a test of the whole window
// sees that it can never be read, and says so well before the time capture-frame is given.
TEST(CaptureFrame, SaysAtOnceThatAWindowLargerThanItsScreenIsNotAllOnIt)
{
    static_assert(windowLeft < 320 && windowTop < 240, "the corner on the screen");
    ScratchFolder folder;
    CaptureRun run("320x240x24", folder.file("frame.png"), {"--seconds", "600"});
    EXPECT_TRUE(endedNormallyWithStatus(run.status(), 1));
    const std::vector<std::string> lines = linesOf(run.capture.errorOutputSoFar());
    ASSERT_EQ(lines.size(), 1u) << run.capture.errorOutputSoFar();
    EXPECT_NE(lines[0].find("not all on the screen"), std::string::npos) << lines[0];
    const std::string where = std::to_string(windowSide) + " x " + std::to_string(windowSide) +
                              " at (" + std::to_string(windowLeft) + ", " +
                              std::to_string(windowTop) + ") on a screen of 320 x 240";
    EXPECT_NE(lines[0].find(where), std::string::npos) << lines[0];
}

// Under a limit on the size of the files it writes, below the PNG's size: the write fails, the
// old picture is left byte for byte, no temporary file stays beside it, and the message names it.
TEST(CaptureFrame, LeavesTheOldPictureWholeWhenTheNewOneCannotBeWritten)
{
    ScratchFolder folder;
    const std::string picture = folder.file("frame.png");
    std::string old(20000, '\0');
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 7 % 251);
    std::ofstream(picture, std::ios::binary) << old;

    CaptureRun run("640x640x24", picture, {}, "16384");
    EXPECT_TRUE(endedNormallyWithStatus(run.status(), 1));
    const std::string said = run.capture.errorOutputSoFar();
    EXPECT_NE(said.find("cannot write " + picture + ": File too large"), std::string::npos) << said;
    EXPECT_TRUE(fileContents(picture) == old) << "the old picture was changed";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"frame.png"});
}

TEST(CaptureFrame, ReplacesTheOldPictureWhenTheNewOneIsWritten)
{
    ScratchFolder folder;
    const std::string picture = folder.file("frame.png");
    std::ofstream(picture, std::ios::binary) << "an older picture";
    CaptureRun run("640x640x24", picture);
    EXPECT_TRUE(endedNormallyWithStatusZero(run.status())) << run.capture.errorOutputSoFar();
    EXPECT_EQ(readPng(picture).width, windowSide);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"frame.png"});
}

} // namespace
