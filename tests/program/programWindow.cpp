/*
 * Starts a program in a given folder, finds its window by title and lets a test read, cover and
 * close it. The environment variables choose the program, launcher and title, which ProgramOptions
 * takes as defaults that a test can replace. The constructor records a missing window without
 * failing, so a test asks windowAppeared before it uses the window. The destructor ends the
 * program and looks through its error output.
 */
#include "tests/program/programWindow.h"

#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/support/colour.h"
#include "tests/support/text.h"
#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace expected;

namespace {

std::vector<std::string> commandLine(const ProgramOptions &options)
{
    // The wrapper starts all that follows it: {"apitrace", "trace"}, {"wine", "fog.exe"} and
    // {"-x"} become apitrace trace wine fog.exe -x.
    std::vector<std::string> command = options.wrapper;
    command.insert(command.end(), options.command.begin(), options.command.end());
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    return command;
}

// The colour of the cover that coverAndUncover lays over the window.
const Rgb coverColour = {255, 0, 255};

const char *environment(const char *name)
{
    // A variable set to nothing counts as unset, so callers need only test for null.
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The path without links, or as it is if there is no such file.
std::string canonical(const std::string &path)
{
    // With an error code to fill, a path that cannot be resolved is reported in missing rather
    // than thrown.
    std::error_code missing;
    const std::filesystem::path resolved = std::filesystem::canonical(path, missing);
    return missing ? path : resolved.string();
}

// What kind of executable the file is, by its first bytes, for a message.
std::string kindOfFile(const std::string &path)
{
    const std::string start = fileContents(path).substr(0, 4);
    // The literal is split because \x takes in the hexadecimal digits that follow it, and the E of
    // ELF is one.
    if (start == "\x7f"
                 "ELF")
        return "an ELF executable";
    if (start.substr(0, 2) == "MZ")
        return "a Windows executable";
    return start.empty() ? "no file" : "not an executable";
}

// Before any test of a run named after another program: the program under test, its window's
// title and its launcher are the ones that the run's name stands for.
class RunOfItsProgram : public testing::Environment {
  public:
    // The checks are expectations, so one mismatch does not hide the others.
    void SetUp() override
    {
        const char *named = environment("FOG_RUN_PROGRAM");
        if (!named)
            return;
        const std::string program = programCommand().back();
        EXPECT_EQ(canonical(program), canonical(named))
            << "this run stands for " << named << ", " << kindOfFile(named)
            << ", but the program under test is " << program << ", " << kindOfFile(program)
            << ": the run's launcher did not name it";
        // The stem drops the extension, so volumetric-fog-shaders.exe is recognised as the
        // companion too.
        const bool companion = std::filesystem::path(named).stem() == "volumetric-fog-shaders";
        EXPECT_EQ(programWindowTitle(), companion ? companionWindowTitle : windowTitle)
            << "the window of " << named << " has another title";
        EXPECT_EQ(programIsWindows(), environment("FOG_PROGRAM_LAUNCHER") != nullptr)
            << "a Windows program is started through a launcher, and only a Windows program";
    }
};

// The variable exists for its initialiser, which registers the environment before the tests run.
// gtest takes ownership of the object, so nothing here may delete it.
testing::Environment *const runOfItsProgram =
    testing::AddGlobalTestEnvironment(new RunOfItsProgram);

} // namespace

// The program is the last word, after the launcher if there is one; callers rely on that when they
// take back(). A launcher counts only together with FOG_PROGRAM.
std::vector<std::string> programCommand()
{
    const char *program = environment("FOG_PROGRAM");
    if (!program)
        return {FOG_PROGRAM};
    if (const char *launcher = environment("FOG_PROGRAM_LAUNCHER"))
        return {launcher, program};
    return {program};
}

std::string programWindowTitle()
{
    const char *title = environment("FOG_WINDOW_TITLE");
    return title ? title : windowTitle;
}

std::vector<std::string> companionCommand()
{
    std::vector<std::string> command = programCommand();
    if (!environment("FOG_PROGRAM"))
        return {SHADER_COMPANION_PROGRAM};
    std::filesystem::path program(command.back());
    // Only the last word changes, so a launcher stays in front: wine /b/fog.exe becomes wine
    // /b/volumetric-fog-shaders.exe.
    command.back() =
        program.replace_filename("volumetric-fog-shaders" + program.extension().string());
    return command;
}

// A Windows program is known by its name.
bool programIsWindows()
{
    return std::filesystem::path(programCommand().back()).extension() == ".exe";
}

std::string lineEnd()
{
    return programIsWindows() ? "\r\n" : "\n";
}

// Built during static initialisation, so its line end follows the environment that the test
// process was started with.
const std::string notFoundLine =
    std::string("EXT_fog_coord not found, you may need a newer driver!") + lineEnd();

std::string asanOptionsWith(const std::string &more)
{
    const char *options = std::getenv("ASAN_OPTIONS");
    // The new options come last, because the sanitizer lets a later setting override an earlier
    // one.
    return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":" + more;
}

// Replaces the whole list, as the other setters do with theirs: a second call drops the
// assignments of the first.
ProgramOptions &ProgramOptions::withEnvironment(std::vector<std::string> assignments)
{
    environment = std::move(assignments);
    return *this;
}

ProgramOptions &ProgramOptions::withWrapper(std::vector<std::string> words)
{
    wrapper = std::move(words);
    return *this;
}

ProgramOptions &ProgramOptions::withArguments(std::vector<std::string> words)
{
    arguments = std::move(words);
    return *this;
}

// The words must not be empty, since ProgramWindow takes the last one as the program's file. The
// title stays as it was, so a program with another title needs withWindowTitle as well.
ProgramOptions &ProgramOptions::withCommand(std::vector<std::string> program)
{
    command = std::move(program);
    return *this;
}

ProgramOptions &ProgramOptions::withWindowTitle(std::string title)
{
    windowTitle = std::move(title);
    return *this;
}

// The display is started first: the program finds it through DISPLAY.
ProgramWindow::ProgramWindow(const std::string &workDir, const ProgramOptions &options)
    : title(options.windowTitle), programFile(canonical(options.command.back())),
      process((virtualDisplay(), commandLine(options)), workDir, options.environment)
{
    // Members are initialised in the order of their declaration, so windowSystem comes after
    // process and finds the display already started.
    window = windowSystem.find(title);
}

// Every program a test starts runs with MESA_DEBUG set (see ChildProcess), so Mesa writes a
// line on standard error for each OpenGL call it rejects; whatever else the test checks, such a
// line fails it.
ProgramWindow::~ProgramWindow()
{
    process.terminate();
    const std::string errors = process.errorOutputSoFar();
    const size_t rejected = errors.find("Mesa: User error");
    // Quotes the first such line only. If no newline follows, the count is larger than what is
    // left, and substr stops at the end of the text.
    if (rejected != std::string::npos)
        ADD_FAILURE() << "\"" << title << "\" made an OpenGL call that Mesa rejected: "
                      << errors.substr(rejected, errors.find('\n', rejected) - rejected);
    // Windows are found by title, so one left behind could be taken for that of the next program a
    // test starts.
    windowSystem.waitUntilGone(title);
}

testing::AssertionResult ProgramWindow::windowAppeared()
{
    if (window == noWindow)
        return testing::AssertionFailure() << process.waitRanOut(
                   std::string("the window \"") + title + "\" to appear", patience);
    // Paths are compared as text, which is why the constructor resolved the links in programFile.
    const std::vector<std::string> mapped = process.mappedFiles();
    if (std::find(mapped.begin(), mapped.end(), programFile) != mapped.end())
        return testing::AssertionSuccess();
    // The executables among them, without the libraries, say what runs instead.
    std::string programs;
    for (const std::string &file : mapped) {
        std::error_code missing;
        const auto permissions = std::filesystem::status(file, missing).permissions();
        // The library endings are sought anywhere in the path, so that libGL.so.1 is left out too.
        if (!missing &&
            (permissions & std::filesystem::perms::owner_exec) != std::filesystem::perms::none &&
            file.find(".so") == std::string::npos && file.find(".dll") == std::string::npos)
            programs += " " + file;
    }
    return testing::AssertionFailure()
           << "the window \"" << title << "\" appeared, but no process of the program runs "
           << programFile << "; they run" << (programs.empty() ? " nothing else" : programs);
}

testing::AssertionResult ProgramWindow::standsAtItsOpeningPlaceAndSize()
{
    int x, y, width, height;
    windowSystem.geometry(window, x, y, width, height);
    const bool placed = programIsWindows() || (x == windowLeft && y == windowTop);
    if (width == windowSide && height == windowSide && placed)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window is " << width << " x " << height << " at (" << x << ", " << y << ")";
}

Capture ProgramWindow::frameWhen(const std::function<bool(const Capture &)> &shows)
{
    const Capture reading = windowSystem.captureWhen(window, shows);
    // An empty reading fails before shows could index pixels it lacks. Otherwise shows is asked
    // again of the final reading, so a predicate that keeps state must accept once more what it
    // has just accepted.
    if (reading.width == 0 || !shows(reading))
        ADD_FAILURE() << process.waitRanOut("the window to show the awaited frame", patience);
    return reading;
}

Capture ProgramWindow::foggedFrame(WindowSize size)
{
    const Pixel pitFloor = pixelShowing(pitFloorPoint, size);
    FinishedFrame finished;
    // take stands first so that it is given each reading, whatever colour the pit floor has in it.
    return frameWhen([&](const Capture &c) {
        return finished.take(c) && near(c.at(pitFloor.column, pitFloor.row), fogColour);
    });
}

void ProgramWindow::coverAndUncover(const std::function<void()> &whileCovered)
{
    // Held still, the program cannot draw before the window has been read: what it shows is what
    // the X server left there, which keeps no copy of what a window covers.
    process.pause();
    const WindowId cover = windowSystem.cover(window, coverColour);
    whileCovered();
    windowSystem.uncover(cover);
    // Any reading will do, but it must be taken before resume, after which the program may draw
    // over what the cover left.
    const Capture uncovered = frameWhen([](const Capture &) { return true; });
    process.resume();
    // Asserted after resume, so that a failure does not leave the program paused. all_of holds for
    // no pixels at all, hence the test for an empty reading.
    ASSERT_TRUE(!uncovered.pixels.empty() &&
                std::all_of(uncovered.pixels.begin(), uncovered.pixels.end(),
                            [](Rgb pixel) { return pixel == coverColour; }))
        << "the window kept what it showed under the cover";
}

WindowId ProgramWindow::drawnWindow()
{
    if (!programIsWindows())
        return window;
    const std::vector<WindowId> inside = windowSystem.children(window);
    // With several windows inside there is no telling which is drawn into, so that counts as none.
    return inside.size() == 1 ? inside[0] : noWindow;
}

int ProgramWindow::close()
{
    windowSystem.requestClose(window);
    const int status = process.waitForExit();
    // A program that is still running gets this one failure, without a further wait for its
    // window; the destructor terminates it later.
    if (status == -1)
        ADD_FAILURE() << process.waitRanOut("the program to end after its window was closed",
                                            patience);
    else if (!windowSystem.waitUntilGone(title))
        ADD_FAILURE() << "the window was still there " << secondsOf(patience)
                      << " s after the program ended";
    return status;
}
