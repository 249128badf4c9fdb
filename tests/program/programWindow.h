#pragma once

// The program under test, started under the test's private X server in a folder of its own, and
// its window. The program is this build's executable, or the one that the environment's
// FOG_PROGRAM names, started through FOG_PROGRAM_LAUNCHER if that is set (wine, for the Windows
// build's); its window is titled windowTitle, or as FOG_WINDOW_TITLE says (for the shader
// companion).
//
// A run of the tests against another program, named after it (Shaders.*, Windows.*), gets its
// environment from a launcher; CTest gives it, apart from the launcher, FOG_RUN_PROGRAM, the
// program that the run's name stands for. Every test of such a run first checks that the program
// under test is that one, so that a run whose launcher was lost fails rather than tests this
// build's program once more under another name.

#include "tests/scene/sceneCamera.h"
#include "tests/support/childProcess.h"
#include "tests/support/window.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

const char windowTitle[] = "OpenGL Demo - Volumetric Fog (EXT_fog_coord)";

// The command that starts the program under test, and the title of its window.
std::vector<std::string> programCommand();
std::string programWindowTitle();

// The command that starts the shader companion of the program under test: this build's, or the
// one beside the program that FOG_PROGRAM names.
std::vector<std::string> companionCommand();
const char companionWindowTitle[] = "OpenGL Demo - Volumetric Fog (shaders, OpenGL 3.3)";

// Whether the program under test is the Windows build's, run through a launcher.
bool programIsWindows();

// Skips the test, with the reason, when the program under test is the Windows build's: for a test
// that cannot apply to it. Use it in a test's body or in its fixture's SetUp.
#define SKIP_FOR_THE_WINDOWS_PROGRAM(reason)                                                       \
    do {                                                                                           \
        if (programIsWindows())                                                                    \
            GTEST_SKIP() << "not for the Windows program: " << (reason);                           \
    } while (false)

// The end of a line as the program under test's platform writes it to standard output: Windows'
// C runtime writes "\r\n".
std::string lineEnd();

// The message line, ended as the program's platform ends lines.
extern const std::string notFoundLine;

// An environment in which Mesa's extension string lists only extensions from before 1999, and
// so not EXT_fog_coord.
const char mesaWithoutFogCoord[] = "MESA_EXTENSION_MAX_YEAR=1998";

// An ASAN_OPTIONS assignment for a program's environment: the options the test runs with, then
// more. Outside the sanitizer build it has no effect.
std::string asanOptionsWith(const std::string &more);

// How to start the program, each part set by name, for example
//   ProgramOptions().withEnvironment({mesaWithoutFogCoord})
//   ProgramOptions().withWrapper({"apitrace", "trace", "-o", trace})
struct ProgramOptions {
    // Assignments such as "NAME=value" added to the program's environment.
    ProgramOptions &withEnvironment(std::vector<std::string> assignments);
    // A command put in front of the program's, which starts it.
    ProgramOptions &withWrapper(std::vector<std::string> command);
    // The program's arguments.
    ProgramOptions &withArguments(std::vector<std::string> words);
    // The program to start in place of the program under test.
    ProgramOptions &withCommand(std::vector<std::string> program);
    // The title of that program's window.
    ProgramOptions &withWindowTitle(std::string title);

    std::vector<std::string> environment, wrapper, arguments;
    std::vector<std::string> command = programCommand();
    std::string windowTitle = programWindowTitle();
};

class ProgramWindow {
  public:
    // Starts the program in workDir and waits for its window.
    explicit ProgramWindow(const std::string &workDir,
                           const ProgramOptions &options = ProgramOptions());
    ~ProgramWindow();

    // Whether the window appeared, and the program that the command names is what runs: the
    // program's processes have its file mapped. If not, the message says how long the wait for
    // the window was and what the program wrote on standard error, or what runs instead.
    testing::AssertionResult windowAppeared();

    // Whether the window has the size and place it opens with: windowSide square, its top left
    // corner at (windowLeft, windowTop) on the screen. Windows places the window's frame at the
    // position asked for, not its client area, so for the Windows program only the size counts.
    testing::AssertionResult standsAtItsOpeningPlaceAndSize();

    // Reads the window until shows() holds of it, for at most the tests' patience; returns the
    // last reading. Fails the test, saying so, if shows() never held.
    Capture frameWhen(const std::function<bool(const Capture &)> &shows);

    // The frame with the extension at work, in a window of the given size: read once it is a
    // finished frame (FinishedFrame) whose pit floor shows the pure fog colour.
    Capture foggedFrame(expected::WindowSize size = expected::openingWindow);

    // Covers the window, does whileCovered and takes the cover away, with the program held still
    // meanwhile. Fails the test unless the window then shows the cover's colour, which the scene
    // never shows, all over: it has lost its picture and the program must draw it again.
    void coverAndUncover(const std::function<void()> &whileCovered = [] {});

    // The X window that OpenGL draws the frame into: the program's window, or for the Windows
    // program the one window inside it, which Wine makes with the visual of the pixel format
    // that the toolkit's request got, where its own keeps the screen's default visual.
    // noWindow if there is no such window.
    WindowId drawnWindow();

    // Closes the window as a window manager would and returns the wait status, or -1, with the
    // test failed and told why, if the program is still running after the tests' patience.
    int close();

    const std::string title;
    const std::string programFile; // the file of the program that the command starts
    ChildProcess process;
    WindowSystem windowSystem;
    WindowId window = noWindow;
};
