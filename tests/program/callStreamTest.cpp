// The OpenGL calls of a real run, recorded by apitrace and held against what the scene is: the
// set-up that no frame can show (the texture environment, the lens, the fog and its source), the
// camera of each frame, and the quads that tile the wall, the ground and the pit, each bound
// to the picture of its surface and carrying its depth below ground as fog coordinate, drawn in
// the order of the program's table.

#include "texture/textureFile.h"

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/program/tracedRun.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/sceneShape.h"
#include "tests/scene/tableQuads.h"
#include "tests/support/apitraceDump.h"
#include "tests/support/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>

using namespace expected;

namespace {

// The program's own calls before its first frame: those of the window system, the toolkit's
// viewport and buffer choice, and the probe's question for the extension string left out.
std::vector<Call> setUpCalls(const std::vector<Call> &calls)
{
    static const std::set<std::string> notTheProgram = {"glViewport", "glScissor", "glDrawBuffer",
                                                        "glReadBuffer", "glGetString"};
    std::vector<Call> setUp;
    for (const Call &call : calls) {
        if (call.name == "glClear")
            break;
        if (call.name.rfind("glX", 0) != 0 && !notTheProgram.count(call.name))
            setUp.push_back(call);
    }
    return setUp;
}

// The texture names the set-up generated, in their order.
std::vector<std::string> generatedTextures(const std::vector<Call> &calls)
{
    for (const Call &call : calls) {
        if (call.name != "glGenTextures")
            continue;
        if (const std::vector<std::string> names = wholeNumbers(call.text("textures"));
            names.size() == 2)
            return {names[0], names[1]};
    }
    ADD_FAILURE() << "no glGenTextures of two names";
    return {"", ""};
}

// The clear of both buffers and the camera, with the values the camera helper places pixels by.
// Called from several tests, each under a SCOPED_TRACE, so that a failure names its caller.
void expectClearAndCamera(const std::vector<Call> &frame)
{
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(flags(frame[0].arguments.at("mask")),
              (std::set<std::string>{"GL_COLOR_BUFFER_BIT", "GL_DEPTH_BUFFER_BIT"}));
    EXPECT_EQ(frame[1].name, "glLoadIdentity");
    const Call &translate = frame[2], &rotate = frame[3];
    ASSERT_EQ(translate.name, "glTranslatef");
    EXPECT_EQ(translate.number("x"), cameraShift.x);
    EXPECT_EQ(translate.number("y"), cameraShift.y);
    EXPECT_EQ(translate.number("z"), cameraShift.z);
    ASSERT_EQ(rotate.name, "glRotatef");
    EXPECT_EQ(rotate.number("angle"), cameraTiltDegrees);
    EXPECT_EQ(rotate.number("x"), 1);
    EXPECT_EQ(rotate.number("y"), 0);
    EXPECT_EQ(rotate.number("z"), 0);
}

const std::vector<std::string> cameraCalls = {"glClear", "glLoadIdentity", "glTranslatef",
                                              "glRotatef"};

// The set-up is the same with the extension and without it, but for its last call: only where
// the extension is there is fog told to take the coordinates that the vertices carry.
struct SetUpRun {
    const char *name;
    std::vector<std::string> environment;
    bool fogFromFogCoordinates;
};

void PrintTo(const SetUpRun &run, std::ostream *out)
{
    *out << run.name;
}

const SetUpRun setUpRuns[] = {
    {"WithTheExtension", {}, true},
    {"WithoutTheExtension", {mesaWithoutFogCoord}, false},
};

class SetUpCalls : public testing::TestWithParam<SetUpRun> {};

TEST_P(SetUpCalls, GiveTheLensTheTwoPicturesTextureReplaceAndFogFromFogCoordinatesWhereSupported)
{
    std::vector<Call> all;
    ASSERT_NO_FATAL_FAILURE(traceRun(GetParam().environment, all));
    const std::vector<Call> setUp = setUpCalls(all);
    const std::vector<std::string> texture = generatedTextures(all);

    std::vector<std::pair<std::string, Arguments>> expected = {
        {"glClearColor", {{"red", "0"}, {"green", "0"}, {"blue", "0"}, {"alpha", "0"}}},
        {"glMatrixMode", {{"mode", "GL_PROJECTION"}}},
        {"glLoadIdentity", {}},
        {"glMultMatrixd", {}}, // the lens, checked below
        {"glMatrixMode", {{"mode", "GL_MODELVIEW"}}},
        {"glLoadIdentity", {}},
        {"glGenTextures", {{"n", "2"}}},
    };
    // The floor's picture goes to the first name, the wall's to the second, each repeating and
    // linearly filtered, without mipmaps.
    const char *pictures[2] = {"floor", "wall"};
    for (int slot = 0; slot < 2; ++slot) {
        expected.push_back(
            {"glBindTexture", {{"target", "GL_TEXTURE_2D"}, {"texture", texture[slot]}}});
        for (const char *wrap : {"GL_TEXTURE_WRAP_S", "GL_TEXTURE_WRAP_T"})
            expected.push_back(
                {"glTexParameteri",
                 {{"target", "GL_TEXTURE_2D"}, {"pname", wrap}, {"param", "GL_REPEAT"}}});
        for (const char *filter : {"GL_TEXTURE_MAG_FILTER", "GL_TEXTURE_MIN_FILTER"})
            expected.push_back(
                {"glTexParameteri",
                 {{"target", "GL_TEXTURE_2D"}, {"pname", filter}, {"param", "GL_LINEAR"}}});
        expected.push_back({"glTexImage2D",
                            {{"target", "GL_TEXTURE_2D"},
                             {"level", "0"},
                             {"internalformat", "GL_RGB"},
                             {"width", std::to_string(textureSize)},
                             {"height", std::to_string(textureSize)},
                             {"border", "0"},
                             {"format", "GL_RGB"},
                             {"type", "GL_UNSIGNED_BYTE"},
                             {"pixels", pictures[slot]}}});
    }
    // The texel replaces the fragment's colour, and fog follows each vertex's coordinate: clear
    // at ground level, solid at the pit's floor ten units down. Without the extension, fog keeps
    // the distance from the eye as its coordinate.
    expected.insert(expected.end(),
                    {
                        {"glEnable", {{"cap", "GL_TEXTURE_2D"}}},
                        {"glTexEnvf",
                         {{"target", "GL_TEXTURE_ENV"},
                          {"pname", "GL_TEXTURE_ENV_MODE"},
                          {"param", "GL_REPLACE"}}},
                        {"glEnable", {{"cap", "GL_FOG"}}},
                        {"glFogi", {{"pname", "GL_FOG_MODE"}, {"param", "GL_LINEAR"}}},
                        {"glFogfv", {{"pname", "GL_FOG_COLOR"}}}, // checked below
                        {"glFogf", {{"pname", "GL_FOG_START"}, {"param", "0"}}},
                        {"glFogf", {{"pname", "GL_FOG_END"}, {"param", "10"}}},
                    });
    if (GetParam().fogFromFogCoordinates)
        // The program sends GL_FOG_COORDINATE_SOURCE_EXT and GL_FOG_COORDINATE_EXT; OpenGL 1.5
        // gave the same values the names GL_FOG_COORD_SRC and GL_FOG_COORD, by which apitrace
        // prints them.
        expected.push_back({"glFogi", {{"pname", "GL_FOG_COORD_SRC"}, {"param", "GL_FOG_COORD"}}});

    std::vector<std::string> expectedNames;
    for (const auto &call : expected)
        expectedNames.push_back(call.first);
    ASSERT_EQ(namesOf(setUp), expectedNames);
    for (size_t i = 0; i < expected.size(); ++i)
        for (const auto &[argument, value] : expected[i].second)
            EXPECT_EQ(setUp[i].text(argument), value)
                << "argument " << argument << " of call " << i << ", " << setUp[i].name;

    // A lens of lensFieldOfViewDegrees on a square window, seeing from lensNear to lensFar, as
    // gluPerspective makes it.
    const Matrix lens = lensMatrix();
    const auto at = [&expectedNames](const char *name) {
        return std::find(expectedNames.begin(), expectedNames.end(), name) - expectedNames.begin();
    };
    const std::vector<double> matrix = numbers(setUp[at("glMultMatrixd")].text("m"));
    ASSERT_EQ(matrix.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matrix[i], lens[i], 1e-9) << "projection entry " << i;

    const std::vector<double> colour = numbers(setUp[at("glFogfv")].text("params"));
    const double fog[4] = {fogColour.r / 255.0, fogColour.g / 255.0, fogColour.b / 255.0, 1};
    ASSERT_EQ(colour.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(colour[i], fog[i], 1e-6) << "fog colour component " << i;
}

INSTANTIATE_TEST_SUITE_P(CallStream, SetUpCalls, testing::ValuesIn(setUpRuns),
                         testing::PrintToStringParamName());

TEST(CallStream, FrameClearsPlacesTheCameraAndDrawsTheSceneWithDepthAsFogCoordinate)
{
    std::vector<Call> all;
    ASSERT_NO_FATAL_FAILURE(traceRun({}, all));
    const std::vector<Call> frame = firstFrame(all);

    size_t squares = 0;
    for (const Surface &surface : sceneSurfaces)
        squares += squareCentres(surface).size();
    std::vector<std::string> expectedNames = cameraCalls;
    for (size_t quad = 0; quad < squares; ++quad) {
        expectedNames.insert(expectedNames.end(), {"glBindTexture", "glBegin"});
        for (int c = 0; c < 4; ++c)
            expectedNames.insert(expectedNames.end(),
                                 {"glFogCoordfEXT", "glTexCoord2f", "glVertex3f"});
        expectedNames.push_back("glEnd");
    }
    expectedNames.push_back("glFlush");
    ASSERT_EQ(namesOf(frame), expectedNames);
    {
        SCOPED_TRACE("the clear and camera of this frame");
        expectClearAndCamera(frame);
    }

    std::vector<Quad> quads;
    std::vector<std::array<TexCoord, 4>> texCoords;
    std::vector<std::string> boundPicture;
    const std::map<std::string, std::string> pictures = pictureOfTexture(all);
    // A quad's calls: its texture bound, glBegin, three calls per corner and glEnd.
    const size_t callsPerQuad = 2 + 3 * 4 + 1;
    for (size_t at = cameraCalls.size(); frame[at].name == "glBindTexture"; at += callsPerQuad) {
        const std::string quad = "quad " + std::to_string(quads.size());
        EXPECT_EQ(frame[at].arguments.at("target"), "GL_TEXTURE_2D") << quad;
        const auto picture = pictures.find(frame[at].arguments.at("texture"));
        boundPicture.push_back(picture == pictures.end() ? "none" : picture->second);
        EXPECT_EQ(frame[at + 1].arguments.at("mode"), "GL_QUADS") << quad;
        Quad drawn;
        std::array<TexCoord, 4> given;
        for (int c = 0; c < 4; ++c) {
            const Call &fog = frame[at + 2 + 3 * c], &texCoord = frame[at + 3 + 3 * c],
                       &vertex = frame[at + 4 + 3 * c];
            drawn.corners[c] = {vertex.number("x"), vertex.number("y"), vertex.number("z")};
            given[c] = {texCoord.number("s"), texCoord.number("t")};
            // Every vertex's fog coordinate is its depth below ground, and only the pit has any.
            const double depthBelowGround = vertex.number("y") < 0 ? -vertex.number("y") : 0.0;
            EXPECT_EQ(fog.number("coord"), depthBelowGround) << quad << ", corner " << c;
        }
        quads.push_back(drawn);
        texCoords.push_back(given);
    }

    EXPECT_TRUE(eachLiesOnASurface(quads));
    EXPECT_TRUE(eachLiesInItsSurfacesPlane(quads));
    EXPECT_TRUE(eachRunsCounterClockwiseFromTheEye(quads));
    EXPECT_TRUE(eachCornerHasTheTexCoordsOfTheSceneOrder(texCoords));
    EXPECT_TRUE(eachCornerIsWhereItsTexCoordsPutIt(quads, texCoords));
    EXPECT_TRUE(everySquareIsCoveredOnce(quads));
    // With depth testing off, the order of drawing is the order of painting, which the scene
    // table test holds against the scene.
    EXPECT_TRUE(areTheSameInTheSameOrder(quads, tableQuads()));
    for (size_t q = 0; q < quads.size(); ++q) {
        if (const Surface *surface = surfaceUnder(quads[q])) {
            EXPECT_EQ(boundPicture[q], surface->picture == Picture::floor ? "floor" : "wall")
                << "the texture bound for quad " << q << " on the " << surface->name;
        }
    }
}

TEST(CallStream, WithoutTheExtensionAFrameOnlyClearsPlacesTheCameraAndFlushes)
{
    std::vector<Call> all;
    ASSERT_NO_FATAL_FAILURE(traceRun({mesaWithoutFogCoord}, all));
    const std::vector<Call> frame = firstFrame(all);

    std::vector<std::string> expectedNames = cameraCalls;
    expectedNames.push_back("glFlush");
    ASSERT_EQ(namesOf(frame), expectedNames);
    {
        SCOPED_TRACE("the clear and camera of this frame");
        expectClearAndCamera(frame);
    }
}

} // namespace
