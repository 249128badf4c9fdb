#include "tests/program/tracedRun.h"

#include "texture/textureFile.h"

#include "tests/program/programTextures.h"
#include "tests/scene/sceneCamera.h"
#include "tests/support/colour.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace expected;

namespace {

// What a picture uploaded from the flat fixtures shows: "floor", "wall" or "other".
std::string pictureIn(const std::string &blobFile)
{
    std::ifstream file(blobFile, std::ios::binary);
    const std::vector<unsigned char> texels{std::istreambuf_iterator<char>(file),
                                            std::istreambuf_iterator<char>()};
    auto allOf = [&texels](Rgb colour) {
        if (texels.size() != size_t(textureImageBytes))
            return false;
        for (size_t i = 0; i < texels.size(); i += textureTexelBytes)
            if (!(Rgb{texels[i], texels[i + 1], texels[i + 2]} == colour))
                return false;
        return true;
    };
    return allOf(fixtureFloor) ? "floor" : allOf(fixtureWall) ? "wall" : "other";
}

// The floats of a buffer upload, as a list that numbers() reads.
std::string floatsIn(const std::string &blobFile)
{
    std::ifstream file(blobFile, std::ios::binary);
    std::string list = "{";
    float value;
    char number[32];
    while (file.read(reinterpret_cast<char *>(&value), sizeof value)) {
        std::snprintf(number, sizeof number, "%s%.9g", list.size() > 1 ? ", " : "", value);
        list += number;
    }
    return list + "}";
}

} // namespace

void traceRun(std::vector<std::string> extraEnv, std::vector<Call> &calls,
              const ProgramOptions &program)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::string trace = folder.file("frame.trace");
    // apitrace's wrapper keeps a copy of each string it hands the program and never frees it. In
    // the sanitizer build, traced runs leave the leak check to the untraced ones.
    extraEnv.push_back(asanOptionsWith("detect_leaks=0"));
    {
        ProgramOptions options = program;
        options.withEnvironment(extraEnv).withWrapper({"apitrace", "trace", "-o", trace});
        ProgramWindow traced(folder.path(), options);
        ASSERT_TRUE(traced.windowAppeared());
        // Once the window shows something other than the white behind it, a frame is done.
        traced.frameWhen([](const Capture &c) {
            return !near(c.at(windowSide / 2, windowSide / 2), {255, 255, 255});
        });
        ASSERT_TRUE(endedNormallyWithStatusZero(traced.close()));
    }
    // The dump writes each upload's pixels to a file of its own in the folder it runs in.
    calls = parseDump(
        commandOutput({"apitrace", "dump", "--blobs", "--color=never", trace}, {}, folder.path()));
    std::string file;
    for (Call &call : calls) {
        auto pixels = call.arguments.find("pixels");
        if (pixels != call.arguments.end() && blobFile(pixels->second, file))
            pixels->second = pictureIn(folder.file(file));
        auto data = call.arguments.find("data");
        if (call.name == "glBufferData" && data != call.arguments.end() &&
            blobFile(data->second, file))
            data->second = floatsIn(folder.file(file));
    }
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

// Which texture name holds which picture, after the uploads of the whole run.
std::map<std::string, std::string> pictureOfTexture(const std::vector<Call> &calls)
{
    std::map<std::string, std::string> pictures;
    std::string bound = "0";
    for (const Call &call : calls) {
        if (call.name == "glBindTexture")
            bound = call.arguments.at("texture");
        if (call.name == "glTexImage2D")
            pictures[bound] = call.arguments.at("pixels");
    }
    return pictures;
}
