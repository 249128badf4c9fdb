#include "tests/program/fogProgram.h"

#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::vector<std::string> commandLine(const std::vector<std::string> &wrapper,
                                     const std::vector<std::string> &arguments)
{
    std::vector<std::string> command = wrapper;
    command.push_back(VOLUMETRIC_FOG_PROGRAM);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace

void writeFlatTextures(const ScratchFolder &folder, Rgb floor, Rgb wall)
{
    if (!writeFile(folder.file("floor.bmp"), makeBitmap([floor](int, int) { return floor; })) ||
        !writeFile(folder.file("wall.bmp"), makeBitmap([wall](int, int) { return wall; })))
        std::abort();
}

Rgb fogged(Rgb texel, double depth)
{
    const double f = std::clamp((10.0 - depth) / 10.0, 0.0, 1.0);
    auto blend = [f](unsigned char colour, unsigned char fog) {
        return static_cast<unsigned char>(std::lround(f * colour + (1 - f) * fog));
    };
    return {blend(texel.r, fogColour.r), blend(texel.g, fogColour.g), blend(texel.b, fogColour.b)};
}

FogProgram::FogProgram(const std::string &workDir, const std::vector<std::string> &extraEnv,
                       const std::vector<std::string> &wrapper,
                       const std::vector<std::string> &arguments)
    : process((virtualDisplay(), commandLine(wrapper, arguments)), workDir, extraEnv)
{
    window = windows.find(windowTitle, std::chrono::seconds(20));
}

FogProgram::~FogProgram()
{
    process.terminate();
    windows.waitUntilGone(windowTitle, std::chrono::seconds(5));
}

Capture FogProgram::frameWhen(const std::function<bool(const Capture &)> &shows)
{
    return windows.captureWhen(window, shows, std::chrono::seconds(20));
}

Capture FogProgram::foggedFrame()
{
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
