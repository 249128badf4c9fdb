// What the shader companion says of its frame, and its frame at any size: the window's title
// names what each view shows, a key's line names the settings and the eye it leads to, and every
// view fills a window grown or shrunk, the difference view counting the whole of it.

#include "tests/program/mesaDrivers.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/fogModelOracle.h"
#include "tests/shaders/keyPress.h"
#include "tests/support/colour.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using namespace expected;

ProgramOptions companionWith(const std::vector<std::string> &arguments)
{
    return ProgramOptions()
        .withCommand(companionCommand())
        .withWindowTitle(companionWindowTitle)
        .withArguments(arguments);
}

// The window's name as the X server holds it.
std::string nameOf(WindowId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return "";
    char *name = nullptr;
    std::string named;
    if (XFetchName(display, window, &name) && name)
        named = name;
    if (name)
        XFree(name);
    XCloseDisplay(display);
    return named;
}

// How many lines the program has written so far.
size_t linesOf(const std::string &output)
{
    return static_cast<size_t>(std::count(output.begin(), output.end(), '\n'));
}

// What the program has written once it has written at least lines lines, or after five seconds.
std::string outputOfLines(ProgramWindow &program, size_t lines)
{
    std::string output = program.process.outputSoFar();
    for (int tries = 0; tries < 250 && linesOf(output) < lines; ++tries) {
        usleep(20000);
        output = program.process.outputSoFar();
    }
    return output;
}

// The title for each view, as a person reads it.
struct Titled {
    const char *name;
    std::vector<std::string> options;
    const char *says;
};

void PrintTo(const Titled &titled, std::ostream *out)
{
    *out << titled.name;
}

const Titled titles[] = {
    {"Single", {}, "depth; linear fog from 0 to 10"},
    {"SplitHalves",
     {"--view=split", "--coordinate=falloff", "--against=path", "--fog=exp"},
     "left falloff 0.5, right path; exp fog of density 0.2"},
    {"DifferenceLegend",
     {"--view=difference", "--against=path", "--pictures=white"},
     "|depth - path| in levels of 255, dark yellow 1, yellow 28 or more; linear fog from 0 to 10;"
     " white pictures"},
};

class CompanionTitle : public testing::TestWithParam<Titled> {};

TEST_P(CompanionTitle, NamesWhatTheFrameShows)
{
    ScratchFolder folder;
    ProgramWindow program(folder.path(), companionWith(GetParam().options));
    ASSERT_TRUE(program.windowAppeared());
    const std::string expected = std::string(companionWindowTitle) + ": " + GetParam().says;
    std::string shown;
    for (int tries = 0; tries < 100 && (shown = nameOf(program.window)) != expected; ++tries)
        usleep(20000);
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Companion, CompanionTitle, testing::ValuesIn(titles),
                         testing::PrintToStringParamName());

// After a key, one line names the settings as the options that give them, and the eye's place,
// which the test works out from the camera itself; the title follows.
TEST(CompanionKeyLine, NamesTheSettingsAndTheEyeAfterEachKey)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(), companionWith({"--coordinate=path"}));
    ASSERT_TRUE(program.windowAppeared());
    FinishedFrame finished;
    program.frameWhen([&](const Capture &c) { return finished.take(c); });
    pressKey(program.window, 't');
    pressKey(program.window, 'v');
    const std::string output = outputOfLines(program, 2);
    CameraPose tilted;
    tilted.tiltDegrees += 5;
    const Point eye = eyeOf(tilted);
    char said[256];
    std::snprintf(said, sizeof said, "the eye at (%.2f, %.2f, %.2f)", eye.x, eye.y, eye.z);
    const std::string lines[] = {"now --coordinate=path --tilt=15; ",
                                 "now --coordinate=path --view=split --tilt=15; "};
    const size_t second = output.find('\n') + 1;
    EXPECT_EQ(output.rfind(lines[0], 0), 0u) << output;
    EXPECT_EQ(output.find(lines[1], second), second) << output;
    // The eye to two decimals, as the line writes it.
    const std::string firstLine = output.substr(0, second);
    float x, y, z;
    ASSERT_EQ(std::sscanf(firstLine.c_str() + firstLine.find("the eye at"),
                          "the eye at (%f, %f, %f)", &x, &y, &z),
              3)
        << firstLine << " against " << said;
    EXPECT_NEAR(x, eye.x, 0.006);
    EXPECT_NEAR(y, eye.y, 0.006);
    EXPECT_NEAR(z, eye.z, 0.006);
    EXPECT_EQ(nameOf(program.window), std::string(companionWindowTitle) +
                                          ": left path, right depth; linear fog from 0 to 10");
}

// A frame that is all fog says so, and why, in a line after it: the distance from the program's
// camera lies beyond the default fog's end everywhere. A frame that is not says nothing.
TEST(CompanionOneColour, IsSaidWithWhyAndARangeThatWouldShowMore)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    {
        ProgramWindow program(folder.path(), companionWith({"--coordinate=distance"}));
        ASSERT_TRUE(program.windowAppeared());
        FinishedFrame finished;
        finished.allowBlank();
        const Capture frame = program.frameWhen([&](const Capture &c) { return finished.take(c); });
        for (const Rgb pixel : frame.pixels)
            ASSERT_TRUE((pixel == Rgb{0, 0, 0}) || near(pixel, fogColour, 1)) << describe(pixel);
        const std::string output = program.process.outputAfterFirstLine();
        EXPECT_EQ(output.rfind("All fog: every distance in view, from ", 0), 0u) << output;
        EXPECT_NE(output.find(", lies where linear fog from 0 to 10 is solid; --start="),
                  std::string::npos)
            << output;
        // The least and greatest distance, as the test's ray cast gives them.
        double least = 1e300, greatest = 0;
        for (int row = 0; row < windowSide; ++row)
            for (int column = 0; column < windowSide; ++column)
                if (const RayHit hit = hitAt(CameraPose(), column + 0.5, row + 0.5); hit.surface) {
                    least = std::min(least, hit.eyeDepth);
                    greatest = std::max(greatest, hit.eyeDepth);
                }
        double saidLeast = 0, saidGreatest = 0;
        ASSERT_EQ(std::sscanf(output.c_str(), "All fog: every distance in view, from %lf to %lf",
                              &saidLeast, &saidGreatest),
                  2)
            << output;
        EXPECT_NEAR(saidLeast, least, 0.05 * (greatest - least));
        EXPECT_NEAR(saidGreatest, greatest, 0.05 * (greatest - least));
    }
    ProgramWindow program(folder.path(), companionWith({}));
    ASSERT_TRUE(program.windowAppeared());
    FinishedFrame finished;
    program.frameWhen([&](const Capture &c) { return finished.take(c); });
    pressKey(program.window, 't');
    outputOfLines(program, 1);
    // A line of one colour would follow the frame's.
    usleep(200000);
    const std::string output = program.process.outputSoFar();
    EXPECT_EQ(output.rfind("now --tilt=15; ", 0), 0u) << output;
    EXPECT_EQ(output.find("fog:"), std::string::npos) << output;
}

// The levels apart of two colours, in the channel where they differ most.
int levelsApart(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class ResizedView : public testing::TestWithParam<std::tuple<std::string, const char *>> {};

// Grown (within the virtual screen) and shrunk, to a size that takes fewer passes of the GPU
// count than the first, each view shows every pixel of the window as the
// test's ray cast gives it at that size, and the difference view's line counts the whole window.
TEST_P(ResizedView, FillsTheWholeWindowAndTheDifferenceCountsIt)
{
    const std::string view = std::get<1>(GetParam());
    const std::vector<std::string> environment = choosingDriver(std::get<0>(GetParam()));
    ASSERT_FALSE(HasFailure());
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(
        folder.path(),
        companionWith({"--view=" + view, "--against=path"}).withEnvironment(environment));
    ASSERT_TRUE(program.windowAppeared());
    FinishedFrame first;
    program.frameWhen([&](const Capture &c) { return first.take(c); });

    FogModel depth, path;
    path.coordinate = ModelCoordinate::path;
    const CameraPose pose;
    for (const WindowSize size :
         {WindowSize{651, 580}, WindowSize{333, 410}, WindowSize{250, 240}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const size_t linesBefore = linesOf(program.process.outputSoFar());
        program.windowSystem.resize(program.window, size.width, size.height);
        FinishedFrame finished;
        const Capture frame = program.frameWhen([&](const Capture &c) {
            return c.width == size.width && c.height == size.height && finished.take(c);
        });
        ASSERT_FALSE(HasFailure());
        size_t told = 0, wrong = 0, largest = 0;
        double sum = 0;
        std::string firstWrong;
        for (int row = 0; row < size.height; ++row) {
            for (int column = 0; column < size.width; ++column) {
                const ExpectedPixel left = expectedPixel(pose, depth, {column, row}, fixtureFloor,
                                                         fixtureWall, size),
                                    right = expectedPixel(pose, path, {column, row}, fixtureFloor,
                                                          fixtureWall, size);
                const Rgb shown = frame.at(column, row);
                largest = std::max<size_t>(largest, shown.b);
                sum += shown.b;
                if (!left.told || !right.told)
                    continue;
                // The split view's divider: the two columns about the middle.
                const double middle = size.width / 2.0;
                if (view == "split" && std::abs(column + 0.5 - middle) < 1.5)
                    continue;
                ++told;
                bool right_ = false;
                if (view == "single")
                    right_ = near(shown, left.colour, 3);
                else if (view == "split")
                    right_ = near(shown, column + 0.5 < middle ? left.colour : right.colour, 3);
                else
                    right_ = std::abs(shown.b - levelsApart(left.colour, right.colour)) <= 3;
                if (!right_ && wrong++ == 0)
                    firstWrong = "(" + std::to_string(column) + ", " + std::to_string(row) +
                                 ") shows " + describe(shown);
            }
        }
        EXPECT_GT(told, static_cast<size_t>(size.width) * size.height * 8 / 10);
        EXPECT_EQ(wrong, 0u) << "of " << told << "; " << firstWrong;
        if (view == "difference") {
            // A line for the frame at this size, with the numbers of the whole window.
            const std::string output = outputOfLines(program, linesBefore + 1);
            const size_t at = output.rfind("largest difference");
            ASSERT_NE(at, std::string::npos) << output;
            int saidLargest = -1;
            double saidMean = -1;
            ASSERT_EQ(std::sscanf(output.c_str() + at, "largest difference %d levels, mean %lf",
                                  &saidLargest, &saidMean),
                      2)
                << output;
            EXPECT_EQ(saidLargest, static_cast<int>(largest)) << output;
            EXPECT_NEAR(saidMean, sum / frame.pixels.size(), 0.006) << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Companion, ResizedView,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::Values("single", "split", "difference")),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param);
                         });

} // namespace
