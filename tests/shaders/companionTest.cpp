// The shader companion beside the fixed-function program: the same frame on the same pictures,
// pixel for pixel, on both of Mesa's drivers; a driver without OpenGL 3.3, and shaders the driver
// rejects, each told in words with a failing status; and the calls of a run, where everything is
// built once and a frame only clears, places the camera and draws the table's corners.

#include "tests/program/mesaDrivers.h"
#include "tests/program/programTest.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/program/tracedRun.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneShape.h"
#include "tests/scene/tableQuads.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <tuple>

using namespace expected;

namespace {

ProgramOptions companion()
{
    return ProgramOptions().withCommand(companionCommand()).withWindowTitle(companionWindowTitle);
}

struct PictureSet {
    const char *name;
    void (*write)(const ScratchFolder &folder);
};

void PrintTo(const PictureSet &pictures, std::ostream *out)
{
    *out << pictures.name;
}

// The shipped pictures and the position-coded ones show every texel; the flat ones and none at
// all show the fog alone.
const PictureSet pictureSets[] = {
    {"ShippedPictures", copyShippedTextures},
    {"PositionCodedTextures", writePositionCodedTextures},
    {"FlatColouredTextures",
     [](const ScratchFolder &folder) { writeFlatTextures(folder, fixtureFloor, fixtureWall); }},
    {"NoTextureFiles", [](const ScratchFolder &) {}},
};

// The fogged frame of one program, started on the pictures in folder.
Capture foggedFrameOf(const ScratchFolder &folder, const ProgramOptions &options)
{
    ProgramWindow program(folder.path(), options);
    EXPECT_TRUE(program.windowAppeared());
    if (program.window == noWindow)
        return {};
    return program.foggedFrame();
}

class SameFrame : public testing::TestWithParam<std::tuple<std::string, PictureSet>> {};

TEST_P(SameFrame, AsTheFixedFunctionProgramWithinOneLevelAtEveryPixel)
{
    const std::vector<std::string> environment = choosingDriver(std::get<0>(GetParam()));
    ASSERT_FALSE(HasFailure());
    ScratchFolder folder;
    std::get<1>(GetParam()).write(folder);

    const Capture fixedFunction =
        foggedFrameOf(folder, ProgramOptions().withEnvironment(environment));
    const Capture shaders = foggedFrameOf(folder, companion().withEnvironment(environment));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(fixedFunction.width, windowSide);
    ASSERT_EQ(fixedFunction.height, windowSide);
    ASSERT_EQ(shaders.width, fixedFunction.width);
    ASSERT_EQ(shaders.height, fixedFunction.height);

    std::printf("%s\n", describe(frameDifference(shaders, fixedFunction)).c_str());
    EXPECT_TRUE(matchesWithin(shaders, fixedFunction, 1))
        << "against the fixed-function program's frame";
}

INSTANTIATE_TEST_SUITE_P(Companion, SameFrame,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::ValuesIn(pictureSets)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

using CompanionWindow = ProgramTest;

TEST_F(CompanionWindow, OpensAtItsPlaceAndSizeWithASingleBufferAndADepthBuffer)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ASSERT_NO_FATAL_FAILURE(start(companion()));
    ASSERT_NO_FATAL_FAILURE(takeFoggedFrame());

    EXPECT_TRUE(program->standsAtItsOpeningPlaceAndSize());

    // The flush at the end of each frame puts the one buffer on screen; depth testing is off, so
    // no picture would show a missing depth buffer.
    const WindowId drawnWindow = program->drawnWindow();
    ASSERT_NE(drawnWindow, noWindow) << "no window that OpenGL draws into";
    const WindowBuffers buffers = program->windowSystem.buffers(drawnWindow);
    EXPECT_FALSE(buffers.doubleBuffered);
    EXPECT_GT(buffers.depthBits, 0);
}

const std::string missingLine = "OpenGL 3.3 core profile not found, you may need a newer driver!";

// Mesa can be told to offer no more than an older version; a 3.3 core context is then refused.
class WithoutOpenGL33 : public testing::TestWithParam<std::string> {};

TEST_P(WithoutOpenGL33, PrintsOneLineAndEndsWithAFailingStatus)
{
    virtualDisplay();
    ScratchFolder folder;
    ChildProcess program(companionCommand(), folder.path(),
                         {"MESA_GL_VERSION_OVERRIDE=" + GetParam()});
    EXPECT_TRUE(endedWithAFailingStatus(program.waitForExit()));
    EXPECT_EQ(program.outputSoFar(), missingLine + lineEnd());
    // Under Wine the toolkit also says that it cannot open DISPLAY as a Windows display device.
    if (!programIsWindows()) {
        EXPECT_EQ(program.errorOutputSoFar(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Companion, WithoutOpenGL33, testing::Values("2.1", "3.2"),
                         [](const auto &named) {
                             std::string name = "OpenGL" + named.param;
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

// A shader the driver rejects, made by editing the companion's own shaders as Mesa hands them
// over: Mesa writes each shader it compiles to MESA_SHADER_DUMP_PATH, and compiles the file of
// the same name in MESA_SHADER_READ_PATH in its place.
struct Edit {
    const char *stage; // the prefix of the file Mesa names the shader by: "VS_" or "FS_"
    std::string from, to;
};

struct Rejection {
    const char *name;
    std::vector<Edit> edits;
    // The companion's lines that say what failed, each followed by the driver's log, in order.
    std::vector<std::string> failures;
};

void PrintTo(const Rejection &rejection, std::ostream *out)
{
    *out << rejection.name;
}

const Edit vertexShaderError = {"VS_", "projection * placed;", "projection * misplaced;"};
const Edit fragmentShaderError = {"FS_", "color = vec4", "colour = vec4"};

const Rejection rejections[] = {
    {"VertexShaderThatDoesNotCompile",
     {vertexShaderError},
     {"The fog's vertex shader did not compile:"}},
    {"FragmentShaderThatDoesNotCompile",
     {fragmentShaderError},
     {"The fog's fragment shader did not compile:"}},
    {"NeitherShaderCompiles",
     {vertexShaderError, fragmentShaderError},
     {"The fog's vertex shader did not compile:", "The fog's fragment shader did not compile:"}},
    {"ShadersThatDoNotLink",
     {{"VS_", "out float fragmentFogCoord;", "out vec2 fragmentFogCoord;"},
      {"VS_", "fragmentFogCoord = fogCoord;", "fragmentFogCoord = vec2(fogCoord);"}},
     {"The fog's shaders did not link:"}},
};

class RejectedShaders : public testing::TestWithParam<Rejection> {};

TEST_P(RejectedShaders, PrintWhichWithTheDriversLogAndEndWithAFailingStatus)
{
    SKIP_FOR_THE_WINDOWS_PROGRAM("Mesa under Wine reads and writes shader files by Unix paths "
                                 "from a Windows process, which this test does not set up");
    ScratchFolder folder;
    const std::string dumped = folder.file("dumped"), edited = folder.file("edited");
    std::filesystem::create_directory(dumped);
    std::filesystem::create_directory(edited);
    {
        // Once the frame is drawn, the shaders have been compiled and dumped.
        ProgramWindow program(folder.path(),
                              companion().withEnvironment({"MESA_SHADER_DUMP_PATH=" + dumped}));
        ASSERT_TRUE(program.windowAppeared());
        program.foggedFrame();
    }

    std::set<std::string> editedStages;
    for (const auto &entry : std::filesystem::directory_iterator(dumped)) {
        const std::string name = entry.path().filename().string();
        std::string source = fileContents(entry.path().string());
        bool changed = false;
        for (const Edit &edit : GetParam().edits) {
            if (name.rfind(edit.stage, 0) != 0)
                continue;
            const size_t at = source.find(edit.from);
            ASSERT_NE(at, std::string::npos) << name << " has no " << edit.from;
            source.replace(at, edit.from.size(), edit.to);
            editedStages.insert(edit.stage);
            changed = true;
        }
        if (changed)
            std::ofstream(edited + "/" + name) << source;
    }
    for (const Edit &edit : GetParam().edits)
        ASSERT_EQ(editedStages.count(edit.stage), 1u)
            << "Mesa dumped no " << edit.stage << " shader";

    virtualDisplay();
    ChildProcess program(companionCommand(), folder.path(), {"MESA_SHADER_READ_PATH=" + edited});
    EXPECT_TRUE(endedWithAFailingStatus(program.waitForExit()));
    const std::string output = program.outputSoFar();
    const std::string &firstLine = GetParam().failures.front();
    EXPECT_EQ(output.substr(0, firstLine.size() + 1), firstLine + "\n") << output;
    EXPECT_NE(output.find("error", firstLine.size()), std::string::npos)
        << "no log of the driver's after the first line: " << output;
    // What it says failed, and nothing else: no link's failure after a stage's.
    std::vector<std::string> said;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("The fog's ", 0) == 0)
            said.push_back(line);
    EXPECT_EQ(said, GetParam().failures) << output;
}

INSTANTIATE_TEST_SUITE_P(Companion, RejectedShaders, testing::ValuesIn(rejections),
                         testing::PrintToStringParamName());

// The calls of a traced run of the companion, all of them and those of its first frame.
class CompanionCallStream : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(traceRun({}, all, companion()));
        frame = firstFrame(all);
        setUp.assign(all.begin(), std::find_if(all.begin(), all.end(), [](const Call &call) {
                         return call.name == "glClear";
                     }));
    }

    size_t countOf(const std::vector<Call> &calls, const std::string &name)
    {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const Call &call) { return call.name == name; });
    }

    std::vector<Call> all, setUp, frame;
};

// One corner as the vertex buffer holds it: position, texture coordinates, fog coordinate.
constexpr size_t floatsPerCorner = 6;

TEST_F(CompanionCallStream, SetUpBuildsOneBufferAndOneVertexArrayAndUploadsEachPictureOnce)
{
    EXPECT_EQ(countOf(setUp, "glGenVertexArrays"), 1u);
    EXPECT_EQ(countOf(setUp, "glGenBuffers"), 1u);
    ASSERT_EQ(countOf(setUp, "glBufferData"), 1u);
    // Nothing is uploaded after the set-up. Compiled after it, once, right after the first frame:
    // the general program's fragment shader, which takes every choice as a uniform, where the
    // first frame's variant took its own as constants.
    for (const char *upload : {"glBufferData", "glBufferSubData", "glTexImage2D", "glTexSubImage2D"})
        EXPECT_EQ(countOf(all, upload), countOf(setUp, upload)) << upload;
    for (const char *build : {"glCompileShader", "glLinkProgram"})
        EXPECT_EQ(countOf(all, build), countOf(setUp, build) + 1) << build;

    std::vector<std::string> pictures;
    for (const Call &call : setUp)
        if (call.name == "glTexImage2D" && call.text("width") == "256")
            pictures.push_back(call.text("pixels"));
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"floor", "wall"}));

    // The lens, set once, is the one gluPerspective makes.
    const auto lens = std::find_if(setUp.begin(), setUp.end(), [](const Call &call) {
        return call.name == "glUniformMatrix4fv";
    });
    ASSERT_NE(lens, setUp.end()) << "no matrix in the set-up";
    const std::vector<double> matrix = numbers(lens->text("value"));
    ASSERT_EQ(matrix.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matrix[i], lensMatrix()[i], 1e-6) << "projection entry " << i;
}

TEST_F(CompanionCallStream, FrameClearsPlacesTheCameraAndDrawsEveryCornerInTableOrder)
{
    std::vector<std::string> expectedNames = {"glClear", "glUniformMatrix4fv"};
    for (int quad = 0; quad < quadCount; ++quad)
        expectedNames.insert(expectedNames.end(), {"glBindTexture", "glDrawArrays"});
    expectedNames.push_back("glFlush");
    ASSERT_EQ(namesOf(frame), expectedNames);
    EXPECT_EQ(flags(frame[0].text("mask")),
              (std::set<std::string>{"GL_COLOR_BUFFER_BIT", "GL_DEPTH_BUFFER_BIT"}));
    const std::vector<double> camera = numbers(frame[1].text("value"));
    ASSERT_EQ(camera.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera[i], cameraMatrix()[i], 1e-6) << "camera entry " << i;

    // The corners the buffer holds, read back into quads with their texture coordinates.
    const auto upload = std::find_if(all.begin(), all.end(),
                                     [](const Call &call) { return call.name == "glBufferData"; });
    ASSERT_NE(upload, all.end());
    const std::vector<double> floats = numbers(upload->text("data"));
    ASSERT_EQ(floats.size(), 4 * quadCount * floatsPerCorner);
    const auto corner = [&floats](int index) { return &floats[index * floatsPerCorner]; };

    const std::map<std::string, std::string> pictures = pictureOfTexture(all);
    std::vector<Quad> quads;
    std::vector<std::array<TexCoord, 4>> texCoords;
    for (int q = 0; q < quadCount; ++q) {
        const Call &bind = frame[2 + 2 * q], &draw = frame[3 + 2 * q];
        const std::string quad = "quad " + std::to_string(q);
        EXPECT_EQ(draw.text("mode"), "GL_TRIANGLE_FAN") << quad;
        ASSERT_EQ(draw.text("count"), "4") << quad;
        ASSERT_EQ(draw.text("first"), std::to_string(4 * q)) << quad << " is drawn out of order";

        Quad drawn;
        std::array<TexCoord, 4> given;
        for (int c = 0; c < 4; ++c) {
            const double *v = corner(4 * q + c);
            drawn.corners[c] = {v[0], v[1], v[2]};
            given[c] = {v[3], v[4]};
            // Every corner's fog coordinate is its depth below ground, and only the pit has any.
            EXPECT_EQ(v[5], v[1] < 0 ? -v[1] : 0.0) << quad << ", corner " << c;
        }
        quads.push_back(drawn);
        texCoords.push_back(given);
        if (const Surface *surface = surfaceUnder(drawn)) {
            const auto picture = pictures.find(bind.text("texture"));
            EXPECT_EQ(picture == pictures.end() ? "none" : picture->second,
                      surface->picture == Picture::floor ? "floor" : "wall")
                << "the texture bound for " << quad << " on the " << surface->name;
        }
    }
    EXPECT_TRUE(eachLiesOnASurface(quads));
    EXPECT_TRUE(eachLiesInItsSurfacesPlane(quads));
    EXPECT_TRUE(eachRunsCounterClockwiseFromTheEye(quads));
    EXPECT_TRUE(eachCornerHasTheTexCoordsOfTheSceneOrder(texCoords));
    EXPECT_TRUE(everySquareIsCoveredOnce(quads));
    EXPECT_TRUE(areTheSameInTheSameOrder(quads, tableQuads()));
}

} // namespace
