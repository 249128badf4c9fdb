// The web page in a real browser: Debian's Chromium, headless, opens the one HTML file from the
// file system and draws it with its software WebGL2 (SwiftShader). The canvas as the browser
// shows it is compared, at points worked out from the camera, with the linear fog formula, as the
// desktop frame tests do, and pixel for pixel with the desktop shader companion's frame on the
// same pictures. tests/support/headlessChromium.mjs drives the browser.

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
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

using namespace expected;

namespace {

const std::string &page = webPage;

// The driver's options that give the page's file system the pictures in folder, or take its
// pictures away where there are none.
std::vector<std::string> picturesFrom(const ScratchFolder &folder)
{
    std::vector<std::string> options;
    for (const char *name : {"floor.bmp", "wall.bmp"}) {
        if (std::filesystem::exists(folder.file(name)))
            options.insert(options.end(),
                           {"--replace-file", std::string(name) + "=" + folder.file(name)});
        else
            options.insert(options.end(), {"--remove-file", name});
    }
    return options;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += "\n  " + line;
    return text;
}

class WebPage : public testing::Test {
  protected:
    void SetUp() override
    {
        const std::string reason = whyNoWebPage();
        if (!reason.empty())
            GTEST_SKIP() << reason;
    }

    ScratchFolder folder;
};

TEST_F(WebPage, IsOneFileUnderAMebibyteThatLoadsNothingElse)
{
    const auto size = std::filesystem::file_size(page);
    std::cout << "The page is " << size << " bytes\n";
    RecordProperty("pageBytes", std::to_string(size));
    EXPECT_LT(size, 1024u * 1024u);

    const std::string html = fileContents(page);
    // The WebAssembly comes as a data URL, and no script, picture or module is fetched.
    EXPECT_NE(html.find("data:application/octet-stream;base64,"), std::string::npos);
    for (const char *fetching : {"<script src", ".wasm\"", ".data\"", "<img", "<link"})
        EXPECT_EQ(html.find(fetching), std::string::npos) << "the page holds " << fetching;
}

TEST_F(WebPage, LoadsWithNothingInTheConsoleAndShowsTheCanvasAtFiveHundredPixelsSquare)
{
    const PageReport report = openPage(page);
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_TRUE(report.console.empty()) << "the console says:" << joined(report.console);
    EXPECT_TRUE(report.log.empty()) << "the browser's log says:" << joined(report.log);
    EXPECT_TRUE(report.canvasShown);
    EXPECT_FALSE(report.messageShown);
    EXPECT_EQ(report.frame.width, windowSide);
    EXPECT_EQ(report.frame.height, windowSide);
    // The page says what it shows and shows the shaders it compiles, with their version line.
    EXPECT_NE(report.text.find("Volumetric fog"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("#version 300 es precision highp float;"), std::string::npos)
        << report.text;
    EXPECT_NE(report.text.find("mix(fogColor, texel.rgb, f)"), std::string::npos) << report.text;
}

TEST_F(WebPage, SaysSoInPlaceOfTheCanvasAndThrowsNothingWithoutWebGL)
{
    const PageReport report = openPage(page, {"--without-webgl"});
    EXPECT_TRUE(report.exceptions.empty()) << "uncaught:" << joined(report.exceptions);
    EXPECT_TRUE(report.console.empty()) << "the console says:" << joined(report.console);
    EXPECT_FALSE(report.canvasShown);
    EXPECT_TRUE(report.messageShown);
    EXPECT_NE(report.text.find("This browser offers no WebGL2"), std::string::npos) << report.text;
}

// Without antialiasing, as the desktop frame has none, each pixel along the pit's rim shows the
// ground or the pit's side, never a blend of the two: on flat pictures, the floor's colour or the
// wall's, fogged by the little depth a pixel just below the rim sees.
TEST_F(WebPage, ShowsTheGroundOrThePitsSideAlongTheRimAndNoBlendOfThem)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const PageReport report = openPage(page, picturesFrom(folder));
    ASSERT_TRUE(report.canvasShown);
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
    ASSERT_TRUE(report.canvasShown);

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
        ASSERT_TRUE(report.canvasShown);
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
