// The smallest shaders of the fog, shaders/simpleFog.vert and shaders/simpleFog.frag, as a
// learner copies them: compiled as their files stand by a test program that draws the scene with
// them (simpleFogProgram.cpp), their frame is the fixed-function program's with linear fog, and
// the shader companion's with each exponential function, within one level at every pixel on both
// of Mesa's drivers.

#include "tests/program/mesaDrivers.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

using namespace expected;

ProgramOptions simpleFogProgram(const std::vector<std::string> &arguments)
{
    return ProgramOptions()
        .withCommand({SIMPLE_FOG_PROGRAM})
        .withWindowTitle("Simple fog (shaders)")
        .withArguments(arguments);
}

ProgramOptions fixedFunctionProgram(const std::vector<std::string> &)
{
    return ProgramOptions();
}

ProgramOptions companion(const std::vector<std::string> &arguments)
{
    return ProgramOptions()
        .withCommand(companionCommand())
        .withWindowTitle(companionWindowTitle)
        .withArguments(arguments);
}

// The finished frame of a program started with these options on the shipped pictures.
Capture frameOf(ProgramOptions options, const std::vector<std::string> &environment = {})
{
    ScratchFolder folder;
    copyShippedTextures(folder);
    ProgramWindow program(folder.path(), options.withEnvironment(environment));
    EXPECT_TRUE(program.windowAppeared());
    if (program.window == noWindow)
        return {};
    FinishedFrame finished;
    return program.frameWhen([&](const Capture &c) { return finished.take(c); });
}

// A fog function, the options that choose it, and the program whose frame with those options
// the simple shaders' must be: the fixed-function program for its own linear fog, which takes
// no options, and the shader companion for the exponential functions.
struct FogCase {
    const char *name;
    std::vector<std::string> fog;
    ProgramOptions (*reference)(const std::vector<std::string> &fog);
};

void PrintTo(const FogCase &fogCase, std::ostream *out)
{
    *out << fogCase.name;
}

const FogCase fogCases[] = {
    {"LinearAsTheFixedFunctionProgram", {}, fixedFunctionProgram},
    {"ExpAsTheCompanion", {"--fog=exp", "--density=0.2"}, companion},
    {"Exp2AsTheCompanion", {"--fog=exp2", "--density=0.15"}, companion},
};

class SimpleFogFrame : public testing::TestWithParam<std::tuple<std::string, FogCase>> {};

TEST_P(SimpleFogFrame, IsTheReferenceFrameWithinOneLevelAtEveryPixel)
{
    const auto &[driver, fogCase] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const Capture simple = frameOf(simpleFogProgram(fogCase.fog), environment);
    const Capture reference = frameOf(fogCase.reference(fogCase.fog), environment);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(reference.width, windowSide);
    ASSERT_EQ(reference.height, windowSide);

    std::printf("%s\n", describe(frameDifference(simple, reference)).c_str());
    EXPECT_TRUE(matchesWithin(simple, reference, 1)) << "against the reference's frame";
}

INSTANTIATE_TEST_SUITE_P(SimpleShaders, SimpleFogFrame,
                         testing::Combine(testing::ValuesIn(drivers), testing::ValuesIn(fogCases)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// The comparison tells the fog functions apart: each one's frame is beyond one level of the
// others' over much of the pit.
TEST(SimpleFogFunctions, EachGiveAFrameBeyondOneLevelOfTheOthers)
{
    std::vector<Capture> frames;
    for (const FogCase &fogCase : fogCases)
        frames.push_back(frameOf(simpleFogProgram(fogCase.fog)));
    ASSERT_FALSE(HasFailure());
    for (size_t a = 0; a < frames.size(); ++a) {
        for (size_t b = a + 1; b < frames.size(); ++b) {
            const FrameDifference difference = frameDifference(frames[a], frames[b]);
            ASSERT_TRUE(difference.sameSize);
            EXPECT_GT(difference.differingByMoreThan(1), 1000u)
                << fogCases[a].name << " against " << fogCases[b].name << ": "
                << describe(difference);
        }
    }
}

// The test program hands the driver each file as it stands, version line and all. Mesa writes
// each shader it compiles to MESA_SHADER_DUMP_PATH, named by its stage.
TEST(SimpleFogShaders, AreCompiledAsTheirFilesStand)
{
    ScratchFolder folder;
    copyShippedTextures(folder);
    const std::string dumped = folder.file("dumped");
    std::filesystem::create_directory(dumped);
    {
        ProgramWindow program(folder.path(), simpleFogProgram({}).withEnvironment(
                                                 {"MESA_SHADER_DUMP_PATH=" + dumped}));
        ASSERT_TRUE(program.windowAppeared());
        FinishedFrame finished;
        program.frameWhen([&](const Capture &c) { return finished.take(c); });
    }
    std::map<std::string, std::string> compiled;
    for (const auto &entry : std::filesystem::directory_iterator(dumped))
        compiled[entry.path().filename().string().substr(0, 3)] =
            fileContents(entry.path().string());
    const std::string vertex = fileContents(SHADER_SOURCES "/simpleFog.vert");
    const std::string fragment = fileContents(SHADER_SOURCES "/simpleFog.frag");
    EXPECT_EQ(compiled["VS_"], vertex);
    EXPECT_EQ(compiled["FS_"], fragment);
    for (const std::string *source : {&vertex, &fragment})
        EXPECT_EQ(source->rfind("#version 330 core\n", 0), 0u) << *source;
}

} // namespace
