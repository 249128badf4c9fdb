// The page's settings in a real browser: the fog coordinate, function, view and camera that its
// address asks for, each shown as the desktop companion shows it with the same options; its
// controls, used by key and mouse events as a person uses them, which change the frame and the
// address; and a bad value in the address, which the page names and shows the default for.
// tests/support/headlessChromium.mjs drives the browser.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/web/pageInBrowser.h"
#include "tools/frameCapture.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

using namespace expected;

namespace {

const std::string &page = webPage;

class PageSettings : public WebPageTest {
  protected:
    // The page opened with ?query and used with the driver's further options.
    PageReport opened(const std::string &query, std::vector<std::string> options = {},
                      std::map<std::string, std::string> *elementTexts = nullptr)
    {
        if (!query.empty())
            options.insert(options.begin(), {"--query", query});
        return openPage(page, options, elementTexts);
    }

    ScratchFolder folder;
};

// The query part of an address, "" for none.
std::string queryOf(const std::string &url)
{
    const size_t mark = url.find('?');
    return mark == std::string::npos ? "" : url.substr(mark + 1);
}

// Whether two frames of the same browser are the same, pixel for pixel.
testing::AssertionResult sameFrame(const Capture &shown, const Capture &expected)
{
    if (shown.width != expected.width || shown.height != expected.height)
        return testing::AssertionFailure()
               << "a frame of " << shown.width << " x " << shown.height << " against "
               << expected.width << " x " << expected.height;
    const FrameDifference difference = frameDifference(shown, expected);
    if (difference.differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << describe(difference);
}

// One state of the page through its address, and the companion's options for the same.
struct State {
    const char *name;
    std::string query;
    std::vector<std::string> options;
};

void PrintTo(const State &state, std::ostream *out)
{
    *out << state.name;
}

const State states[] = {
    {"PathSplitAgainstDepth", "coordinate=path&view=split", {"--coordinate=path", "--view=split"}},
    {"PathPerVertexAgainstPathDifference",
     "coordinate=path-per-vertex&against=path&view=difference",
     {"--coordinate=path-per-vertex", "--against=path", "--view=difference"}},
    {"DistanceExpTurned",
     "coordinate=distance&fog=exp&density=0.04&turn=30",
     {"--coordinate=distance", "--fog=exp", "--density=0.04", "--turn=30"}},
    {"DepthExp2", "fog=exp2&density=0.15", {"--fog=exp2", "--density=0.15"}},
    {"LinearFromTwoToSix", "start=2&end=6", {"--start=2", "--end=6"}},
    // Exponential height fog, thinning with height, alone and beside the depth.
    {"FalloffExp", "coordinate=falloff&fog=exp", {"--coordinate=falloff", "--fog=exp"}},
    // From the ground's height, where every ray to the ground runs level.
    {"FalloffAgainstDepthSplitFromGroundHeight",
     "coordinate=falloff&fog=exp&density=0.1&falloff=0.3&view=split&tilt=0&shift=0,0,-32",
     {"--coordinate=falloff", "--fog=exp", "--density=0.1", "--falloff=0.3", "--view=split",
      "--tilt=0", "--shift=0,0,-32"}},
    {"WhitePicturesInBlueFog",
     "fog-color=0.2,0.4,0.9&pictures=white",
     {"--fog-color=0.2,0.4,0.9", "--pictures=white"}},
    // Turned round: the back of the wall hides the pit and the ground.
    {"FromBehindTheWall", "turn=180", {"--turn=180"}},
    // The camera tilted straight down, high above the middle of the pit.
    {"PathLookingStraightDown",
     "coordinate=path&tilt=90&shift=0,10,-25",
     {"--coordinate=path", "--tilt=90", "--shift=0,10,-25"}},
    // The eye nearly three units down in the pit, looking along it at its end wall and floor.
    {"PathFromInsideThePit",
     "coordinate=path&end=20&tilt=20&shift=0,8,-14",
     {"--coordinate=path", "--end=20", "--tilt=20", "--shift=0,8,-14"}},
};

class PageState : public PageSettings, public testing::WithParamInterface<State> {};

// The difference view's frame as the levels apart that its blue channel holds: its picture
// shows one level apart as 40 and would turn a level's rounding into forty.
Capture levelsApart(Capture frame)
{
    for (Rgb &pixel : frame.pixels)
        pixel = {pixel.b, pixel.b, pixel.b};
    return frame;
}

// As the page's own frame is held to the companion's (pageTest.cpp): most pixels a level apart
// at most, and few more than two, where SwiftShader and Mesa rasterize or filter a little
// differently.
TEST_P(PageState, ShowsTheDesktopCompanionsFrameForTheSameOptions)
{
    std::map<std::string, std::string> said = {{"difference-numbers", ""}};
    const PageReport report = opened(GetParam().query, {}, &said);
    ASSERT_TRUE(report.isShown("canvas"));
    EXPECT_FALSE(report.isShown("query-fault")) << report.text;
    EXPECT_EQ(queryOf(report.url), GetParam().query) << "the address the page keeps";
    const bool levels = GetParam().query.find("view=difference") != std::string::npos;
    EXPECT_EQ(report.isShown("difference-numbers"), levels);
    if (levels) {
        // The line beside the frame says the largest and mean of the levels that the frame's
        // blue channel holds.
        int largest = 0;
        double sum = 0;
        for (const Rgb pixel : report.frame.pixels) {
            largest = std::max<int>(largest, pixel.b);
            sum += pixel.b;
        }
        int saidLargest = -1;
        double saidMean = -1;
        const std::string &line = said["difference-numbers"];
        const size_t at = line.find("largest difference");
        ASSERT_NE(at, std::string::npos) << line;
        std::sscanf(line.c_str() + at, "largest difference %d levels, mean %lf", &saidLargest,
                    &saidMean);
        EXPECT_GT(largest, 0) << "no difference shown";
        EXPECT_EQ(saidLargest, largest) << line;
        EXPECT_NEAR(saidMean, sum / report.frame.pixels.size(), 0.006) << line;
    }

    copyShippedTextures(folder);
    ProgramWindow companion(folder.path(), ProgramOptions()
                                               .withCommand(companionCommand())
                                               .withWindowTitle(companionWindowTitle)
                                               .withArguments(GetParam().options)
                                               .withEnvironment({"GALLIUM_DRIVER=llvmpipe"}));
    ASSERT_TRUE(companion.windowAppeared());
    FinishedFrame finished;
    const Capture desktop = companion.frameWhen([&](const Capture &c) { return finished.take(c); });
    ASSERT_EQ(report.frame.width, desktop.width);
    ASSERT_EQ(report.frame.height, desktop.height);

    const FrameDifference difference =
        levels ? frameDifference(levelsApart(report.frame), levelsApart(desktop))
               : frameDifference(report.frame, desktop);
    const int pixels = static_cast<int>(difference.pixels);
    const int beyondTwo = static_cast<int>(difference.differingByMoreThan(2));
    std::cout << "Against the desktop companion's frame: " << describe(difference) << "; "
              << beyondTwo << " by more than 2 in 255\n";
    EXPECT_LE(beyondTwo, pixels * 3 / 100)
        << "more than 3 % of the pixels differ by more than 2: " << describe(difference);
    EXPECT_LT(difference.mean, 0.5) << describe(difference);
}

INSTANTIATE_TEST_SUITE_P(Page, PageState, testing::ValuesIn(states),
                         testing::PrintToStringParamName());

// What the page says beside the frame about the model it shows: the coordinate's formula first,
// then the function's; and lines to copy that are the shaders' own lines, the coordinate's
// function among them.
struct Model {
    const char *query;
    const char *formulaStart, *functionFormula, *copiedLine;
};

const Model models[] = {
    {"", "depth: c = ",
     "linear: f = clamp((end − c) / (end − start), 0, 1) = clamp((10 − c) / "
     "(10 − 0), 0, 1)",
     "float depthCoordinate()"},
    {"coordinate=distance&fog=exp", "distance: c = |z_e|",
     "exp: f = e^(−density · c) = e^(−0.2 · c)", "float distanceCoordinate()"},
    {"coordinate=path&fog=exp2&density=0.5", "path: c = |P − E|",
     "exp2: f = e^(−(density · c)²) = e^(−(0.5 · c)²)", "float pathBelowGround(vec3 p)"},
    {"coordinate=path-per-vertex&start=1&end=4", "path per vertex: ",
     "clamp((4 − c) / (4 − 1), 0, 1)", "cornerPath = pathBelowGround(position);"},
};

TEST_F(PageSettings, ShowsTheChosenModelsFormulasAndItsShaderLinesToCopy)
{
    const std::string shaders = fileContents(std::string(SHADER_SOURCES) + "/fog.vert") +
                                fileContents(std::string(SHADER_SOURCES) + "/fog.frag");
    for (const Model &model : models) {
        SCOPED_TRACE(std::string("?") + model.query);
        std::map<std::string, std::string> texts = {{"formula", ""}, {"copy-this", ""}};
        const PageReport report = opened(model.query, {}, &texts);
        EXPECT_TRUE(report.isShown("formula"));
        EXPECT_TRUE(report.isShown("copy-this"));
        EXPECT_EQ(texts["formula"].rfind(model.formulaStart, 0), 0u) << texts["formula"];
        EXPECT_NE(texts["formula"].find(model.functionFormula), std::string::npos)
            << texts["formula"];
        EXPECT_NE(texts["copy-this"].find(model.copiedLine), std::string::npos)
            << texts["copy-this"];
        int lines = 0;
        std::istringstream copied(texts["copy-this"]);
        for (std::string line; std::getline(copied, line);) {
            if (line.empty() || line.rfind("// fog.", 0) == 0)
                continue;
            ++lines;
            EXPECT_NE(shaders.find(line + "\n"), std::string::npos)
                << "not a line of the shaders: " << line;
        }
        EXPECT_GE(lines, 3) << texts["copy-this"];
    }
}

// A use of the controls: which control, the driver's input on it, and the address it leads to,
// as the test works it out from the control's order of choices or its step.
struct ControlUse {
    const char *name;
    std::vector<std::string> input;
    const char *query; // "" where the mouse decides the value
};

void PrintTo(const ControlUse &use, std::ostream *out)
{
    *out << use.name;
}

const ControlUse controlUses[] = {
    // depth, distance, path, path-per-vertex: two down from depth.
    {"CoordinateByKeys", {"--keys", "control-coordinate=ArrowDown,ArrowDown"}, "coordinate=path"},
    // single, split, difference; linear, exp, exp2.
    {"ViewAndFogByKeys",
     {"--keys", "control-view=ArrowDown", "--keys", "control-fog=End"},
     "fog=exp2&view=split"},
    // Steps of a degree from 10, and of half a unit from -32.
    {"TiltAndShiftByKeys",
     {"--keys", "control-tilt=ArrowRight,ArrowRight,ArrowRight", "--keys",
      "control-shift-z=ArrowLeft,ArrowLeft"},
     "tilt=13&shift=0,-3,-33"},
    {"TurnByMouse", {"--click", "control-turn=0.8"}, ""},
};

class PageControl : public PageSettings, public testing::WithParamInterface<ControlUse> {};

// Each change draws the frame that the address it writes shows when opened afresh, and the
// frame is no longer the default's.
TEST_P(PageControl, ChangesTheFrameAndWritesItIntoTheAddress)
{
    const PageReport used = opened("", GetParam().input);
    ASSERT_TRUE(used.isShown("canvas"));
    const std::string query = queryOf(used.url);
    if (*GetParam().query)
        EXPECT_EQ(query, GetParam().query);
    else
        EXPECT_EQ(query.rfind("turn=", 0), 0u) << used.url;
    EXPECT_FALSE(used.isShown("control-fault")) << used.text;

    size_t changes = 0;
    for (const auto &[name, milliseconds] : used.measures) {
        if (name != "input-to-frame")
            continue;
        ++changes;
        std::cout << "From an input event to its frame: " << milliseconds << " ms\n";
    }
    EXPECT_GE(changes, 1u) << "no change measured";

    const PageReport shared = opened(query);
    EXPECT_TRUE(sameFrame(used.frame, shared.frame)) << "against the page opened at ?" << query;
    const PageReport plain = opened("");
    EXPECT_FALSE(sameFrame(used.frame, plain.frame)) << "the controls left the default frame";
}

INSTANTIATE_TEST_SUITE_P(Page, PageControl, testing::ValuesIn(controlUses),
                         testing::PrintToStringParamName());

// The fog's start moved up to its end in steps of half a unit: the step onto the end is refused,
// said beside the controls, and the frame and the address stay at the step before it.
TEST_F(PageSettings, SaysWhyAChangeIsRefusedAndKeepsTheFrameBeforeIt)
{
    std::string keys = "control-start=ArrowRight";
    for (int step = 1; step < 20; ++step)
        keys += ",ArrowRight";
    std::map<std::string, std::string> fault = {{"control-fault", ""}};
    const PageReport used = opened("", {"--keys", keys}, &fault);
    ASSERT_TRUE(used.isShown("canvas"));
    EXPECT_TRUE(used.isShown("control-fault"));
    EXPECT_NE(fault["control-fault"].find("start=10 and end=10 are both 10"), std::string::npos)
        << fault["control-fault"];
    EXPECT_EQ(queryOf(used.url), "start=9.5");

    const PageReport before = opened("start=9.5");
    EXPECT_TRUE(sameFrame(used.frame, before.frame)) << "against the page at ?start=9.5";
}

// A change sets uniforms and draws the sixteen quads once: it uploads no picture or corner and
// compiles no shader. Right after the first frame, once, the page builds the program that takes
// every choice as a uniform (one fragment shader's source, compiled and linked) and draws with it
// once where nothing shows; the browser runs that before the counts at the mark are taken or
// after, and it is counted as the one or the other.
TEST_F(PageSettings, AChangeSetsUniformsAndDrawsOnceUploadingAndCompilingNothing)
{
    const std::vector<std::string> unchanged = {"texImage2D",   "texSubImage2D", "bufferData",
                                                "shaderSource", "compileShader", "linkProgram"};
    const std::vector<std::string> changed = {"uniform1i", "uniform1f", "uniform3f",
                                              "uniformMatrix4fv", "drawArrays"};
    std::string counted;
    for (const std::string &name : unchanged)
        counted += name + ",";
    for (const std::string &name : changed)
        counted += name + (name == changed.back() ? "" : ",");
    const PageReport report =
        opened("", {"--count-calls", counted, "--keys", "control-coordinate=ArrowDown", "--keys",
                    "control-view=ArrowDown", "--keys", "control-tilt=ArrowRight,ArrowRight",
                    "--keys", "control-fog=ArrowDown"});
    ASSERT_TRUE(report.isShown("canvas"));
    int changes = 0;
    for (const auto &measure : report.measures)
        changes += measure.first == "input-to-frame";
    EXPECT_EQ(changes, 5);

    for (const std::string &name : changed)
        ASSERT_EQ(report.calls.count(name), 1u) << name << " not counted";
    const auto &draws = report.calls.at("drawArrays");
    ASSERT_TRUE(draws.first == 16 || draws.first == 17) << "the first frame's draws: " << draws.first;
    const int preparedAfterTheMark = draws.first == 16 ? 1 : 0;
    const std::set<std::string> prepared = {"shaderSource", "compileShader", "linkProgram"};
    for (const std::string &name : unchanged) {
        ASSERT_EQ(report.calls.count(name), 1u) << name << " not counted";
        const int once = prepared.count(name) ? 1 : 0;
        // Two shaders' sources, compiled and linked into one program, by the first frame.
        if (once) {
            EXPECT_EQ(report.calls.at(name).first,
                      (name == "linkProgram" ? 1 : 2) + once * (1 - preparedAfterTheMark))
                << name;
        }
        EXPECT_EQ(report.calls.at(name).second,
                  report.calls.at(name).first + once * preparedAfterTheMark)
            << name;
    }
    EXPECT_EQ(draws.second - draws.first, 16 * changes + preparedAfterTheMark)
        << "sixteen draws for each change";
    EXPECT_GT(report.calls.at("uniform1i").second, report.calls.at("uniform1i").first);
}

// A bad value in the address: the page says which, and what it accepts, and shows the default
// for it, the other settings as asked.
struct BadQuery {
    const char *name, *query, *message, *sameAs;
};

void PrintTo(const BadQuery &bad, std::ostream *out)
{
    *out << bad.name;
}

const BadQuery badQueries[] = {
    {"UnknownFog", "fog=fast", "bad value in fog=fast: fog= takes linear, exp or exp2", ""},
    {"TiltNotANumber", "tilt=steep", "bad value in tilt=steep: tilt= takes a number", ""},
    {"ShiftOfTwoNumbers", "shift=1,2", "bad value in shift=1,2: shift= takes three numbers", ""},
    {"NegativeDensity", "fog=exp&density=-1", "density= takes a number, 0 or more", "fog=exp"},
    {"StartAtTheEnd", "start=10", "start=10 and end=10 (the default) are both 10", ""},
    // Two numbers of one float, named as the address gives them.
    {"TwoNumbersOfOneFloat",
     "end=16777217&start=16777216",
     "start=16777216 and end=16777217 are both 16777216",
     ""},
    // A NUL ends no value early.
    {"NumberWithANul", "tilt=5%00junk", "bad value in tilt=5\\x00junk: tilt= takes a number", ""},
    {"ChoiceWithANul",
     "coordinate=path%00x",
     "bad value in coordinate=path\\x00x: coordinate= takes depth",
     ""},
    {"UnknownName", "coordinate=path&colour=blue", "unknown option colour=blue", "coordinate=path"},
};

class PageBadQuery : public PageSettings, public testing::WithParamInterface<BadQuery> {};

TEST_P(PageBadQuery, SaysSoAndShowsTheDefaultForIt)
{
    std::map<std::string, std::string> faults = {{"query-faults", ""}};
    const PageReport report = opened(GetParam().query, {}, &faults);
    EXPECT_TRUE(report.exceptions.empty()) << report.exceptions.size() << " uncaught";
    EXPECT_EQ(report.mark, "first-frame");
    ASSERT_TRUE(report.isShown("canvas"));
    EXPECT_TRUE(report.isShown("query-fault"));
    EXPECT_NE(faults["query-faults"].find(GetParam().message), std::string::npos)
        << faults["query-faults"];

    const PageReport expected = opened(GetParam().sameAs);
    EXPECT_FALSE(expected.isShown("query-fault"));
    EXPECT_TRUE(sameFrame(report.frame, expected.frame))
        << "against the page at ?" << GetParam().sameAs;
}

INSTANTIATE_TEST_SUITE_P(Page, PageBadQuery, testing::ValuesIn(badQueries),
                         testing::PrintToStringParamName());

} // namespace
