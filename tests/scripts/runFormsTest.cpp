// The scripts' other ways in, as a user meets them: run.sh and test.sh give their usage for
// --help and refuse what they do not know; test.sh's suites end with a line for each skipped test
// and its reason; `./run.sh shaders` saves exactly the frame of the companion's window, beside the
// program's screenshot, and passes the companion its options, whose refusal is the companion's
// own; `./run.sh` on a driver without the extension saves the black window at
// once; `./run.sh web` prints the page's path; and two `./run.sh` started at once on a fresh
// clone take turns to build and both save the frame.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/support/virtualDisplay.h"
#include "tests/support/window.h"
#include "tests/tools/toolTesting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace expected;

const std::string source = PROJECT_SOURCE;

// How long a run of run.sh may take: its own patience for the window, 120 seconds, and a build.
constexpr std::chrono::seconds runPatience{280};

// A script called with some arguments: the status it must end with, and for status 0 how its
// standard output begins, or else what the first line on standard error names.
struct ScriptCall {
    std::string name, script;
    std::vector<std::string> arguments;
    int status;
    std::string said;
};

void PrintTo(const ScriptCall &call, std::ostream *out)
{
    *out << call.name;
}

const ScriptCall scriptCalls[] = {
    {"RunWithHelp", "run.sh", {"--help"}, 0, "usage: ./run.sh [shaders [OPTION...] | web]\n"},
    {"RunWithAWordItDoesNotKnow", "run.sh", {"nonsense"}, 2, "nonsense"},
    {"RunWithAnOption", "run.sh", {"--shaders"}, 2, "--shaders"},
    {"RunWithTwoWords", "run.sh", {"shaders", "web"}, 2, "shaders web"},
    {"RunWithAWordAfterAnOptionOfShaders", "run.sh", {"shaders", "--view=split", "web"}, 2, "web"},
    {"RunWithAWordAfterWeb", "run.sh", {"web", "shaders"}, 2, "web shaders"},
    {"RunWithAWordAfterHelp", "run.sh", {"--help", "shaders"}, 2, "--help shaders"},
    {"RunWithTheCompanionsOptionBeforeShaders", "run.sh", {"--view=split"}, 2, "--view=split"},
    {"RunWithAnEmptyWord", "run.sh", {""}, 2, "unknown argument"},
    // Near misses of the words it knows, which must not run what they nearly name.
    {"RunWithShadersAndALetterMore", "run.sh", {"shadersx"}, 2, "shadersx"},
    {"RunWithWebAndALetterMore", "run.sh", {"webx"}, 2, "webx"},
    {"RunWithShadersALetterShort", "run.sh", {"shader"}, 2, "shader"},
    {"RunWithHelpAndALetterMore", "run.sh", {"--helpx"}, 2, "--helpx"},
    {"TestWithHelp", "test.sh", {"--help"}, 0, "usage: ./test.sh [CTEST-OPTION...]\n"},
    {"TestWithAWord", "test.sh", {"bogus"}, 2, "bogus"},
    {"TestWithAnOptionCTestLacks", "test.sh", {"--bogus"}, 2, "--bogus"},
    {"TestWithAWordAfterAFiltersValue", "test.sh", {"-R", "Frame", "extra"}, 2, "extra"},
    {"TestWithAFilterWithoutItsValue", "test.sh", {"-V", "-R"}, 2, "-R"},
};

class ScriptArguments : public testing::TestWithParam<ScriptCall> {};

// Refused at once, before anything is installed or built: one line naming the argument, then the
// usage, on standard error.
TEST_P(ScriptArguments, GiveTheUsageForHelpAndRefuseAnArgumentTheScriptDoesNotKnow)
{
    const ScriptCall &call = GetParam();
    std::vector<std::string> command = {source + "/" + call.script};
    command.insert(command.end(), call.arguments.begin(), call.arguments.end());
    ChildProcess script(command, source);
    const int status = script.waitForExit();
    ASSERT_NE(status, -1) << script.waitRanOut(call.script + " to end", patience);
    EXPECT_TRUE(endedNormallyWithStatus(status, call.status));
    const std::string output = script.outputSoFar(), errors = script.errorOutputSoFar();
    if (call.status == 0) {
        EXPECT_EQ(output.rfind(call.said, 0), 0u) << output;
        EXPECT_EQ(errors, "");
        return;
    }
    EXPECT_EQ(output, "");
    const std::vector<std::string> lines = linesOf(errors);
    ASSERT_GE(lines.size(), 2u) << errors;
    EXPECT_NE(lines[0].find(call.script + ": "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(call.said), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("usage: ./" + call.script, 0), 0u) << errors;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptArguments, testing::ValuesIn(scriptCalls),
                         testing::PrintToStringParamName());

// A project of its own with a test preset, five tests that skip (four through GoogleTest, two of
// them for the same reason, one without a reason and one with the web page's tests' reason where
// a build has no page, and one through its exit status) and one that passes, tested as test.sh
// tests each preset: one line for each reason, with how many tests gave it, and a line with the
// number in all. The page's reason, which leaves open whether the build was given no web build or
// found no Emscripten, becomes the one that the build's cache gives: here no web build.
TEST(TestScript, EndsWithALineForEachReasonThatTestsSkippedForWithTheirNumber)
{
    const std::string eitherReason = commandOutput(
        {"bash", "-c", "source \"$0/scripts/setup.sh\" && echo \"$web_tests_either_reason\"", source});
    ASSERT_GT(eitherReason.size(), 1u);
    const std::string reasonHead = eitherReason.substr(0, eitherReason.size() - 1);
    EXPECT_NE(fileContents(source + "/tests/web/pageInBrowser.cpp").find('"' + reasonHead),
              std::string::npos)
        << "the page's tests no longer give the reason that setup.sh looks for: " << reasonHead;

    ScratchFolder project;
    std::ofstream(project.file("CMakeLists.txt"))
        << "cmake_minimum_required(VERSION 3.22)\nproject(skips CXX)\n"
           "set(FOG_WEB_BUILD \"\" CACHE PATH \"none\")\nset(FOG_EMSCRIPTEN /usr/bin/em++ CACHE "
           "FILEPATH \"found\")\n"
           "find_package(GTest REQUIRED)\ninclude(GoogleTest)\nenable_testing()\n"
           "add_executable(skips skips.cpp)\ntarget_link_libraries(skips GTest::gtest_main)\n"
           "gtest_discover_tests(skips)\n"
           "add_test(NAME ByStatus COMMAND sh -c \"echo starting; echo no widget here; exit 77\")\n"
           "set_tests_properties(ByStatus PROPERTIES SKIP_RETURN_CODE 77)\n";
    std::ofstream(project.file("skips.cpp"))
        << "#include <gtest/gtest.h>\n"
           "TEST(Some, SkipsSaying) { GTEST_SKIP() << \"no frobnicator\" << '\\n' << \"here\"; }\n"
           "TEST(Some, Passes) {}\n"
           "TEST(Some, SkipsSilently) { GTEST_SKIP(); }\n"
           "TEST(Some, SkipsSayingTheSame) { GTEST_SKIP() << \"no frobnicator here\"; }\n"
           "TEST(Some, OpensNoPage) { GTEST_SKIP() << \""
        << reasonHead << ": build the web preset\"; }\n";
    std::ofstream(project.file("CMakePresets.json")) << R"({"version": 3,
  "configurePresets": [{"name": "here", "generator": "Ninja", "binaryDir": "${sourceDir}/build"}],
  "buildPresets": [{"name": "here", "configurePreset": "here"}],
  "testPresets": [{"name": "here", "configurePreset": "here"}]})";
    const std::string said = commandOutput(
        {"bash", "-c",
         "source \"$0/scripts/setup.sh\" && root=$1 && build_preset here >/dev/null && "
         "test_preset here >/dev/null && skipped_summary \"${skipped_records[@]}\" && "
         "echo \"ran $tests_run\"",
         source, project.path()},
        {}, project.path());
    std::vector<std::string> lines = linesOf(said);
    ASSERT_EQ(lines.size(), 6u) << said;
    EXPECT_EQ(lines[4], "Skipped: 5 tests in all");
    EXPECT_EQ(lines[5], "ran 6");
    lines.resize(4);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "Skipped (here): 1 test, ByStatus: no widget here");
    EXPECT_EQ(lines[1].rfind("Skipped (here): 1 test, Some.OpensNoPage: the here build is not "
                             "given the web build (its FOG_WEB_BUILD is empty), on purpose: ",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[1].find("found no Emscripten"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "Skipped (here): 1 test, Some.SkipsSilently: no reason given");
    EXPECT_EQ(lines[3], "Skipped (here): 2 tests, Some.SkipsSaying and 1 more: no frobnicator here");
}

// Runs run.sh from a copy of the project, or the project itself, without a display, with the
// arguments and environment given; fails the test unless it ends with status 0 in time, and
// returns what it printed.
std::string runWithoutADisplay(const std::vector<std::string> &arguments,
                               const std::vector<std::string> &environment = {},
                               const std::string &project = source)
{
    std::vector<std::string> command = {"env", "-u", "DISPLAY"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(project + "/run.sh");
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess run(command, project);
    const int status = run.waitForExit(runPatience);
    if (status == -1)
        ADD_FAILURE() << run.waitRanOut("run.sh to end", runPatience);
    else
        EXPECT_TRUE(endedNormallyWithStatusZero(status)) << run.errorOutputSoFar();
    return run.outputSoFar();
}

// The program's screenshot, put back as it was when this goes away.
struct KeptFile {
    explicit KeptFile(std::string path_)
        : path(std::move(path_)), existed(std::filesystem::exists(path)), was(fileContents(path))
    {
    }
    ~KeptFile()
    {
        if (existed)
            std::ofstream(path, std::ios::binary) << was;
        else
            std::filesystem::remove(path);
    }
    const std::string path;
    const bool existed;
    const std::string was;
};

TEST(RunScript, ShadersSavesTheFrameOfTheCompanionsWindowAndLeavesTheProgramsScreenshot)
{
    const std::string screenshot = source + "/build-program/volumetric-fog-shaders.png";
    KeptFile programs(source + "/build-program/volumetric-fog.png");
    std::filesystem::create_directories(source + "/build-program");
    std::ofstream(programs.path, std::ios::binary) << "the program's own screenshot";
    std::filesystem::remove(screenshot);

    const std::string said = runWithoutADisplay({"shaders"});
    EXPECT_NE(said.find("Screenshot of the window: " + screenshot + "\n"), std::string::npos)
        << said;
    EXPECT_EQ(fileContents(programs.path), "the program's own screenshot");

    const Capture saved = readPng(screenshot);
    ScratchFolder pictures;
    copyShippedTextures(pictures);
    ProgramWindow companion(
        pictures.path(),
        ProgramOptions().withCommand(companionCommand()).withWindowTitle(companionWindowTitle));
    ASSERT_TRUE(companion.windowAppeared());
    const Capture shown = companion.foggedFrame();
    ASSERT_EQ(saved.width, windowSide);
    ASSERT_EQ(saved.height, windowSide);
    EXPECT_TRUE(matchesPixelForPixel(saved, shown)) << "against the companion's window";
}

// The companion's window with these options, once it shows its finished frame.
Capture companionFrame(const std::vector<std::string> &options)
{
    ScratchFolder pictures;
    copyShippedTextures(pictures);
    ProgramWindow companion(pictures.path(), ProgramOptions()
                                                 .withCommand(companionCommand())
                                                 .withWindowTitle(companionWindowTitle)
                                                 .withArguments(options));
    if (const testing::AssertionResult appeared = companion.windowAppeared(); !appeared) {
        ADD_FAILURE() << appeared.message();
        return {};
    }
    FinishedFrame finished;
    return companion.frameWhen([&](const Capture &c) { return finished.take(c); });
}

// `./run.sh shaders OPTION...`, on the test's display or on none.
struct CompanionRun {
    std::string name;
    bool onADisplay;
    std::vector<std::string> options;
};

void PrintTo(const CompanionRun &run, std::ostream *out)
{
    *out << run.name;
}

const CompanionRun companionRuns[] = {
    {"SplitViewWithoutADisplay", false, {"--view=split"}},
    {"TwoOptionsWithoutADisplay", false, {"--fog=exp", "--pictures=white"}},
    {"SplitViewOnADisplay", true, {"--view=split"}},
    {"TwoOptionsOnADisplay", true, {"--fog=exp", "--pictures=white"}},
};

class RunShadersWithOptions : public testing::TestWithParam<CompanionRun> {};

// The frame that run.sh saves, or the window it opens on a display, is the companion's own with
// every option given, and not its frame without them.
TEST_P(RunShadersWithOptions, ShowsTheCompanionsFrameWithEveryOptionGiven)
{
    const CompanionRun &call = GetParam();
    std::vector<std::string> arguments = {"shaders"};
    arguments.insert(arguments.end(), call.options.begin(), call.options.end());
    Capture shown;
    if (call.onADisplay) {
        std::vector<std::string> command = {"env", "DISPLAY=" + virtualDisplay(), source + "/run.sh"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess run(command, source);
        WindowSystem windows;
        const WindowId window = windows.find(companionWindowTitle, runPatience);
        ASSERT_NE(window, noWindow) << run.waitRanOut("the companion's window", runPatience);
        FinishedFrame finished;
        shown = windows.captureWhen(window, [&](const Capture &c) { return finished.take(c); });
        run.terminate();
        ASSERT_TRUE(windows.waitUntilGone(companionWindowTitle)) << "the window stayed";
    } else {
        const std::string screenshot = source + "/build-program/volumetric-fog-shaders.png";
        std::filesystem::remove(screenshot);
        const std::string said = runWithoutADisplay(arguments);
        EXPECT_NE(said.find("Screenshot of the window: " + screenshot + "\n"), std::string::npos)
            << said;
        shown = readPng(screenshot);
    }
    ASSERT_EQ(shown.width, windowSide);
    ASSERT_EQ(shown.height, windowSide);
    const Capture withOptions = companionFrame(call.options);
    EXPECT_TRUE(matchesPixelForPixel(shown, withOptions)) << "against the companion's window";
    EXPECT_FALSE(matchesPixelForPixel(shown, companionFrame({})))
        << "the frame is the companion's without the options";
}

INSTANTIATE_TEST_SUITE_P(RunScript, RunShadersWithOptions, testing::ValuesIn(companionRuns),
                         testing::PrintToStringParamName());

// A bad option to the companion, through run.sh: the companion's own one line, as it says it
// when started by hand, and its status 2, at once. On no display run.sh has started a virtual one
// and capture-frame, which must not then wait for a window that never comes, nor add a line.
struct RefusedOption {
    std::string name;
    bool onADisplay;
    std::string option;
};

void PrintTo(const RefusedOption &refused, std::ostream *out)
{
    *out << refused.name;
}

const RefusedOption refusedOptions[] = {
    {"UnknownWithoutADisplay", false, "--bogus"},
    {"BadValueWithoutADisplay", false, "--fog=thick"},
    {"UnknownOnADisplay", true, "--bogus"},
    {"BadValueOnADisplay", true, "--fog=thick"},
};

class RunShadersWithABadOption : public testing::TestWithParam<RefusedOption> {};

TEST_P(RunShadersWithABadOption, EndsWithTheCompanionsOwnLineAndStatusTwo)
{
    const RefusedOption &refused = GetParam();
    ChildProcess byHand(
        {companionCommand().back(), "--view=split", refused.option}, source,
        {"DISPLAY=" + virtualDisplay()});
    ASSERT_TRUE(endedNormallyWithStatus(byHand.waitForExit(), 2));
    const std::string itsLine = byHand.errorOutputSoFar();
    ASSERT_EQ(linesOf(itsLine).size(), 1u) << itsLine;
    ASSERT_EQ(itsLine.rfind("volumetric-fog-shaders: ", 0), 0u) << itsLine;

    std::vector<std::string> command = {"env"};
    if (refused.onADisplay)
        command.push_back("DISPLAY=" + virtualDisplay());
    else
        command.insert(command.end(), {"-u", "DISPLAY"});
    command.insert(command.end(), {source + "/run.sh", "shaders", "--view=split", refused.option});
    ChildProcess run(command, source);
    const int status = run.waitForExit(runPatience);
    ASSERT_NE(status, -1) << run.waitRanOut("run.sh to end", runPatience);
    EXPECT_TRUE(endedNormallyWithStatus(status, 2));
    EXPECT_EQ(run.errorOutputSoFar(), itsLine);
    EXPECT_EQ(run.outputSoFar().find("Screenshot"), std::string::npos) << run.outputSoFar();
}

INSTANTIATE_TEST_SUITE_P(RunScript, RunShadersWithABadOption, testing::ValuesIn(refusedOptions),
                         testing::PrintToStringParamName());

TEST(RunScript, ShadersWithHelpGivesTheCompanionsHelpOnNoDisplay)
{
    ChildProcess byHand({companionCommand().back(), "--help"}, source);
    ASSERT_TRUE(endedNormallyWithStatusZero(byHand.waitForExit()));
    const std::string help = byHand.outputSoFar();
    ASSERT_EQ(help.rfind("Usage: volumetric-fog-shaders", 0), 0u) << help;
    const std::string said = runWithoutADisplay({"shaders", "--help"});
    EXPECT_NE(said.find(help), std::string::npos) << said;
    EXPECT_EQ(said.find("virtual display"), std::string::npos) << said;
}

// The program says it finds no EXT_fog_coord and leaves its window black: capture-frame hears
// it while it waits, and saves that window then. One that did not would see no finished frame
// and give up after run.sh's patience, failing the run.
TEST(RunScript, WithoutTheExtensionSavesTheProgramsBlackWindow)
{
    const std::string screenshot = source + "/build-program/volumetric-fog.png";
    KeptFile kept(screenshot);
    std::filesystem::remove(screenshot);
    const std::string said = runWithoutADisplay({}, {mesaWithoutFogCoord});
    EXPECT_NE(said.find(notFoundLine), std::string::npos) << said;
    EXPECT_NE(said.find("Screenshot of the window: " + screenshot + "\n"), std::string::npos)
        << said;
    const Capture saved = readPng(screenshot);
    ASSERT_EQ(saved.width, windowSide);
    ASSERT_EQ(saved.height, windowSide);
    EXPECT_TRUE(isBlank(saved));
    EXPECT_TRUE(saved.pixels.front() == (Rgb{0, 0, 0}));
}

TEST(RunScript, WebPrintsThePathOfThePage)
{
    if (system("command -v em++ >/dev/null") != 0 ||
        !std::filesystem::exists("/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake"))
        GTEST_SKIP() << "no Emscripten here (Debian's emscripten), so no page to build";
    const std::string page = source + "/build-web/volumetric-fog.html";
    const std::vector<std::string> lines = linesOf(runWithoutADisplay({"web"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "The web page: " + page);
    ASSERT_TRUE(std::filesystem::is_regular_file(page));
    EXPECT_NE(fileContents(page).find("<canvas"), std::string::npos) << "no canvas in " << page;
}

// The project as a fresh clone holds it: everything but the build folders, the downloads for the
// Windows builds and the hidden files.
void copyTheProject(const std::string &to)
{
    for (const auto &entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("build", 0) == 0 || name == "dependencies" || name[0] == '.')
            continue;
        std::filesystem::copy(entry.path(), to + "/" + name,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::copy_symlinks);
    }
}

TEST(RunScript, TwoStartedAtOnceOnAFreshCloneTakeTurnsToBuildAndBothSaveTheFrame)
{
    ScratchFolder clone;
    copyTheProject(clone.path());
    const std::string screenshot = clone.file("build-program/volumetric-fog.png");
    std::vector<std::string> command = {"env", "-u", "DISPLAY", clone.file("run.sh")};
    ChildProcess first(command, clone.path()), second(command, clone.path());
    for (ChildProcess *run : {&first, &second}) {
        SCOPED_TRACE(run == &first ? "the first run" : "the second run");
        const int status = run->waitForExit(runPatience);
        ASSERT_NE(status, -1) << run->waitRanOut("run.sh to end", runPatience);
        EXPECT_TRUE(endedNormallyWithStatusZero(status)) << run->errorOutputSoFar();
        EXPECT_NE(run->outputSoFar().find("Screenshot of the window: " + screenshot + "\n"),
                  std::string::npos)
            << run->outputSoFar();
    }
    EXPECT_EQ(readPng(screenshot).width, windowSide);
}

} // namespace
