// capture-frame as run.sh uses it, on private X servers: it saves the frame of a 16-bit or 30-bit
// screen as that of a 24-bit one, within the rounding that fewer bits make, and a 16-bit pixel
// at the nearest 8-bit levels; it names the colour of a window of one colour, and saves it when
// told that it is the frame; it refuses a window
// whose pixels index a colour map, and says at once when a window is larger than its screen;
// and a picture it cannot write leaves the file that was there as it was.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/support/colour.h"
#include "tests/support/text.h"
#include "tests/tools/toolTesting.h"

#include <algorithm>
#include <chrono>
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

// A 16-bit screen's pixel: 5 bits of red, 6 of green and 5 of blue, red highest, as Xvfb lays
// them out.
struct SixteenBitPixel {
    std::string name;
    unsigned red, green, blue;
};

void PrintTo(const SixteenBitPixel &pixel, std::ostream *out)
{
    *out << pixel.name;
}

// Values whose nearest 8-bit level differs from what shifting their bits up gives (3 << 3 = 24
// where the nearest is 25) or from repeating their top bits below them ((5 << 2) | 1 = 21 where
// the nearest is 20), and the ends of each channel.
const SixteenBitPixel sixteenBitPixels[] = {
    {"ThreeFiveTwentyNine", 3, 5, 29},
    {"TwentyEightSixtyTwoTwelve", 28, 62, 12},
    {"Black", 0, 0, 0},
    {"White", 31, 63, 31},
};

// The nearest of the 256 levels to a channel's value of that many levels.
int nearestLevel(unsigned value, unsigned largest)
{
    return static_cast<int>(std::lround(value * 255.0 / largest));
}

class SixteenBitScreen : public testing::TestWithParam<SixteenBitPixel> {};

TEST_P(SixteenBitScreen, GivesEachChannelTheNearestOfThe256Levels)
{
    const SixteenBitPixel &pixel = GetParam();
    PrivateScreen screen("320x240x16");
    PlainWindow window(screen.name(), windowTitle,
                       pixel.red << 11 | pixel.green << 5 | pixel.blue);
    ScratchFolder folder;
    ChildProcess capture(
        {CAPTURE_FRAME_PROGRAM, "--one-colour-too", windowTitle, folder.file("frame.png")},
        folder.path(), {"DISPLAY=" + screen.name()});
    const int status = capture.waitForExit();
    ASSERT_NE(status, -1) << capture.waitRanOut("capture-frame to end", patience);
    ASSERT_TRUE(endedNormallyWithStatusZero(status)) << capture.errorOutputSoFar();
    const Capture saved = readPng(folder.file("frame.png"));
    ASSERT_EQ(saved.width, 64);
    ASSERT_EQ(saved.height, 48);
    ASSERT_TRUE(isBlank(saved));
    const Rgb shown = saved.pixels.front();
    EXPECT_EQ(int{shown.r}, nearestLevel(pixel.red, 31));
    EXPECT_EQ(int{shown.g}, nearestLevel(pixel.green, 63));
    EXPECT_EQ(int{shown.b}, nearestLevel(pixel.blue, 31));
}

INSTANTIATE_TEST_SUITE_P(CaptureFrame, SixteenBitScreen, testing::ValuesIn(sixteenBitPixels),
                         testing::PrintToStringParamName());

// A window that shows one colour all over, as one not yet drawn does: capture-frame ends after
// the seconds it is given, names the colour and the option that takes it, and with that option
// saves it.
TEST(CaptureFrame, NamesTheOneColourOfAWindowAndSavesItWhenToldThatItIsTheFrame)
{
    PrivateScreen screen("320x240x24");
    PlainWindow window(screen.name(), windowTitle, 0x336699);
    ScratchFolder folder;
    const auto started = std::chrono::steady_clock::now();
    ChildProcess waiting({CAPTURE_FRAME_PROGRAM, "--seconds", "2", windowTitle,
                          folder.file("frame.png")},
                         folder.path(), {"DISPLAY=" + screen.name()});
    const int status = waiting.waitForExit();
    ASSERT_NE(status, -1) << waiting.waitRanOut("capture-frame to end", patience);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(endedNormallyWithStatus(status, 1));
    const std::vector<std::string> lines = linesOf(waiting.errorOutputSoFar());
    ASSERT_EQ(lines.size(), 1u) << waiting.errorOutputSoFar();
    EXPECT_NE(lines[0].find("one colour all over (r, g, b = 51, 102, 153)"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("after 2 seconds"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--one-colour-too"), std::string::npos) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(folder.file("frame.png")));

    ChildProcess taking({CAPTURE_FRAME_PROGRAM, "--one-colour-too", "--seconds", "2", windowTitle,
                         folder.file("frame.png")},
                        folder.path(), {"DISPLAY=" + screen.name()});
    const int taken = taking.waitForExit();
    ASSERT_NE(taken, -1) << taking.waitRanOut("capture-frame to end", patience);
    ASSERT_TRUE(endedNormallyWithStatusZero(taken)) << taking.errorOutputSoFar();
    const Capture saved = readPng(folder.file("frame.png"));
    ASSERT_EQ(saved.width, 64);
    ASSERT_EQ(saved.height, 48);
    EXPECT_TRUE(isBlank(saved));
    EXPECT_TRUE(saved.pixels.front() == (Rgb{51, 102, 153}));
}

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

// The picture it replaces keeps its permissions: one readable by its owner alone stays so.
class ReplacedPicture : public testing::TestWithParam<int> {};

TEST_P(ReplacedPicture, KeepsTheModeOfTheFileItReplaces)
{
    const int mode = GetParam();
    ScratchFolder folder;
    const std::string picture = folder.file("frame.png");
    std::ofstream(picture, std::ios::binary) << "an older picture";
    putMode(picture, mode);
    CaptureRun run("640x640x24", picture);
    ASSERT_TRUE(endedNormallyWithStatusZero(run.status())) << run.capture.errorOutputSoFar();
    EXPECT_EQ(readPng(picture).width, windowSide);
    EXPECT_EQ(modeOf(picture), mode == noFile ? newFileMode() : mode);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"frame.png"});
}

INSTANTIATE_TEST_SUITE_P(CaptureFrame, ReplacedPicture, testing::ValuesIn(keptModes), nameOfMode);

} // namespace
