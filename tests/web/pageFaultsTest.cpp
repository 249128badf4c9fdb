// What the page says about its frame and how it holds up, in a real browser: the split view's
// halves named above the frame, the difference view's legend, the eye beside the camera's
// controls and the controls that what is shown does not use greyed out; a lost WebGL context
// said in place of the frame and drawn again once it is back; the address after a burst of
// changes and after a reload of numbers that six digits would round; a percent-encoded address;
// and a slider dragged, which draws while it moves; and the difference view's numbers after each
// change, which are those of the frame then shown.

#include "tests/scene/fogModelOracle.h"
#include "tests/support/frameDifference.h"
#include "tests/web/pageInBrowser.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace expected;

namespace {

class PageSays : public WebPageTest {
  protected:
    PageReport opened(const std::string &query, std::vector<std::string> options = {},
                      std::map<std::string, std::string> *texts = nullptr)
    {
        if (!query.empty())
            options.insert(options.begin(), {"--query", query});
        return openPage(webPage, options, texts);
    }
};

std::string queryOf(const std::string &url)
{
    const size_t mark = url.find('?');
    return mark == std::string::npos ? "" : url.substr(mark + 1);
}

// Which controls can be used in each state: what the state shows uses them.
struct InUse {
    const char *name;
    std::string query;
    std::vector<std::string> enabled, disabled;
};

void PrintTo(const InUse &use, std::ostream *out)
{
    *out << use.name;
}

const InUse inUse[] = {
    {"LinearSingle",
     "",
     {"control-coordinate", "control-start", "control-end", "control-tilt", "control-shift-z"},
     {"control-against", "control-density", "control-falloff"}},
    {"ExpSplit",
     "fog=exp&view=split",
     {"control-against", "control-density"},
     {"control-start", "control-end", "control-falloff"}},
    {"FalloffExp2",
     "coordinate=falloff&fog=exp2",
     {"control-falloff", "control-density"},
     {"control-against", "control-start", "control-end"}},
    {"FalloffAgainstInTheDifference",
     "against=falloff&view=difference",
     {"control-falloff", "control-against", "control-start"},
     {"control-density"}},
};

class PageControls : public PageSays, public testing::WithParamInterface<InUse> {};

// A control is live exactly where the state shown uses it.
TEST_P(PageControls, AreGreyedOutWhereWhatIsShownDoesNotUseThem)
{
    std::map<std::string, std::string> states;
    for (const std::vector<std::string> *ids : {&GetParam().enabled, &GetParam().disabled})
        for (const std::string &id : *ids)
            states[id] = "";
    std::vector<std::string> options;
    std::string expression = "JSON.stringify({";
    for (const auto &[id, unused] : states)
        expression += "'" + id + "': document.getElementById('" + id + "').disabled,";
    expression += "})";
    // The states are read into an element of the page's, which the report then gives.
    options = {"--evaluate",
               "document.body.insertAdjacentHTML('beforeend', '<pre id=\"states\">' + " +
                   expression + " + '</pre>')"};
    std::map<std::string, std::string> texts = {{"states", ""}};
    const PageReport report = opened(GetParam().query, options, &texts);
    ASSERT_TRUE(report.isShown("canvas")) << report.text;
    for (const std::string &id : GetParam().enabled)
        EXPECT_NE(texts["states"].find("\"" + id + "\":false"), std::string::npos)
            << id << " in " << texts["states"];
    for (const std::string &id : GetParam().disabled)
        EXPECT_NE(texts["states"].find("\"" + id + "\":true"), std::string::npos)
            << id << " in " << texts["states"];
}

INSTANTIATE_TEST_SUITE_P(Page, PageControls, testing::ValuesIn(inUse),
                         testing::PrintToStringParamName());

// Above the split view's frame, which half is which; beside the difference view's, what its
// colours and numbers measure; beside the camera's controls, where the eye stands.
TEST_F(PageSays, WhichHalfIsWhichWhatTheDifferenceMeasuresAndWhereTheEyeIs)
{
    std::map<std::string, std::string> texts = {
        {"left-half", ""}, {"right-half", ""}, {"eye-position", ""}, {"difference-legend", ""}};
    const PageReport split =
        opened("coordinate=falloff&against=path&view=split&tilt=20", {}, &texts);
    ASSERT_TRUE(split.isShown("canvas"));
    EXPECT_TRUE(split.isShown("halves"));
    EXPECT_EQ(texts["left-half"], "left: falloff");
    EXPECT_EQ(texts["right-half"], "right: path");
    EXPECT_FALSE(split.isShown("difference-legend"));
    CameraPose pose;
    pose.tiltDegrees = 20;
    const Point eye = eyeOf(pose);
    float x, y, z;
    ASSERT_EQ(
        std::sscanf(texts["eye-position"].c_str(), "The eye stands at (%f, %f, %f)", &x, &y, &z), 3)
        << texts["eye-position"];
    EXPECT_NEAR(x, eye.x, 0.006);
    EXPECT_NEAR(y, eye.y, 0.006);
    EXPECT_NEAR(z, eye.z, 0.006);

    const PageReport difference = opened("against=path&view=difference", {}, &texts);
    EXPECT_FALSE(difference.isShown("halves"));
    EXPECT_TRUE(difference.isShown("difference-legend"));
    EXPECT_NE(texts["difference-legend"].find("not fog units"), std::string::npos);
    EXPECT_NE(texts["difference-legend"].find("28"), std::string::npos);
}

// A frame that is all fog says why above it, with a range that would show more; one that is not
// says nothing.
TEST_F(PageSays, WhyAFrameIsOneColour)
{
    std::map<std::string, std::string> texts = {{"one-colour", ""}};
    const PageReport allFog = opened("coordinate=distance", {}, &texts);
    EXPECT_TRUE(allFog.isShown("one-colour"));
    EXPECT_EQ(texts["one-colour"].rfind("All fog: every distance in view, from ", 0), 0u)
        << texts["one-colour"];
    EXPECT_NE(texts["one-colour"].find("is solid; start="), std::string::npos)
        << texts["one-colour"];
    const PageReport noFog = opened("start=60&end=70", {}, &texts);
    EXPECT_EQ(texts["one-colour"].rfind("No fog: every depth in view, from 0 to 10", 0), 0u)
        << texts["one-colour"];
    const PageReport plain = opened("");
    EXPECT_FALSE(plain.isShown("one-colour"));
}

// Lost, the context is said in place of the frame and the controls wait; given back, the page
// draws the same frame again and its controls work.
TEST_F(PageSays, ThatItsContextIsLostAndDrawsAgainOnceItIsBack)
{
    const std::string extension = "document.getElementById('canvas').getContext('webgl2')"
                                  ".getExtension('WEBGL_lose_context')";
    const std::string waitForIt = "new Promise((done) => setTimeout(() => done(true), 300))";
    const PageReport before = opened("coordinate=path&view=split");
    const PageReport lost =
        opened("coordinate=path&view=split",
               {"--evaluate", "window.fogLoss = " + extension + "; fogLoss.loseContext(); true",
                "--evaluate", waitForIt, "--keys", "control-tilt=ArrowRight"});
    EXPECT_FALSE(lost.isShown("canvas"));
    EXPECT_TRUE(lost.isShown("context-lost"));
    EXPECT_EQ(queryOf(lost.url), "coordinate=path&view=split") << "a control changed the address";

    const PageReport restored =
        opened("coordinate=path&view=split",
               {"--evaluate", "window.fogLoss = " + extension + "; fogLoss.loseContext(); true",
                "--evaluate", waitForIt, "--evaluate", "fogLoss.restoreContext(); true",
                "--evaluate", waitForIt});
    EXPECT_TRUE(restored.isShown("canvas")) << restored.text;
    EXPECT_FALSE(restored.isShown("context-lost"));
    EXPECT_TRUE(restored.exceptions.empty()) << restored.exceptions.front();
    const FrameDifference difference = frameDifference(restored.frame, before.frame);
    EXPECT_EQ(difference.differing, 0u) << describe(difference);

    // And the controls work after it, a number's and a choice's, which needs the general
    // program made again in the context given back; and a loss at once after the first frame,
    // before that program is in use, comes back as well.
    for (const char *lostAfter : {waitForIt.c_str(), "true"}) {
        SCOPED_TRACE(lostAfter);
        const PageReport used =
            opened("coordinate=path&view=split",
                   {"--evaluate", lostAfter, "--evaluate",
                    "window.fogLoss = " + extension + "; fogLoss.loseContext(); true", "--evaluate",
                    waitForIt, "--evaluate", "fogLoss.restoreContext(); true", "--evaluate",
                    waitForIt, "--keys", "control-tilt=ArrowRight", "--keys",
                    "control-view=ArrowDown", "--evaluate", waitForIt});
        EXPECT_EQ(queryOf(used.url), "coordinate=path&view=difference&tilt=11");
        EXPECT_TRUE(used.isShown("canvas"));
        EXPECT_FALSE(used.isShown("shader-failure")) << used.text;
        EXPECT_TRUE(used.exceptions.empty()) << used.exceptions.front();
        const PageReport afresh = opened("coordinate=path&view=difference&tilt=11");
        const FrameDifference apart = frameDifference(used.frame, afresh.frame);
        EXPECT_EQ(apart.differing, 0u) << describe(apart);
    }
}

// A burst of several hundred changes, more than the browser follows with history.replaceState,
// still leaves the address at the view once the changes stop.
TEST_F(PageSays, ItsViewInTheAddressOnceABurstOfChangesStops)
{
    auto presses = [](const char *key, int count) {
        std::string keys;
        for (int i = 0; i < count; ++i)
            keys += std::string(i ? "," : "") + key;
        return keys;
    };
    // From 0 up to 180, where the slider ends, down to -180 and up to 30: 750 changes.
    const PageReport report =
        opened("", {"--keys", "control-turn=" + presses("ArrowRight", 200), "--keys",
                    "control-turn=" + presses("ArrowLeft", 360), "--keys",
                    "control-turn=" + presses("ArrowRight", 210), "--evaluate",
                    "new Promise((done) => setTimeout(() => done(true), 1000))"});
    EXPECT_EQ(queryOf(report.url), "turn=30");
}

// What the page keeps of its frames stays bounded however many it draws: the difference view
// prints a line a frame.
TEST_F(PageSays, ALimitedNumberOfLinesAfterManyChanges)
{
    std::string keys;
    for (int i = 0; i < 80; ++i)
        keys += std::string(i ? "," : "") + "ArrowRight,ArrowLeft";
    std::map<std::string, std::string> texts = {{"kept", ""}};
    const PageReport report =
        opened("view=difference&against=path",
               {"--keys", "control-turn=" + keys, "--keys", "control-turn=" + keys, "--keys",
                "control-turn=" + keys, "--evaluate",
                "document.body.insertAdjacentHTML('beforeend', '<pre id=\"kept\">' + "
                "fogPage.printed.length + ' ' + "
                "performance.getEntriesByName('input-to-frame').length + '</pre>')"},
               &texts);
    int lines = -1, measures = -1;
    ASSERT_EQ(std::sscanf(texts["kept"].c_str(), "%d %d", &lines, &measures), 2) << texts["kept"];
    // 480 changes, each a frame and its line.
    EXPECT_LE(lines, 200);
    EXPECT_GT(lines, 0);
    EXPECT_LE(measures, 1000);
    EXPECT_GT(measures, 0);
}

// Numbers that six digits would round, and a percent-encoded address, are taken as given and
// written back the same.
TEST_F(PageSays, EveryNumberOfItsAddressBackAsItWasGiven)
{
    for (const char *query : {"start=1&end=1.000001", "density=0.1234567&fog=exp",
                              "tilt=12.34567&shift=0.1,-3,-31.99999"}) {
        const PageReport report = opened(query);
        EXPECT_FALSE(report.isShown("query-fault")) << query << ": " << report.text;
        std::string expected = query;
        if (expected == "density=0.1234567&fog=exp")
            expected = "fog=exp&density=0.1234567"; // in the order of the settings
        EXPECT_EQ(queryOf(report.url), expected);
    }
    const PageReport encoded = opened("coordinate=path&shift=0%2C10%2C-25&tilt=90");
    EXPECT_FALSE(encoded.isShown("query-fault")) << encoded.text;
    EXPECT_EQ(queryOf(encoded.url), "coordinate=path&tilt=90&shift=0,10,-25");
}

// A slider dragged draws a frame for each value it passes, not only where it is let go.
TEST_F(PageSays, AFrameForEachValueASliderIsDraggedThrough)
{
    const PageReport report =
        opened("", {"--count-calls", "drawArrays", "--drag", "control-tilt=0.5:0.9:24"});
    const auto calls = report.calls.at("drawArrays");
    const int frames = (calls.second - calls.first) / 16;
    // From 0 to 72 degrees in 24 moves, each of three degrees or so.
    EXPECT_GE(frames, 20) << "frames drawn while dragging";
    EXPECT_EQ(queryOf(report.url).rfind("tilt=", 0), 0u) << report.url;
}

// After each change of a control, the difference view's line names the coordinates the controls
// then show and says the largest and mean of the levels that the new frame's blue channel holds,
// not an earlier frame's.
TEST_F(PageSays, TheDifferenceOfTheFrameShownAfterEachChange)
{
    // Each step the one before and one more change: the coordinate, the other coordinate, then
    // the fog's end.
    const std::vector<std::string> changes = {"control-coordinate=ArrowDown",
                                              "control-against=ArrowDown",
                                              "control-end=ArrowRight,ArrowRight"};
    const char *names[] = {"distance against path", "distance against path-per-vertex",
                           "distance against path-per-vertex"};
    for (size_t step = 0; step < changes.size(); ++step) {
        std::vector<std::string> options;
        for (size_t i = 0; i <= step; ++i)
            options.insert(options.end(), {"--keys", changes[i]});
        SCOPED_TRACE(changes[step]);
        std::map<std::string, std::string> texts = {{"difference-numbers", ""}};
        const PageReport report = opened("against=path&view=difference", options, &texts);
        ASSERT_TRUE(report.isShown("canvas")) << report.text;
        ASSERT_TRUE(report.isShown("difference-numbers"));
        int largest = 0;
        double sum = 0;
        for (const Rgb pixel : report.frame.pixels) {
            largest = std::max<int>(largest, pixel.b);
            sum += pixel.b;
        }
        const std::string &line = texts["difference-numbers"];
        const std::string named = std::string(names[step]) + ": largest difference ";
        EXPECT_EQ(line.rfind(named, 0), 0u) << line;
        int saidLargest = -1;
        double saidMean = -1;
        EXPECT_EQ(std::sscanf(line.c_str() + std::min(named.size(), line.size()),
                              "%d levels, mean %lf levels", &saidLargest, &saidMean),
                  2)
            << line;
        EXPECT_GT(largest, 0);
        EXPECT_EQ(saidLargest, largest) << line;
        EXPECT_NEAR(saidMean, sum / report.frame.pixels.size(), 0.006) << line;
    }
}

} // namespace
