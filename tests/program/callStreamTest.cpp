// The OpenGL calls of one frame, recorded by apitrace from a real run and compared with the
// scene table: what is bound, what is drawn, and which fog coordinate goes with each vertex.

#include "scene/scene.h"
#include "texture/texture.h"

#include "tests/program/fogProgram.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

namespace {

struct Call {
    std::string name;
    std::map<std::string, std::string> arguments;

    double number(const std::string &argument) const
    {
        return std::stod(arguments.at(argument));
    }
};

// Parses `apitrace dump` lines such as "58 glBindTexture(target = GL_TEXTURE_2D, texture = 2)".
std::vector<Call> parseDump(const std::string &dump)
{
    static const std::regex callLine(R"(^\d+ (\w+)\((.*)\)(?: = .*)?$)");
    static const std::regex argument(R"((\w+) = ([^,{}]+|\{[^}]*\}))");
    std::vector<Call> calls;
    std::istringstream lines(dump);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (!std::regex_match(line, match, callLine))
            continue;
        Call call{match[1], {}};
        const std::string arguments = match[2];
        for (std::sregex_iterator a(arguments.begin(), arguments.end(), argument), end; a != end;
             ++a)
            call.arguments[(*a)[1]] = (*a)[2];
        calls.push_back(call);
    }
    return calls;
}

// The calls of the first frame: from its clear to its flush.
std::vector<Call> firstFrame(const std::vector<Call> &calls)
{
    std::vector<Call> frame;
    for (const Call &call : calls) {
        if (frame.empty() && call.name != "glClear")
            continue;
        frame.push_back(call);
        if (call.name == "glFlush")
            break;
    }
    return frame;
}

// Runs the program under apitrace until its first frame is on screen, closes it and returns every
// call it made.
void traceRun(std::vector<std::string> extraEnv, std::vector<Call> &calls)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::string trace = folder.file("frame.trace");
    // apitrace's wrapper keeps a copy of each string it hands the program and never frees it. In
    // the sanitizer build, traced runs leave the leak check to the untraced ones.
    extraEnv.push_back(asanOptionsWith("detect_leaks=0"));
    {
        FogProgram program(folder.path(), extraEnv, {"apitrace", "trace", "-o", trace});
        ASSERT_NE(program.window, noWindow) << "the window did not appear";
        // Once the window shows something other than the white behind it, a frame is done.
        program.frameWhen([](const Capture &c) { return !near(c.at(250, 250), {255, 255, 255}); });
        ASSERT_TRUE(endedNormallyWithStatusZero(program.close()));
    }
    calls = parseDump(commandOutput({"apitrace", "dump", "--color=never", trace}));
}

std::vector<std::string> namesOf(const std::vector<Call> &calls)
{
    std::vector<std::string> names;
    for (const Call &call : calls)
        names.push_back(call.name);
    return names;
}

const std::vector<std::string> cameraCalls = {"glClear", "glLoadIdentity", "glTranslatef",
                                              "glRotatef"};

TEST(CallStream, FrameBindsAndDrawsTheSixteenQuadsWithDepthAsFogCoordinate)
{
    std::vector<Call> all;
    ASSERT_NO_FATAL_FAILURE(traceRun({}, all));
    const std::vector<Call> frame = firstFrame(all);

    std::vector<std::string> expectedNames = cameraCalls;
    for (int quad = 0; quad < quadCount; ++quad) {
        expectedNames.insert(expectedNames.end(), {"glBindTexture", "glBegin"});
        for (int c = 0; c < 4; ++c)
            expectedNames.insert(expectedNames.end(),
                                 {"glFogCoordfEXT", "glTexCoord2f", "glVertex3f"});
        expectedNames.push_back("glEnd");
    }
    expectedNames.push_back("glFlush");
    ASSERT_EQ(namesOf(frame), expectedNames);

    // The texture names the set-up generated, slot 0 first.
    const auto generated = std::find_if(all.begin(), all.end(),
                                        [](const Call &c) { return c.name == "glGenTextures"; });
    ASSERT_NE(generated, all.end());
    std::smatch names;
    const std::string list = generated->arguments.at("textures");
    ASSERT_TRUE(std::regex_match(list, names, std::regex(R"(\{(\d+), (\d+)\})"))) << list;
    const std::string textureOfSlot[2] = {names[1], names[2]};

    const float cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    size_t at = cameraCalls.size();
    for (int quad = 0; quad < quadCount; ++quad) {
        SCOPED_TRACE("quad " + std::to_string(quad));
        EXPECT_EQ(frame[at].arguments.at("target"), "GL_TEXTURE_2D");
        EXPECT_EQ(frame[at].arguments.at("texture"), textureOfSlot[quadTexture[quad]]);
        EXPECT_EQ(frame[at + 1].arguments.at("mode"), "GL_QUADS");
        at += 2;
        for (int c = 0; c < 4; ++c, at += 3) {
            const Call &fog = frame[at], &texCoord = frame[at + 1], &vertex = frame[at + 2];
            const float *corner = quadVertices[4 * quad + c];
            EXPECT_EQ(vertex.number("x"), corner[0]);
            EXPECT_EQ(vertex.number("y"), corner[1]);
            EXPECT_EQ(vertex.number("z"), corner[2]);
            EXPECT_EQ(texCoord.number("s"), cornerTexCoords[c][0]);
            EXPECT_EQ(texCoord.number("t"), cornerTexCoords[c][1]);
            // Every vertex's fog coordinate is its depth below ground, and only the pit has any.
            const double depthBelowGround = vertex.number("y") < 0 ? -vertex.number("y") : 0.0;
            EXPECT_EQ(fog.number("coord"), depthBelowGround) << "corner " << c;
        }
        ++at;
    }
}

TEST(CallStream, WithoutTheExtensionAFrameOnlyClearsPlacesTheCameraAndFlushes)
{
    std::vector<Call> all;
    ASSERT_NO_FATAL_FAILURE(traceRun({hideFogCoord}, all));
    const std::vector<Call> frame = firstFrame(all);

    std::vector<std::string> expectedNames = cameraCalls;
    expectedNames.push_back("glFlush");
    EXPECT_EQ(namesOf(frame), expectedNames);
}

} // namespace
