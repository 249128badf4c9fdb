// The page drawn with WebGPU (?api=webgpu), from shaders/fog.wgsl, in a real browser: Debian's
// Chromium, headless, with WebGPU on SwiftShader's adapter (headlessChromium.mjs --webgpu). Its
// frame, as the page reads it back (fogPage.readFrame), is held to the WebGL2 frame of the same
// settings for every fog coordinate, function and view from several cameras, and on flat pictures
// to the tests' own ray cast; a change of a control writes the uniform buffer and draws, making
// nothing; the difference view says its own numbers; the page shows the WGSL it draws from and
// its lines to copy; and a browser without WebGPU gets one line saying so and the WebGL2 frame.

#include "tests/program/programTextures.h"
#include "tests/scene/fogModelOracle.h"
#include "tests/support/childProcess.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/web/pageInBrowser.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace expected;

namespace {

const std::string &page = webPage;

// A frame the page read back, and the API that it says drew it.
struct DrawnFrame {
    Capture frame;
    std::string api;
};

DrawnFrame readDrawnFrame(const std::string &path)
{
    return {readPpm(path), fileContents(path + ".api")};
}

// The page's frame at each query, in one browser with WebGPU turned on, opened with the driver's
// further options.
std::vector<DrawnFrame> framesAt(const std::vector<std::string> &queries,
                                 std::vector<std::string> options = {})
{
    const ScratchFolder scratch;
    options.push_back("--webgpu");
    for (size_t i = 0; i < queries.size(); ++i)
        options.insert(options.end(),
                       {"--frame-of", queries[i] + "=" + scratch.file(std::to_string(i) + ".ppm")});
    openPage(page, options);
    std::vector<DrawnFrame> frames;
    for (size_t i = 0; i < queries.size(); ++i)
        frames.push_back(readDrawnFrame(scratch.file(std::to_string(i) + ".ppm")));
    return frames;
}

// Why the page, asked for WebGPU in a browser with WebGPU turned on, draws with WebGL2 here, in
// its own line; "" where it draws with WebGPU. Asked once for all the tests of a run.
const std::string &whyNoWebGpu()
{
    static const std::string why = [] {
        std::map<std::string, std::string> line = {{"no-webgpu", ""}};
        const PageReport report = openPage(page, {"--webgpu", "--query", "api=webgpu"}, &line);
        return report.isShown("no-webgpu") ? line["no-webgpu"]
               : report.isShown("wgsl")    ? std::string()
                                           : "the page drew with neither API: " + report.text;
    }();
    return why;
}

// Every test of the WebGPU frame: skipped, saying why, where the browser gives the page no WebGPU
// adapter.
class PageWebGpu : public WebPageTest {
  protected:
    void SetUp() override
    {
        WebPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string &why = whyNoWebGpu();
        if (!why.empty())
            GTEST_SKIP() << "WebGPU does not draw the page here: " << why;
    }

    ScratchFolder folder;
};

// The difference view's frame as the levels apart that its blue channel holds.
Capture levelsApart(Capture frame)
{
    for (Rgb &pixel : frame.pixels)
        pixel = {pixel.b, pixel.b, pixel.b};
    return frame;
}

// At texel joints of the shipped pictures, where linear filtering weighs two texels, the two
// APIs' samplers may round the weights to a level apart the other way; a pixel more than a level
// apart is allowed in a thousand.
size_t texelJointAllowance(const Capture &frame)
{
    return frame.pixels.size() / 1000;
}

struct Camera {
    const char *name, *query;
};

void PrintTo(const Camera &camera, std::ostream *out)
{
    *out << camera.name;
}

const Camera cameras[] = {
    {"ProgramsCamera", ""},
    {"Turned", "turn=30"},
    // The back of the wall nearest: the depth test hides the pit and the ground behind it.
    {"FromBehindTheWall", "turn=180"},
    {"StraightDown", "tilt=90&shift=0,5,-15"},
    {"EyeInThePit", "tilt=-10&turn=20&shift=0,5,-14"},
    // Every ray to the ground runs level: the falloff's series.
    {"FromGroundHeight", "tilt=0&shift=0,0,-32"},
};

const char *const coordinates[] = {"depth", "distance", "path", "path-per-vertex", "falloff"};
const char *const functions[] = {"linear", "exp", "exp2"};
const char *const views[] = {"single", "split", "difference"};

class PageWebGpuCamera : public PageWebGpu, public testing::WithParamInterface<Camera> {};

// Each coordinate through each function, alone, beside the next coordinate and as their
// difference: the WebGPU frame and the WebGL2 frame of the same address, in one browser.
TEST_P(PageWebGpuCamera, DrawsEveryModelAndViewAsTheWebGl2FrameDoesWithinALevel)
{
    std::vector<std::string> states, queries;
    const int count = sizeof coordinates / sizeof coordinates[0];
    for (int c = 0; c < count; ++c)
        for (const char *function : functions)
            for (const char *view : views) {
                std::string state = std::string("coordinate=") + coordinates[c] +
                                    "&against=" + coordinates[(c + 1) % count] +
                                    "&fog=" + function +
                                    "&start=2&end=30&density=0.05&view=" + view;
                if (*GetParam().query)
                    state += std::string("&") + GetParam().query;
                states.push_back(state);
                queries.insert(queries.end(), {"api=webgpu&" + state, state});
            }
    const std::vector<DrawnFrame> frames = framesAt(queries);
    ASSERT_EQ(frames.size(), 2 * states.size());
    size_t largestBeyondALevel = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE("?" + states[i]);
        const DrawnFrame &webGpu = frames[2 * i], &webGl2 = frames[2 * i + 1];
        ASSERT_EQ(webGpu.api, "webgpu");
        ASSERT_EQ(webGl2.api, "webgl2");
        const bool levels = states[i].find("view=difference") != std::string::npos;
        const FrameDifference difference =
            levels ? frameDifference(levelsApart(webGpu.frame), levelsApart(webGl2.frame))
                   : frameDifference(webGpu.frame, webGl2.frame);
        ASSERT_TRUE(difference.sameSize) << describe(difference);
        const size_t beyondALevel = difference.differingByMoreThan(1);
        largestBeyondALevel = std::max(largestBeyondALevel, beyondALevel);
        EXPECT_LE(beyondALevel, texelJointAllowance(webGpu.frame)) << describe(difference);
    }
    std::cout << states.size() << " states; at most " << largestBeyondALevel
              << " pixels more than a level apart in one\n";
}

INSTANTIATE_TEST_SUITE_P(Page, PageWebGpuCamera, testing::ValuesIn(cameras),
                         testing::PrintToStringParamName());

const char *optionName(ModelCoordinate coordinate)
{
    return coordinates[static_cast<int>(coordinate)];
}

struct OraclePose {
    const char *name;
    CameraPose pose;
};

void PrintTo(const OraclePose &pose, std::ostream *out)
{
    *out << pose.name;
}

// The program's camera, straight down into the pit, from inside it, from the ground's height
// (where every ray to the ground runs level) and from behind the wall, whose back is nearest.
const OraclePose oraclePoses[] = {
    {"ProgramsCamera", CameraPose()},           {"StraightDown", {90, 0, {0, 5, -15}}},
    {"EyeInThePit", {-10, 20, {0, 5, -14}}},    {"EyeAtGroundHeight", {0, 0, {0, 0, -30}}},
    {"BehindTheWall", {40, 180, {0, -5, -38}}},
};

// The pose as the page's address gives it: "&tilt=...&turn=...&shift=...".
std::string queryOf(const CameraPose &pose)
{
    std::string query;
    for (const std::string &option : optionsOf(pose))
        query += "&" + option.substr(2);
    return query;
}

class PageWebGpuOracle : public PageWebGpu, public testing::WithParamInterface<OraclePose> {};

// On flat pictures, whose every texel is one colour, each pixel the ray cast can tell (away from
// edges) shows within a level the colour it works out, for each coordinate through each
// function: the nearest surface, fogged.
TEST_P(PageWebGpuOracle, ShowsEachPixelAsTheRayCastGivesItWithinALevel)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::vector<std::string> pictures = {"--picture", "floor.bmp=" + folder.file("floor.bmp"),
                                               "--picture", "wall.bmp=" + folder.file("wall.bmp")};
    std::vector<FogModel> models;
    std::vector<std::string> queries;
    for (const ModelCoordinate coordinate :
         {ModelCoordinate::depth, ModelCoordinate::distance, ModelCoordinate::path,
          ModelCoordinate::pathPerVertex, ModelCoordinate::falloff})
        for (const ModelFunction function :
             {ModelFunction::linear, ModelFunction::exp, ModelFunction::exp2}) {
            FogModel model;
            model.coordinate = coordinate;
            model.function = function;
            model.start = 2;
            model.end = 30;
            model.density = function == ModelFunction::exp ? 0.08 : 0.05;
            models.push_back(model);
            char numbers[128];
            std::snprintf(numbers, sizeof numbers, "&start=%g&end=%g&density=%g&falloff=%g",
                          model.start, model.end, model.density, model.falloff);
            queries.push_back(std::string("api=webgpu&coordinate=") + optionName(coordinate) +
                              "&fog=" + functions[static_cast<int>(function)] + numbers +
                              queryOf(GetParam().pose));
        }
    const std::vector<DrawnFrame> frames = framesAt(queries, pictures);
    for (size_t i = 0; i < models.size(); ++i) {
        SCOPED_TRACE("?" + queries[i]);
        ASSERT_EQ(frames[i].api, "webgpu");
        const Capture &frame = frames[i].frame;
        ASSERT_EQ(frame.width, windowSide);
        ASSERT_EQ(frame.height, windowSide);
        size_t told = 0, wrong = 0;
        std::string first;
        for (int row = 0; row < frame.height; ++row)
            for (int column = 0; column < frame.width; ++column) {
                const ExpectedPixel expected = expectedPixel(
                    GetParam().pose, models[i], {column, row}, fixtureFloor, fixtureWall);
                if (!expected.told)
                    continue;
                ++told;
                const Rgb shown = frame.at(column, row);
                if (!near(shown, expected.colour, 1) && wrong++ == 0)
                    first = "(" + std::to_string(column) + ", " + std::to_string(row) + ") shows " +
                            describe(shown) + " where the ray cast gives " +
                            describe(expected.colour);
            }
        EXPECT_GE(told, frame.pixels.size() * 9 / 10) << "too few pixels could be told";
        EXPECT_EQ(wrong, 0u) << wrong << " of " << told << " pixels differ; " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Page, PageWebGpuOracle, testing::ValuesIn(oraclePoses),
                         testing::PrintToStringParamName());

TEST_F(PageWebGpu, LoadsWithNothingInTheConsoleAndShowsItsFrameOnTheCanvas)
{
    const std::string read = folder.file("read.ppm");
    const PageReport report =
        openPage(page, {"--webgpu", "--query", "api=webgpu", "--read-frame", read});
    EXPECT_TRUE(report.exceptions.empty()) << report.exceptions.size() << " uncaught";
    EXPECT_TRUE(report.console.empty()) << report.console.size() << " console messages";
    EXPECT_EQ(report.mark, "first-frame");
    EXPECT_TRUE(report.isShown("wgsl"));
    EXPECT_FALSE(report.isShown("no-webgpu")) << report.text;
    EXPECT_NE(report.url.find("?api=webgpu"), std::string::npos) << report.url;
    // The canvas as the browser shows it is the frame the page drew and reads back.
    const DrawnFrame drawn = readDrawnFrame(read);
    EXPECT_EQ(drawn.api, "webgpu");
    ASSERT_TRUE(report.isShown("canvas"));
    EXPECT_TRUE(matchesPixelForPixel(report.frame, drawn.frame));
}

// Four changes by key: each writes the uniform buffer once and draws the sixteen quads once,
// and none makes a buffer, texture, sampler, shader, pipeline or bind group. The frame is then
// the one the address the page wrote shows when opened afresh.
TEST_F(PageWebGpu, AChangeWritesTheUniformBufferAndDrawsOnceMakingNothing)
{
    const std::vector<std::string> made = {
        "GPUDevice.createBuffer",         "GPUDevice.createTexture",
        "GPUDevice.createSampler",        "GPUDevice.createShaderModule",
        "GPUDevice.createRenderPipeline", "GPUDevice.createRenderPipelineAsync",
        "GPUDevice.createBindGroup",      "GPUDevice.createBindGroupLayout",
        "GPUDevice.createPipelineLayout", "GPUCanvasContext.configure"};
    const std::vector<std::string> perChange = {"GPUQueue.writeBuffer", "GPUQueue.submit"};
    std::string counted;
    for (const std::string &name : made)
        counted += name + ",";
    for (const std::string &name : perChange)
        counted += name + ",";
    counted += "GPURenderPassEncoder.drawIndexed";
    const std::string read = folder.file("read.ppm"), afresh = folder.file("afresh.ppm");
    // The address the keys lead to: the next coordinate, two degrees more tilt, the next
    // function.
    const std::string reached = "coordinate=distance&fog=exp&tilt=12&api=webgpu";
    const PageReport report =
        openPage(page, {"--webgpu", "--query", "api=webgpu", "--count-calls", counted, "--keys",
                        "control-coordinate=ArrowDown", "--keys",
                        "control-tilt=ArrowRight,ArrowRight", "--keys", "control-fog=ArrowDown",
                        "--read-frame", read, "--frame-of", reached + "=" + afresh});
    ASSERT_TRUE(report.isShown("canvas"));
    int changes = 0;
    for (const auto &measure : report.measures)
        changes += measure.first == "input-to-frame";
    EXPECT_EQ(changes, 4);
    for (const std::string &name : made) {
        ASSERT_EQ(report.calls.count(name), 1u) << name << " not counted";
        EXPECT_EQ(report.calls.at(name).second, report.calls.at(name).first) << name;
    }
    EXPECT_GT(report.calls.at("GPUDevice.createRenderPipelineAsync").first, 0)
        << "the count did not see the page's pipeline made";
    for (const std::string &name : perChange) {
        const auto &calls = report.calls.at(name);
        EXPECT_EQ(calls.second - calls.first, changes + (name == "GPUQueue.submit")) << name;
    }
    const auto &draws = report.calls.at("GPURenderPassEncoder.drawIndexed");
    EXPECT_EQ(draws.first, 16) << "the first frame's draws";
    EXPECT_EQ(draws.second - draws.first, 16 * changes);

    const size_t query = report.url.find('?');
    ASSERT_NE(query, std::string::npos) << report.url;
    EXPECT_EQ(report.url.substr(query + 1), reached);
    EXPECT_TRUE(matchesPixelForPixel(readDrawnFrame(read).frame, readDrawnFrame(afresh).frame))
        << "against the page opened at ?" << reached;
}

// The line beside the difference view says the largest and mean of the levels that WebGPU's own
// frame holds in its blue channel, in the words of the WebGL2 page.
// Where WebGPU fails once the program has started for it (here a canvas that gives no WebGPU
// context), the page says so in place of the frame, with the browser's words.
TEST_F(PageWebGpu, SaysSoInPlaceOfTheFrameWhereWebGpuFailsAfterItsDevice)
{
    std::map<std::string, std::string> texts = {{"webgpu-error", ""}};
    const PageReport report =
        openPage(page,
                 {"--webgpu", "--query", "api=webgpu", "--first-script",
                  "const given = HTMLCanvasElement.prototype.getContext;"
                  "HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {"
                  "  return kind === 'webgpu' ? null : given.call(this, kind, ...rest); };"},
                 &texts);
    EXPECT_EQ(report.mark, "no-frame");
    EXPECT_TRUE(report.isShown("webgpu-failure")) << report.text;
    EXPECT_FALSE(report.isShown("canvas"));
    EXPECT_FALSE(report.isShown("no-webgpu")) << "WebGL2 cannot draw once WebGPU has started";
    EXPECT_FALSE(texts["webgpu-error"].empty());
}

// A lost device is said in place of the frame, with the browser's reason, and the controls wait.
TEST_F(PageWebGpu, SaysSoInPlaceOfTheFrameWhereItsDeviceIsLost)
{
    std::map<std::string, std::string> texts = {{"device-lost-reason", ""}};
    const PageReport report =
        openPage(page,
                 {"--webgpu", "--query", "api=webgpu", "--evaluate",
                  "fogWebGpu.device.destroy(); new Promise((done) => setTimeout(done, 300))",
                  "--keys", "control-tilt=ArrowRight"},
                 &texts);
    EXPECT_FALSE(report.isShown("canvas"));
    EXPECT_TRUE(report.isShown("device-lost")) << report.text;
    EXPECT_FALSE(texts["device-lost-reason"].empty());
    EXPECT_EQ(report.url.find("tilt="), std::string::npos) << report.url;
}

TEST_F(PageWebGpu, SaysTheDifferenceViewsNumbersOfItsOwnFrame)
{
    const std::string state = "coordinate=path-per-vertex&against=path&view=difference&turn=25";
    const std::string read = folder.file("read.ppm");
    std::map<std::string, std::string> said = {{"difference-numbers", ""}};
    const PageReport report =
        openPage(page, {"--webgpu", "--query", "api=webgpu&" + state, "--read-frame", read}, &said);
    const DrawnFrame drawn = readDrawnFrame(read);
    ASSERT_EQ(drawn.api, "webgpu");
    EXPECT_TRUE(report.isShown("difference-numbers"));
    int largest = 0;
    double sum = 0;
    for (const Rgb pixel : drawn.frame.pixels) {
        largest = std::max<int>(largest, pixel.b);
        sum += pixel.b;
    }
    const std::string &line = said["difference-numbers"];
    EXPECT_EQ(line.rfind("path-per-vertex against path: largest difference ", 0), 0u) << line;
    int saidLargest = -1;
    double saidMean = -1;
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "path-per-vertex against path: largest difference %d "
                          "levels, mean %lf levels",
                          &saidLargest, &saidMean),
              2)
        << line;
    EXPECT_GT(largest, 0) << "no difference shown";
    EXPECT_EQ(saidLargest, largest) << line;
    EXPECT_NEAR(saidMean, sum / drawn.frame.pixels.size(), 0.006) << line;

    // The WebGL2 page's line for the same state, within its frame's level.
    std::map<std::string, std::string> webGl2Said = {{"difference-numbers", ""}};
    openPage(page, {"--query", state}, &webGl2Said);
    int webGl2Largest = -1;
    double webGl2Mean = -1;
    std::sscanf(webGl2Said["difference-numbers"].c_str(),
                "path-per-vertex against path: largest difference %d levels, mean %lf levels",
                &webGl2Largest, &webGl2Mean);
    EXPECT_NEAR(webGl2Largest, saidLargest, 1) << webGl2Said["difference-numbers"];
    EXPECT_NEAR(webGl2Mean, saidMean, 0.02) << webGl2Said["difference-numbers"];
}

// The WGSL listing is shaders/fog.wgsl as it stands, the file WebGPU compiles; the lines to
// copy are its own lines, each model's function among them, under the file's name.
TEST_F(PageWebGpu, ShowsItsWgslFileAndTheWgslLinesOfTheModelToCopy)
{
    const std::string wgsl = fileContents(std::string(SHADER_SOURCES) + "/fog.wgsl");
    ASSERT_FALSE(wgsl.empty());
    const struct {
        const char *query, *copiedLine;
    } models[] = {
        {"", "fn depthCoordinate(f: Fragment) -> f32 {"},
        {"coordinate=distance&fog=exp", "    return exp(-uniforms.fogDensity * c);"},
        {"coordinate=path&fog=exp2", "fn pathBelowGround(p: vec3f) -> f32 {"},
        {"coordinate=path-per-vertex", "    out.cornerPath = pathBelowGround(corner.position);"},
        {"coordinate=falloff", "fn falloffCoordinate(p: vec3f) -> f32 {"},
    };
    for (const auto &model : models) {
        SCOPED_TRACE(std::string("?") + model.query);
        std::map<std::string, std::string> texts = {{"copy-this", ""}, {"wgsl-shader", ""}};
        openPage(page,
                 {"--webgpu", "--query",
                  std::string("api=webgpu") + (*model.query ? "&" : "") + model.query},
                 &texts);
        EXPECT_EQ(texts["wgsl-shader"], wgsl);
        const std::string &copied = texts["copy-this"];
        EXPECT_EQ(copied.rfind("// fog.wgsl\n", 0), 0u) << copied;
        EXPECT_NE(copied.find(std::string(model.copiedLine) + "\n"), std::string::npos) << copied;
        EXPECT_NE(copied.find("fn fogged("), std::string::npos) << copied;
        int lines = 0;
        std::istringstream text(copied);
        for (std::string line; std::getline(text, line);) {
            if (line.empty() || line == "// fog.wgsl")
                continue;
            ++lines;
            EXPECT_NE(wgsl.find(line + "\n"), std::string::npos)
                << "not a line of fog.wgsl: " << line;
        }
        EXPECT_GE(lines, 6) << copied;
    }
}

// The README's WGSL is copied from the WGSL file that the paragraph above it names, as it stands:
// each block a run of that file's lines.
TEST(ReadmeWgsl, IsARunOfLinesOfTheWgslFileItsParagraphNames)
{
    const std::string source = std::string(SHADER_SOURCES) + "/..";
    std::istringstream readme(fileContents(source + "/README.md"));
    // The paragraph being read, and the one before the blank line above it.
    std::string paragraph, lastParagraph, block;
    int blocks = 0;
    bool inBlock = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock && line == "```wgsl";
            if (inBlock || block.empty())
                continue;
            ++blocks;
            // The .wgsl file the paragraph above names between backticks.
            const std::string &above = paragraph.empty() ? lastParagraph : paragraph;
            const size_t end = above.find(".wgsl`");
            ASSERT_NE(end, std::string::npos) << "no .wgsl file named above:\n" << block;
            const size_t start = above.rfind('`', end) + 1;
            const std::string named = above.substr(start, end + 5 - start);
            const std::string wgsl = fileContents(source + "/" + named);
            ASSERT_FALSE(wgsl.empty()) << named;
            EXPECT_NE(("\n" + wgsl).find("\n" + block), std::string::npos)
                << "not a run of the lines of " << named << ":\n"
                << block;
            block.clear();
        } else if (inBlock) {
            block += line + "\n";
        } else if (!line.empty()) {
            paragraph += " " + line;
        } else if (!paragraph.empty()) {
            lastParagraph = paragraph;
            paragraph.clear();
        }
    }
    EXPECT_GE(blocks, 1) << "the README shows no WGSL";
}

// Where the browser gives the page no WebGPU to draw with, the page says so in one line and
// draws the WebGL2 frame, the frame of the page that was not asked for WebGPU.
struct WithoutWebGpu {
    const char *name;
    std::vector<std::string> options;
    const char *why;
};

void PrintTo(const WithoutWebGpu &case_, std::ostream *out)
{
    *out << case_.name;
}

const WithoutWebGpu withoutWebGpu[] = {
    // WebGPU turned on, but no navigator.gpu, as in a browser that has no WebGPU.
    {"NoWebGpuApi", {"--webgpu", "--without-webgpu-api"}, "it has no WebGPU (navigator.gpu)"},
    // Headless Chromium without --enable-unsafe-webgpu has navigator.gpu and no adapter.
    {"NoAdapter", {}, "it gives the page no WebGPU adapter"},
};

class PageWithoutWebGpu : public WebPageTest, public testing::WithParamInterface<WithoutWebGpu> {
  protected:
    ScratchFolder folder;
};

TEST_P(PageWithoutWebGpu, SaysSoInOneLineAndDrawsWithWebGl2)
{
    std::vector<std::string> options = GetParam().options;
    const std::string read = folder.file("read.ppm"), plain = folder.file("plain.ppm");
    options.insert(options.end(), {"--query", "api=webgpu&coordinate=path", "--read-frame", read,
                                   "--frame-of", "coordinate=path=" + plain});
    std::map<std::string, std::string> line = {{"no-webgpu", ""}};
    const PageReport report = openPage(page, options, &line);
    EXPECT_TRUE(report.exceptions.empty()) << report.exceptions.size() << " uncaught";
    EXPECT_TRUE(report.console.empty()) << report.console.size() << " console messages";
    EXPECT_EQ(report.mark, "first-frame");
    ASSERT_TRUE(report.isShown("canvas"));
    EXPECT_TRUE(report.isShown("no-webgpu"));
    EXPECT_FALSE(report.isShown("wgsl"));
    // One sentence, in one paragraph, as the browser lays out its words.
    std::string said;
    std::istringstream words(line["no-webgpu"]);
    for (std::string word; words >> word;)
        said += (said.empty() ? "" : " ") + word;
    EXPECT_EQ(said.rfind("This browser cannot draw the fog with WebGPU here, so the page draws it "
                         "with WebGL2: ",
                         0),
              0u)
        << said;
    EXPECT_EQ(said.find(". "), std::string::npos) << said;
    EXPECT_EQ(said.substr(said.size() - std::string(GetParam().why).size() - 1),
              std::string(GetParam().why) + ".");
    const DrawnFrame drawn = readDrawnFrame(read);
    EXPECT_EQ(drawn.api, "webgl2");
    EXPECT_TRUE(matchesPixelForPixel(report.frame, drawn.frame)) << "the canvas as shown";
    EXPECT_TRUE(matchesPixelForPixel(drawn.frame, readDrawnFrame(plain).frame))
        << "against the page at ?coordinate=path";
}

INSTANTIATE_TEST_SUITE_P(Page, PageWithoutWebGpu, testing::ValuesIn(withoutWebGpu),
                         testing::PrintToStringParamName());

} // namespace
