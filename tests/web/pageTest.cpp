// The web page in a real browser: Debian's Chromium, headless, opens the one HTML file from the
// file system and draws it with its software WebGL2 (SwiftShader). The canvas as the browser
// shows it is compared, at points worked out from the camera, with the linear fog formula, as the
// desktop frame tests do, and pixel for pixel with the desktop shader companion's frame on the
// same pictures; and what the page says, in place of the canvas, where it cannot draw.
// tests/support/headlessChromium.mjs drives the browser.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/support/childProcess.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/web/pageInBrowser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace expected;

namespace {

const std::string &page = webPage;

// The driver's options that hand the page the pictures in folder in place of its own, or none
// where there are none.
std::vector<std::string> picturesFrom(const ScratchFolder &folder)
{
    std::vector<std::string> options;
    for (const char *name : {"floor.bmp", "wall.bmp"}) {
        if (std::filesystem::exists(folder.file(name)))
            options.insert(options.end(),
                           {"--picture", std::string(name) + "=" + folder.file(name)});
        else
            options.insert(options.end(), {"--no-picture", name});
    }
    return options;
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    ASSERT_TRUE(file.flush()) << "cannot write " << path;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += "\n  " + line;
    return text;
}

class WebPage : public WebPageTest {
  protected:
    ScratchFolder folder;
};

TEST_F(WebPage, IsOneFileUnderAMebibyteThatLoadsNothingElse)
{
    const auto size = std::filesystem::file_size(page);
    std::cout << "The page is " << size << " bytes\n";
    RecordProperty("pageBytes", std::to_string(size));
    EXPECT_LT(size, 1024u * 1024u);

    const std::string html = fileContents(page);
    // The WebAssembly comes as base64 (its first bytes, "\0asm", are "AGFzbQ"), and no script,
    // picture, style or module is fetched. The program's script names a .wasm file that it would
    // fetch, were the page not handing it the module: the browser's log, empty on loading, shows
    // that nothing was.
    EXPECT_NE(html.find("'AGFzbQ"), std::string::npos);
    for (const char *fetching : {"<script src", ".data\"", "<img", "<link rel=\"stylesheet",
                                 "<link rel=\"modulepreload", "<iframe"})
        EXPECT_EQ(html.find(fetching), std::string::npos) << "the page holds " << fetching;
}

// The elements that say why the page shows no frame, or what it could not read.
const char *const failureSentences[] = {"no-webgl2", "no-program", "shader-failure", "no-picture"};

std::string shownSentences(const PageReport &report)
{
    std::string shown;
    for (const char *id : failureSentences)
        if (report.isShown(id))
            shown += std::string(" ") + id;
    return shown;
}

TEST_F(WebPage, LoadsWithNothingInTheConsoleAndShowsTheCanvasAtFiveHundredPixelsSquare)
{
    const PageReport report = openPage(page);
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_TRUE(report.console.empty()) << "the console says:" << joined(report.console);
    EXPECT_TRUE(report.log.empty()) << "the browser's log says:" << joined(report.log);
    EXPECT_EQ(report.mark, "first-frame");
    EXPECT_TRUE(report.isShown("canvas"));
    EXPECT_EQ(shownSentences(report), "");
    EXPECT_EQ(report.frame.width, windowSide);
    EXPECT_EQ(report.frame.height, windowSide);
    EXPECT_NE(report.text.find("Volumetric fog"), std::string::npos) << report.text;
}

// A script that reads the canvas back after the frame (toDataURL) gets the frame the browser
// shows: the drawing buffer is kept once shown.
TEST_F(WebPage, GivesAScriptReadingTheCanvasBackTheFrameItShows)
{
    const PageReport report = openPage(page);
    ASSERT_TRUE(report.isShown("canvas"));
    EXPECT_TRUE(matchesPixelForPixel(report.readBack, report.frame));
}

// A browser that cannot decode base64 into bytes itself (Uint8Array.fromBase64) gets the page's
// program and pictures through its own decoding, and shows the same frame.
TEST_F(WebPage, ShowsTheSameFrameWhereTheBrowserHasNoBase64DecoderOfItsOwn)
{
    const PageReport withDecoder = openPage(page);
    const PageReport without = openPage(page, {"--without-base64-decoder"});
    EXPECT_TRUE(without.exceptions.empty()) << "uncaught:" << joined(without.exceptions);
    EXPECT_EQ(without.mark, "first-frame");
    EXPECT_EQ(shownSentences(without), "");
    ASSERT_TRUE(withDecoder.isShown("canvas"));
    ASSERT_TRUE(without.isShown("canvas"));
    EXPECT_TRUE(matchesPixelForPixel(without.frame, withDecoder.frame));
}

// Each listing is its shader file as the page compiles it: OpenGL ES 3.0's version line and
// float precision, then the file without the version line it may carry for the desktop. The page
// shows them once its frame is drawn, and also where it has none: without WebGL2, and beside a
// shader that did not compile (the listing is the page's own shader, not WebGL's stand-in).
TEST_F(WebPage, ShowsEachShaderFileWithTheWebVersionLine)
{
    const std::string broken = folder.file("broken.frag");
    writeFile(broken, "#version 300 es\nprecision highp float;\nout vec4 color;\n"
                      "void main() { color = undeclaredColour; }\n");
    const struct {
        const char *situation;
        std::vector<std::string> options;
        const char *mark;
    } situations[] = {
        {"with its frame", {}, "first-frame"},
        {"without WebGL2", {"--without-webgl"}, "no-frame"},
        {"with a shader that does not compile",
         {"--shader-source", "fragment=" + broken},
         "no-frame"},
    };
    const std::string webVersionLines = "#version 300 es\nprecision highp float;\n";
    for (const auto &situation : situations) {
        SCOPED_TRACE(situation.situation);
        std::map<std::string, std::string> listings = {{"vertex-shader", ""},
                                                       {"fragment-shader", ""}};
        const PageReport report = openPage(page, situation.options, &listings);
        EXPECT_EQ(report.mark, situation.mark);
        for (const auto &[id, file] :
             {std::pair<std::string, std::string>{"vertex-shader", "fog.vert"},
              {"fragment-shader", "fog.frag"}}) {
            SCOPED_TRACE(id);
            std::string source = fileContents(std::string(SHADER_SOURCES) + "/" + file);
            ASSERT_FALSE(source.empty()) << file;
            if (source.rfind("#version", 0) == 0)
                source.erase(0, source.find('\n') + 1);
            EXPECT_EQ(listings[id], webVersionLines + source);
        }
    }
}

// The smallest shaders, for a learner to copy, whole and as their files stand.
TEST_F(WebPage, ShowsTheSmallestShadersWholeAsTheirFilesStand)
{
    std::map<std::string, std::string> listings = {{"simple-vertex-shader", ""},
                                                   {"simple-fragment-shader", ""}};
    const PageReport report = openPage(page, {}, &listings);
    EXPECT_EQ(report.mark, "first-frame");
    for (const auto &[id, file] :
         {std::pair<std::string, std::string>{"simple-vertex-shader", "simpleFog.vert"},
          {"simple-fragment-shader", "simpleFog.frag"}}) {
        const std::string source = fileContents(std::string(SHADER_SOURCES) + "/" + file);
        ASSERT_EQ(source.rfind("#version 330 core\n", 0), 0u) << file;
        EXPECT_EQ(listings[id], source) << id;
    }
}

TEST_F(WebPage, SaysSoInPlaceOfTheCanvasAndThrowsNothingWithoutWebGL)
{
    const PageReport report = openPage(page, {"--without-webgl"});
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_TRUE(report.console.empty()) << "the console says:" << joined(report.console);
    EXPECT_EQ(report.mark, "no-frame");
    EXPECT_FALSE(report.isShown("canvas"));
    EXPECT_EQ(shownSentences(report), " no-webgl2");
    EXPECT_NE(report.text.find("This browser offers no WebGL2"), std::string::npos) << report.text;
}

// A copy of the page whose program (its WebAssembly's base64) ends halfway.
TEST_F(WebPage, SaysItsProgramCouldNotLoadAndThrowsNothingWhenItIsCutShort)
{
    std::string html = fileContents(page);
    const size_t start = html.find("'AGFzbQ");
    ASSERT_NE(start, std::string::npos) << "no WebAssembly in the page";
    const size_t end = html.find('\'', start + 1);
    ASSERT_NE(end, std::string::npos);
    html.erase(start + 1 + (end - start - 1) / 2, (end - start - 1) - (end - start - 1) / 2);
    const std::string cut = folder.file("cut-short.html");
    writeFile(cut, html);

    const PageReport report = openPage(cut);
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_EQ(report.mark, "no-frame");
    EXPECT_FALSE(report.isShown("canvas"));
    EXPECT_EQ(shownSentences(report), " no-program");
    EXPECT_NE(report.text.find("The page's program could not be loaded"), std::string::npos)
        << report.text;
}

// A fragment shader that does not compile, given to WebGL in place of the page's: the page says
// so in place of the canvas, with the driver's log, which names the error's line.
TEST_F(WebPage, SaysAShaderDidNotCompileWithTheDriversLogAndThrowsNothing)
{
    const std::string broken = folder.file("broken.frag");
    writeFile(broken, "#version 300 es\nprecision highp float;\nout vec4 color;\n"
                      "void main() { color = undeclaredColour; }\n");
    std::map<std::string, std::string> log = {{"shader-log", ""}};
    const PageReport report = openPage(page, {"--shader-source", "fragment=" + broken}, &log);
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_EQ(report.mark, "no-frame");
    EXPECT_FALSE(report.isShown("canvas"));
    EXPECT_EQ(shownSentences(report), " shader-failure");
    EXPECT_NE(report.text.find("A shader did not compile or link"), std::string::npos)
        << report.text;
    EXPECT_NE(log["shader-log"].find("fragment shader did not compile"), std::string::npos)
        << log["shader-log"];
    EXPECT_NE(log["shader-log"].find("undeclaredColour"), std::string::npos) << log["shader-log"];
}

// Without the wall's picture the page still draws its frame, the wall's quads white, and says
// which picture it could not read.
TEST_F(WebPage, SaysWhichPictureItCouldNotReadAndStillMarksTheFrame)
{
    const PageReport report = openPage(page, {"--no-picture", "wall.bmp"});
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_EQ(report.mark, "first-frame");
    EXPECT_TRUE(report.isShown("canvas"));
    EXPECT_EQ(shownSentences(report), " no-picture");
    EXPECT_NE(report.text.find("A picture could not be read"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("wall.bmp"), std::string::npos) << report.text;
    EXPECT_EQ(report.text.find("floor.bmp"), std::string::npos) << report.text;
}

// Without antialiasing, as the desktop frame has none, each pixel along the pit's rim shows the
// ground or the pit's side, never a blend of the two: on flat pictures, the floor's colour or the
// wall's, fogged by the little depth a pixel just below the rim sees.
TEST_F(WebPage, ShowsTheGroundOrThePitsSideAlongTheRimAndNoBlendOfThem)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const PageReport report = openPage(page, picturesFrom(folder));
    ASSERT_TRUE(report.isShown("canvas"));
    const auto oneSurface = [](Rgb shown) {
        if (near(shown, fixtureFloor))
            return true;
        for (double depth = 0; depth <= 2; depth += 0.05)
            if (near(shown, fogged(fixtureWall, depth)))
                return true;
        return false;
    };
    int checked = 0;
    for (const double side : {-5.0, 5.0}) {
        for (double z = 1; z <= 15; z += 0.25) {
            const Pixel rim = pixelShowing({side, 0, z});
            for (int column = rim.column - 1; column <= rim.column + 1; ++column) {
                const Rgb shown = report.frame.at(column, rim.row);
                ++checked;
                EXPECT_TRUE(oneSurface(shown)) << "pixel (" << column << ", " << rim.row
                                               << ") on the rim shows " << describe(shown);
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// On its own pictures, the page shows the frame of the desktop shader companion (on llvmpipe,
// given the same pictures). SwiftShader and Mesa rasterize and filter a little differently: most
// pixels differ by a level at most, and where a brick's edge or a quad's edge falls between two
// pixels, or the pit's sides squeeze many texels into one pixel, a pixel may show the texel beside
// the one the other shows. A picture placed, filtered or fogged differently, even by a pixel or a
// level all over, moves far more of them.
TEST_F(WebPage, ShowsTheDesktopShaderCompanionsFrameOnTheShippedPictures)
{
    const PageReport report = openPage(page);
    ASSERT_TRUE(report.isShown("canvas"));

    copyShippedTextures(folder);
    ProgramWindow companion(folder.path(), ProgramOptions()
                                               .withCommand(companionCommand())
                                               .withWindowTitle(companionWindowTitle)
                                               .withEnvironment({"GALLIUM_DRIVER=llvmpipe"}));
    ASSERT_TRUE(companion.windowAppeared());
    const Capture desktop = companion.foggedFrame();
    ASSERT_EQ(report.frame.width, desktop.width);
    ASSERT_EQ(report.frame.height, desktop.height);

    const FrameDifference difference = frameDifference(report.frame, desktop);
    const int pixels = static_cast<int>(difference.pixels);
    const int beyondTwo = static_cast<int>(difference.differingByMoreThan(2));
    std::cout << "Against the desktop companion's frame: " << describe(difference) << "; "
              << beyondTwo << " by more than 2 in 255\n";
    RecordProperty("differingPixels", static_cast<int>(difference.differing));
    RecordProperty("pixelsBeyondTwoLevels", beyondTwo);
    RecordProperty("largestDifference", difference.largest);
    EXPECT_LE(beyondTwo, pixels * 3 / 100)
        << "more than 3 % of the pixels differ by more than 2: " << describe(difference);
    EXPECT_LT(difference.mean, 0.5) << describe(difference);
}

class WebPageFrame : public WebPage, public testing::WithParamInterface<TextureSetting> {
  protected:
    void SetUp() override
    {
        WebPage::SetUp();
        if (IsSkipped())
            return;
        if (GetParam().writeFiles)
            writeFlatTextures(folder, GetParam().floor, GetParam().wall);
        const PageReport report = openPage(page, picturesFrom(folder));
        ASSERT_TRUE(report.isShown("canvas"));
        frame = report.frame;
        ASSERT_EQ(frame.width, windowSide);
        ASSERT_EQ(frame.height, windowSide);
    }

    Capture frame;
};

TEST_P(WebPageFrame, ShowsClearWallAndGroundAndAPitFoggedByDepth)
{
    for (const ScenePoint &probed : probedPoints)
        EXPECT_TRUE(showsItsSurfaceFogged(frame, probed.point, GetParam().floor, GetParam().wall))
            << probed.place;
    const Pixel floor = pixelShowing(pitFloorPoint);
    EXPECT_EQ(frame.at(floor.column, floor.row), fogColour);
}

TEST_P(WebPageFrame, FogDeepensSteadilyDownThePitBackSide)
{
    EXPECT_TRUE(fogDeepensSteadilyDownThePitBackSide(frame, GetParam().wall));
}

INSTANTIATE_TEST_SUITE_P(Page, WebPageFrame, testing::ValuesIn(textureSettings),
                         testing::PrintToStringParamName());

} // namespace
