/*
 * Builds the command for the program under test, writes the pictures it loads, and runs it while a
 * test watches its window. The environment picks the command, and its last word tells which line
 * ending the expected message needs. One blue code per picture is shared by the writer of
 * position-coded textures and the function that predicts their colours, so the two agree. A
 * FogProgram starts its process first and then looks for the window by title; frames and closing
 * go through that window.
 */
#include "tests/program/fogProgram.h"

#include "texture/textureFile.h"

#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"

#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

unsigned char positionCodeBlue(Picture picture)
{
    return picture == Picture::floor ? 40 : 200;
}

std::vector<std::string> commandLine(const std::vector<std::string> &wrapper,
                                     const std::vector<std::string> &program,
                                     const std::vector<std::string> &arguments)
{
    std::vector<std::string> command = wrapper;
    command.insert(command.end(), program.begin(), program.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// A variable set to nothing counts as unset.
const char *environment(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

// The launcher is consulted only when FOG_PROGRAM is set. The program stays the last element,
// which programIsWindows() relies on.
std::vector<std::string> programCommand()
{
    const char *program = environment("FOG_PROGRAM");
    if (!program)
        return {VOLUMETRIC_FOG_PROGRAM};
    if (const char *launcher = environment("FOG_PROGRAM_LAUNCHER"))
        return {launcher, program};
    return {program};
}

// A Windows program is known by its name.
bool programIsWindows()
{
    return std::filesystem::path(programCommand().back()).extension() == ".exe";
}

// Set once, before main, so a later change to the environment does not reach it.
const std::string notFoundLine =
    std::string("EXT_fog_coord not found, you may need a newer driver!") +
    (programIsWindows() ? "\r\n" : "\n");

bool allBlack(const Capture &c)
{
    return std::all_of(c.pixels.begin(), c.pixels.end(), [](const Rgb &pixel) {
        return pixel == Rgb{0, 0, 0};
    });
}

std::string asanOptionsWith(const std::string &more)
{
    const char *options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":" + more;
}

void writePicture(const std::string &path, const std::vector<unsigned char> &bytes)
{
    if (!writeFile(path, bytes))
        throw std::runtime_error("cannot write " + path);
}

void writeFlatTextures(const ScratchFolder &folder, Rgb floor, Rgb wall)
{
    writePicture(folder.file("floor.bmp"), makeBitmap([floor](int, int) { return floor; }));
    writePicture(folder.file("wall.bmp"), makeBitmap([wall](int, int) { return wall; }));
}

void writePositionCodedTextures(const ScratchFolder &folder)
{
    for (Picture picture : {Picture::floor, Picture::wall})
        writePicture(folder.file(picture == Picture::floor ? "floor.bmp" : "wall.bmp"),
                     makeBitmap([picture](int x, int y) {
                         return Rgb{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                    positionCodeBlue(picture)};
                     }));
}

Rgb positionCodeAt(Picture picture, double s, double t)
{
    // Texel i has its centre at i + 0.5 texel widths; between two centres the filter blends
    // linearly, so a channel that counts texels reads the position itself.
    auto texelPosition = [](double coordinate) {
        // At 0 the product is -0.5 and clamps to 0; at 1 it clamps to textureSize - 1. Blending
        // across a repeating edge is not modelled, so compare only away from the edges.
        return static_cast<unsigned char>(
            std::lround(std::clamp(textureSize * coordinate - 0.5, 0.0, double(textureSize - 1))));
    };
    return {texelPosition(s), texelPosition(t), positionCodeBlue(picture)};
}

// The comma operator calls virtualDisplay() before the process starts, and drops its result.
FogProgram::FogProgram(const std::string &workDir, const std::vector<std::string> &extraEnv,
                       const std::vector<std::string> &wrapper,
                       const std::vector<std::string> &arguments,
                       const std::vector<std::string> &program)
    : process((virtualDisplay(), commandLine(wrapper, program, arguments)), workDir, extraEnv)
{
    window = windows.find(windowTitle, std::chrono::seconds(20));
}

FogProgram::~FogProgram()
{
    // The wait matters because windows are found by title: the next program's search could
    // otherwise meet this one's.
    process.terminate();
    windows.waitUntilGone(windowTitle, std::chrono::seconds(5));
}

Capture FogProgram::frameWhen(const std::function<bool(const Capture &)> &shows)
{
    return windows.captureWhen(window, shows, std::chrono::seconds(20));
}

Capture FogProgram::foggedFrame()
{
    // The pit's floor lies where fog is complete, so the test holds whatever the textures are.
    const Pixel pitFloor = pixelShowing(pitFloorPoint);
    return frameWhen(
        [&](const Capture &c) { return near(c.at(pitFloor.column, pitFloor.row), fogColour); });
}

int FogProgram::close()
{
    windows.requestClose(window);
    const int status = process.waitForExit(std::chrono::seconds(20));
    windows.waitUntilGone(windowTitle, std::chrono::seconds(5));
    return status;
}
