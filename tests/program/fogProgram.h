#pragma once

// The real executable, started under the test's private X server in a folder of its own, and
// its window.

#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneShape.h"
#include "tests/support/colour.h"
#include "tests/support/runningProgram.h"
#include "tests/support/window.h"
#include "tools/bitmap.h"

#include <string>
#include <vector>

const char windowTitle[] = "OpenGL Demo - Volumetric Fog (EXT_fog_coord)";

// The command that starts the program under test: this build's executable, or the one that the
// environment's FOG_PROGRAM names, started through FOG_PROGRAM_LAUNCHER if that is set (wine,
// for the Windows build's).
std::vector<std::string> programCommand();

// Whether the program under test is the Windows build's, run through a launcher.
bool programIsWindows();

// The message line, ended as the program's platform ends lines: Windows' C runtime writes "\r\n"
// to standard output.
extern const std::string notFoundLine;

// An environment in which Mesa's extension string lists only extensions from before 1999, and
// so not EXT_fog_coord.
const char mesaWithoutFogCoord[] = "MESA_EXTENSION_MAX_YEAR=1998";

// Whether every pixel of the capture is black.
bool allBlack(const Capture &c);

// The colours of the flat fixture pictures.
const Rgb fixtureFloor = {60, 200, 90};
const Rgb fixtureWall = {40, 120, 230};

// An ASAN_OPTIONS assignment for a program's environment: the options the test runs with, then
// more. Outside the sanitizer build it has no effect.
std::string asanOptionsWith(const std::string &more);

// Writes a file, or throws for the test to report when it cannot.
void writePicture(const std::string &path, const std::vector<unsigned char> &bytes);

// Writes floor.bmp and wall.bmp, each of one flat colour, into folder.
void writeFlatTextures(const ScratchFolder &folder, Rgb floor, Rgb wall);

// Writes floor.bmp and wall.bmp as position-coded pictures, in which every texel tells where it
// lies: red is its column, green its row, and blue tells the floor's picture from the wall's.
void writePositionCodedTextures(const ScratchFolder &folder);

// What a position-coded picture shows at texture coordinates (s, t), 0 to 1, filtered linearly
// between the texels around them.
Rgb positionCodeAt(Picture picture, double s, double t);

class FogProgram {
  public:
    // Starts the program in workDir, prefixed by a wrapper command if one is given, and waits
    // for its window.
    explicit FogProgram(const std::string &workDir, const std::vector<std::string> &extraEnv = {},
                        const std::vector<std::string> &wrapper = {},
                        const std::vector<std::string> &arguments = {},
                        const std::vector<std::string> &program = programCommand());
    ~FogProgram();

    // Reads the window until shows() holds of it, for at most 20 seconds; returns the last
    // reading.
    Capture frameWhen(const std::function<bool(const Capture &)> &shows);

    // The frame with the extension at work: read once the pit's floor shows the pure fog colour.
    Capture foggedFrame();

    // Closes the window as a window manager would and returns the wait status, or -1 if the
    // program is still running a while later.
    int close();

    RunningProgram process;
    WindowSystem windows;
    WindowId window = noWindow;
};
