// The shader companion's fog models, frame by frame on both of Mesa's drivers: each fog
// coordinate through each fog function, from the program's camera, from straight above the pit
// and from inside it, held pixel by pixel to the test's own ray cast; the invariants between
// models that hold exactly; the distance and exponential fog held to Mesa's own fixed-function
// fog, drawn by a test program; and a key that changes the model between frames, which changes
// uniforms alone.

#include "tests/fixedFunction/fixedFunctionProgram.h"
#include "tests/program/mesaDrivers.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/program/tracedRun.h"
#include "tests/scene/fogModelOracle.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/shaders/keyPress.h"
#include "tests/support/apitraceDump.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using namespace expected;

// The frame of a program started with these options on the flat fixture pictures, once it is
// finished; blankAllowed for a frame that may be one colour all over.
Capture frameOf(ProgramOptions options, const std::vector<std::string> &environment,
                bool blankAllowed = false)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(), options.withEnvironment(environment));
    EXPECT_TRUE(program.windowAppeared());
    if (program.window == noWindow)
        return {};
    FinishedFrame finished;
    if (blankAllowed)
        finished.allowBlank();
    return program.frameWhen([&](const Capture &c) { return finished.take(c); });
}

ProgramOptions companionWith(const std::vector<std::string> &arguments)
{
    return ProgramOptions()
        .withCommand(companionCommand())
        .withWindowTitle(companionWindowTitle)
        .withArguments(arguments);
}

const char *optionName(ModelCoordinate coordinate)
{
    const char *names[] = {"depth", "distance", "path", "path-per-vertex"};
    return names[static_cast<int>(coordinate)];
}

// The companion's options for a model.
std::vector<std::string> optionsOf(const FogModel &model)
{
    const char *functions[] = {"linear", "exp", "exp2"};
    char range[64], density[32];
    std::snprintf(range, sizeof range, "--start=%g --end=%g", model.start, model.end);
    std::snprintf(density, sizeof density, "--density=%g", model.density);
    const std::string both = range;
    return {std::string("--coordinate=") + optionName(model.coordinate),
            std::string("--fog=") + functions[static_cast<int>(model.function)],
            both.substr(0, both.find(' ')), both.substr(both.find(' ') + 1), density};
}

struct NamedPose {
    const char *name;
    CameraPose pose;
};

void PrintTo(const NamedPose &pose, std::ostream *out)
{
    *out << pose.name;
}

// The program's camera; looking straight down into the pit from 15 units above ground; and from
// inside the pit, 5 units down, turned 20 degrees about its axis and looking a little up.
const NamedPose poses[] = {
    {"ProgramsCamera", CameraPose()},
    {"StraightDown", {90, 0, {0, 5, -15}}},
    {"EyeInThePit", {-10, 20, {0, 5, -14}}},
};

std::vector<std::string> optionsOf(const FogModel &model, const CameraPose &pose)
{
    std::vector<std::string> options = optionsOf(model);
    for (const std::string &option : optionsOf(pose))
        options.push_back(option);
    return options;
}

// Fog that leaves a gradient over the lengths the coordinates take in this scene, 0 to about 45.
FogModel modelOf(ModelCoordinate coordinate, ModelFunction function)
{
    FogModel model;
    model.coordinate = coordinate;
    model.function = function;
    model.start = 2;
    model.end = 30;
    model.density = function == ModelFunction::exp ? 0.08 : 0.05;
    return model;
}

// Whether every pixel that the oracle can tell shows its colour within the frame tests'
// tolerance; says how many could be told and where the first that does not lies.
testing::AssertionResult showsTheModel(const Capture &frame, const CameraPose &pose,
                                       const FogModel &model)
{
    if (frame.width != windowSide || frame.height != windowSide)
        return testing::AssertionFailure() << "a frame of " << frame.width << " x " << frame.height;
    size_t told = 0, wrong = 0;
    std::string first;
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            const ExpectedPixel expected =
                expectedPixel(pose, model, {column, row}, fixtureFloor, fixtureWall);
            if (!expected.told)
                continue;
            ++told;
            const Rgb shown = frame.at(column, row);
            if (!near(shown, expected.colour) && wrong++ == 0)
                first = "(" + std::to_string(column) + ", " + std::to_string(row) + ") shows " +
                        describe(shown) + " where the model gives " + describe(expected.colour);
        }
    }
    // Masks lie only at edges: nearly every pixel is told.
    if (told < frame.pixels.size() * 9 / 10)
        return testing::AssertionFailure() << "only " << told << " pixels could be told";
    if (wrong > 0)
        return testing::AssertionFailure()
               << wrong << " of " << told << " pixels differ; " << first;
    return testing::AssertionSuccess();
}

class ModelFrame : public testing::TestWithParam<
                       std::tuple<std::string, ModelCoordinate, ModelFunction, NamedPose>> {};

TEST_P(ModelFrame, ShowsEachPixelAsTheRayCastGivesIt)
{
    const auto &[driver, coordinate, function, pose] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const FogModel model = modelOf(coordinate, function);
    const Capture frame = frameOf(companionWith(optionsOf(model, pose.pose)), environment);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(showsTheModel(frame, pose.pose, model));
}

std::string nameOfModelFrame(const testing::TestParamInfo<ModelFrame::ParamType> &named)
{
    const char *functions[] = {"Linear", "Exp", "Exp2"};
    std::string coordinate = optionName(std::get<1>(named.param));
    coordinate.erase(std::remove(coordinate.begin(), coordinate.end(), '-'), coordinate.end());
    return std::get<0>(named.param) + coordinate +
           functions[static_cast<int>(std::get<2>(named.param))] + std::get<3>(named.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Companion, ModelFrame,
    testing::Combine(testing::ValuesIn(drivers),
                     testing::Values(ModelCoordinate::depth, ModelCoordinate::distance,
                                     ModelCoordinate::path, ModelCoordinate::pathPerVertex),
                     testing::Values(ModelFunction::linear, ModelFunction::exp,
                                     ModelFunction::exp2),
                     testing::ValuesIn(poses)),
    nameOfModelFrame);

// The invariants, on each driver.
class ModelInvariant : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override
    {
        environment = choosingDriver(GetParam());
        ASSERT_FALSE(HasFailure());
    }

    Capture companionFrame(const std::vector<std::string> &arguments, bool blankAllowed = false)
    {
        return frameOf(companionWith(arguments), environment, blankAllowed);
    }

    std::vector<std::string> environment;
};

// Looking straight down, the ray to the floor's point right below the eye is vertical and its
// path below ground is the depth; elsewhere it leans at angle a from the vertical and its path
// is depth / cos a, where cos a is worked out from the pixel alone.
TEST_P(ModelInvariant, StraightDownPathIsDepthBelowTheEyeAndDepthOverCosineElsewhere)
{
    const CameraPose down = poses[1].pose;
    std::vector<std::string> camera = optionsOf(down);
    const std::vector<std::string> range = {"--start=0", "--end=30"};
    std::vector<std::string> depthOptions = camera, pathOptions = camera;
    depthOptions.insert(depthOptions.end(), range.begin(), range.end());
    pathOptions.insert(pathOptions.end(), range.begin(), range.end());
    pathOptions.push_back("--coordinate=path");
    const Capture depth = companionFrame(depthOptions), path = companionFrame(pathOptions);
    ASSERT_FALSE(HasFailure());

    // The window's middle looks straight down, onto the floor 10 below ground.
    const int middle = windowSide / 2;
    EXPECT_EQ(depth.at(middle, middle), path.at(middle, middle));
    const Rgb atTheFloorsDepth = blendedBy(fixtureFloor, (30 - 10) / 30.0);
    EXPECT_TRUE(near(depth.at(middle, middle), atTheFloorsDepth, 1));

    const double focal = 1 / std::tan(lensFieldOfViewDegrees / 2 * std::acos(-1.0) / 180);
    FogModel linear;
    linear.start = 0;
    linear.end = 30;
    size_t checked = 0;
    for (int row = 0; row < windowSide; row += 7) {
        for (int column = 0; column < windowSide; column += 7) {
            const RayHit hit = hitAt(down, column + 0.5, windowSide - (row + 0.5));
            if (!hit.surface || hit.surface->picture != Picture::floor || !hit.surface->inPit ||
                !expectedPixel(down, linear, {column, row}, fixtureFloor, fixtureWall).told)
                continue;
            const double x = (2 * (column + 0.5) / windowSide - 1) / focal,
                         y = (2 * (windowSide - row - 0.5) / windowSide - 1) / focal;
            const double cosine = 1 / std::sqrt(1 + x * x + y * y);
            const Rgb expected = blendedBy(fixtureFloor, (30 - 10 / cosine) / 30);
            EXPECT_TRUE(near(path.at(column, row), expected, 1))
                << "(" << column << ", " << row << ") shows " << describe(path.at(column, row))
                << " where depth / cos a gives " << describe(expected);
            EXPECT_TRUE(near(depth.at(column, row), atTheFloorsDepth, 1));
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
}

// Linear fog that starts beyond every coordinate leaves every texel as it is: the same frame as
// exponential fog of density 0, whatever the coordinate and the camera.
TEST_P(ModelInvariant, FogEndingBeyondEveryCoordinateGivesTheUnfoggedFrame)
{
    for (const NamedPose &pose : {poses[0], poses[2]}) {
        std::vector<std::string> unfoggedOptions = optionsOf(pose.pose);
        unfoggedOptions.insert(unfoggedOptions.end(), {"--fog=exp", "--density=0"});
        const Capture unfogged = companionFrame(unfoggedOptions);
        ASSERT_FALSE(HasFailure());
        const Pixel floor = pixelShowing(pitFloorPoint);
        if (pose.name == poses[0].name) {
            EXPECT_EQ(unfogged.at(floor.column, floor.row), fixtureFloor);
        }
        for (const char *coordinate : {"depth", "distance", "path", "path-per-vertex"}) {
            std::vector<std::string> options = optionsOf(pose.pose);
            options.insert(options.end(), {std::string("--coordinate=") + coordinate, "--start=999",
                                           "--end=1000"});
            const Capture frame = companionFrame(options);
            ASSERT_FALSE(HasFailure());
            EXPECT_TRUE(matchesPixelForPixel(frame, unfogged))
                << coordinate << " from " << pose.name;
        }
    }
}

// The split view's left half is the first coordinate's frame, its right half the second's,
// and between them a divider two pixels wide.
TEST_P(ModelInvariant, SplitHalvesAreTheTwoSingleFramesHalves)
{
    struct Pair {
        const char *left, *right;
        CameraPose pose;
    };
    for (const Pair &pair : {Pair{"depth", "path", poses[0].pose},
                             Pair{"distance", "path-per-vertex", poses[2].pose}}) {
        std::vector<std::string> leftOptions = optionsOf(pair.pose), rightOptions = leftOptions,
                                 splitOptions = leftOptions;
        leftOptions.push_back(std::string("--coordinate=") + pair.left);
        rightOptions.push_back(std::string("--coordinate=") + pair.right);
        splitOptions.insert(splitOptions.end(), {"--view=split", leftOptions.back(),
                                                 std::string("--against=") + pair.right});
        const Capture left = companionFrame(leftOptions), right = companionFrame(rightOptions),
                      split = companionFrame(splitOptions);
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(split.width, windowSide);
        size_t differing = 0;
        for (int row = 0; row < windowSide; ++row) {
            for (int column = 0; column < windowSide; ++column) {
                const Rgb shown = split.at(column, row);
                const int divider = windowSide / 2;
                if (column < divider - 1)
                    differing += !(shown == left.at(column, row));
                else if (column > divider)
                    differing += !(shown == right.at(column, row));
                else if (!(left.at(column, row) == Rgb{0, 0, 0}))
                    differing += !(shown == Rgb{255, 255, 255});
            }
        }
        EXPECT_EQ(differing, 0u) << pair.left << " against " << pair.right;
    }
}

// The numbers the difference view prints, read from its line.
struct Difference {
    int largest = -1;
    double mean = -1;
};

Difference differenceSaid(const std::string &output)
{
    Difference said;
    const size_t at = output.find("largest difference");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at, "largest difference %d levels, mean %lf", &said.largest,
                    &said.mean);
    return said;
}

// The difference of a coordinate with itself is nothing; of two, in the frame's blue channel,
// the difference of their frames, pixel by pixel, in levels, and the line says its largest and
// mean.
TEST_P(ModelInvariant, DifferenceIsZeroAgainstItselfAndTheSingleFramesDifferenceOtherwise)
{
    {
        ScratchFolder folder;
        writeFlatTextures(folder, fixtureFloor, fixtureWall);
        ProgramWindow program(folder.path(), companionWith({"--view=difference",
                                                            "--coordinate=path", "--against=path"})
                                                 .withEnvironment(environment));
        ASSERT_TRUE(program.windowAppeared());
        const std::string output = program.process.outputAfterFirstLine();
        EXPECT_EQ(output, "path against path: largest difference 0 levels, mean 0.00 levels\n");
        // Fails the test unless the window comes to show black all over.
        program.frameWhen([](const Capture &frame) {
            return !frame.pixels.empty() &&
                   std::all_of(frame.pixels.begin(), frame.pixels.end(), [](Rgb pixel) {
                       return pixel == Rgb{0, 0, 0};
                   });
        });
    }

    const Capture depth = companionFrame({}), path = companionFrame({"--coordinate=path"});
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(
        folder.path(),
        companionWith({"--view=difference", "--against=path"}).withEnvironment(environment));
    ASSERT_TRUE(program.windowAppeared());
    const Difference said = differenceSaid(program.process.outputAfterFirstLine());
    FinishedFrame finished;
    const Capture difference =
        program.frameWhen([&](const Capture &c) { return finished.take(c); });
    ASSERT_FALSE(HasFailure());
    int largest = 0, wrong = 0;
    double sum = 0;
    for (size_t i = 0; i < difference.pixels.size(); ++i) {
        const Rgb a = depth.pixels[i], b = path.pixels[i], shown = difference.pixels[i];
        const int levels =
            std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        wrong += std::abs(shown.b - levels) > 1;
        // A difference of one level already shows.
        wrong += levels > 0 && shown.r < 32;
        largest = std::max<int>(largest, shown.b);
        sum += shown.b;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(largest, 50) << "the path is far longer than the depth down the back wall";
    EXPECT_EQ(said.largest, largest);
    EXPECT_NEAR(said.mean, sum / difference.pixels.size(), 0.006);
}

INSTANTIATE_TEST_SUITE_P(Companion, ModelInvariant, testing::ValuesIn(drivers));

// Mesa's own fixed-function fog beside the companion's: the fragment's depth as source with
// each function, and the exponential functions on the fog coordinates.
struct FixedFunctionCase {
    const char *name;
    std::vector<std::string> companion, fixedFunction;
};

void PrintTo(const FixedFunctionCase &c, std::ostream *out)
{
    *out << c.name;
}

const FixedFunctionCase fixedFunctionCases[] = {
    {"DistanceLinear",
     {"--coordinate=distance", "--start=20", "--end=45"},
     {"--source=depth", "--start=20", "--end=45"}},
    {"DistanceExp",
     {"--coordinate=distance", "--fog=exp", "--density=0.04"},
     {"--source=depth", "--fog=exp", "--density=0.04"}},
    {"DistanceExp2",
     {"--coordinate=distance", "--fog=exp2", "--density=0.03"},
     {"--source=depth", "--fog=exp2", "--density=0.03"}},
    {"DepthExp", {"--fog=exp", "--density=0.2"}, {"--fog=exp", "--density=0.2"}},
    {"DepthExp2", {"--fog=exp2", "--density=0.15"}, {"--fog=exp2", "--density=0.15"}},
};

class AsFixedFunctionFog
    : public testing::TestWithParam<std::tuple<std::string, FixedFunctionCase>> {};

TEST_P(AsFixedFunctionFog, TheCompanionsFrameIsMesasWithinOneLevel)
{
    const auto &[driver, c] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const Capture companion = frameOf(companionWith(c.companion), environment);
    const Capture fixedFunction =
        frameOf(fixedFunctionFogProgram().withArguments(c.fixedFunction), environment);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(matchesWithin(companion, fixedFunction, 1));
}

INSTANTIATE_TEST_SUITE_P(Companion, AsFixedFunctionFog,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::ValuesIn(fixedFunctionCases)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// After the frame that shows a key's change, the companion waits for the window system, using no
// processor time.
TEST(CompanionKeyChange, UsesNoProcessorTimeOnceTheChangeIsDrawn)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(), companionWith({}));
    ASSERT_TRUE(program.windowAppeared());
    FinishedFrame first, second;
    const Capture before = program.frameWhen([&](const Capture &c) { return first.take(c); });
    // The split view, depth against depth, shows its divider.
    pressKey(program.window, 'v');
    const Capture after = program.frameWhen(
        [&](const Capture &c) { return second.take(c) && !(c.pixels == before.pixels); });
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(after.at(windowSide / 2, windowSide / 4), (Rgb{255, 255, 255}));

    // A measurement over a fixed time, as the program's own start-up test takes it: a companion
    // that redrew or polled all the while would use a good share of two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long ticks = program.process.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(program.process.cpuTicks() - ticks, 2)
        << "ticks of " << sysconf(_SC_CLK_TCK) << " per second";
    EXPECT_TRUE(program.process.running());
}

// A key pressed between two frames changes uniforms alone: the calls between the frames set
// uniforms and nothing else, and the one frame drawn after it makes the first frame's calls.
TEST(CompanionKeyChange, SetsOnlyUniformsBetweenFramesAndRedrawsWithTheFirstFramesCalls)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::string trace = folder.file("keys.trace");
    {
        // apitrace's wrapper keeps a copy of each string it hands the program and never frees it.
        ProgramWindow traced(folder.path(),
                             companionWith({})
                                 .withEnvironment({asanOptionsWith("detect_leaks=0")})
                                 .withWrapper({"apitrace", "trace", "-o", trace}));
        ASSERT_TRUE(traced.windowAppeared());
        FinishedFrame first, second;
        const Capture before = traced.frameWhen([&](const Capture &c) { return first.take(c); });
        // The fog function goes from linear to exponential, and the pit's fog with it.
        pressKey(traced.window, 'f');
        traced.frameWhen(
            [&](const Capture &c) { return second.take(c) && !(c.pixels == before.pixels); });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(endedNormallyWithStatusZero(traced.close()));
    }
    const std::vector<Call> calls =
        parseDump(commandOutput({"apitrace", "dump", "--color=never", trace}, {}, folder.path()));

    std::vector<std::vector<std::string>> frames;
    std::vector<std::string> between;
    bool inFrame = false;
    size_t framesAfterTheChange = 0;
    for (const Call &call : calls) {
        if (call.name == "glClear") {
            inFrame = true;
            frames.emplace_back();
            framesAfterTheChange += !between.empty();
        }
        if (inFrame)
            frames.back().push_back(call.name);
        else if (!frames.empty() && call.name.rfind("glX", 0) != 0)
            between.push_back(call.name);
        if (call.name == "glFlush")
            inFrame = false;
    }
    ASSERT_GE(frames.size(), 2u);
    for (const std::vector<std::string> &frame : frames)
        EXPECT_EQ(frame, frames.front());
    EXPECT_FALSE(between.empty()) << "no call between the frames changed the fog function";
    EXPECT_EQ(framesAfterTheChange, 1u) << "the key must redraw once";
    for (const std::string &name : between)
        EXPECT_EQ(name.rfind("glUniform", 0), 0u) << name << " between two frames";
}

// A learner can copy each shader file as it stands: on the desktop the driver compiles the files
// themselves, version line and all. Mesa writes each shader it compiles to MESA_SHADER_DUMP_PATH,
// named by its stage.
TEST(CompanionShaders, AreCompiledOnTheDesktopAsTheirFilesStand)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::string dumped = folder.file("dumped");
    std::filesystem::create_directory(dumped);
    {
        ProgramWindow program(
            folder.path(), companionWith({}).withEnvironment({"MESA_SHADER_DUMP_PATH=" + dumped}));
        ASSERT_TRUE(program.windowAppeared());
        FinishedFrame finished;
        program.frameWhen([&](const Capture &c) { return finished.take(c); });
    }
    std::map<std::string, std::string> compiled;
    for (const auto &entry : std::filesystem::directory_iterator(dumped))
        compiled[entry.path().filename().string().substr(0, 3)] =
            fileContents(entry.path().string());
    EXPECT_EQ(compiled["VS_"], fileContents(SHADER_SOURCES "/fog.vert"));
    EXPECT_EQ(compiled["FS_"], fileContents(SHADER_SOURCES "/fog.frag"));
    EXPECT_EQ(fileContents(SHADER_SOURCES "/fog.frag").rfind("#version 330 core\n", 0), 0u);
}

} // namespace
