// The shader companion's start as a user meets it when something is missing: every OpenGL version
// from 3.3 on draws the frame; a window or context that cannot be made for another reason than the
// driver's version is told as that, with the toolkit's and X's words; a function that the Windows
// loader does not find is named in one line; and a picture it cannot open is named on standard
// error, with the folder it looked in.

#include "tests/program/mesaDrivers.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/support/text.h"
#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

ProgramOptions companion()
{
    return ProgramOptions().withCommand(companionCommand()).withWindowTitle(companionWindowTitle);
}

// The lines of text that contain what.
std::vector<std::string> linesWith(const std::string &text, const std::string &what)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find(what) != std::string::npos)
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

std::string versionName(const std::string &version)
{
    std::string name = "OpenGL" + version;
    name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
    return name;
}

// Mesa can be told to offer a given version; the companion asks for 3.3 and takes any later one,
// whichever of its two numbers is the smaller, on either driver.
class WithOpenGL : public testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(WithOpenGL, TheCompanionDrawsItsFrame)
{
    std::vector<std::string> environment = choosingDriver(std::get<0>(GetParam()));
    ASSERT_FALSE(HasFailure());
    environment.push_back("MESA_GL_VERSION_OVERRIDE=" + std::get<1>(GetParam()));
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(), companion().withEnvironment(environment));
    ASSERT_TRUE(program.windowAppeared());
    const Capture frame = program.foggedFrame();
    EXPECT_EQ(frame.width, expected::windowSide);
    EXPECT_EQ(program.process.outputSoFar(), "");
}

INSTANTIATE_TEST_SUITE_P(Companion, WithOpenGL,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::Values("3.3", "4.0", "4.1", "4.2")),
                         [](const auto &named) {
                             return std::get<0>(named.param) +
                                    versionName(std::get<1>(named.param));
                         });

const std::string noWindowLine = "The window and its OpenGL context could not be made: ";

// A start whose window or context cannot be made, and what the companion's line must then say
// beside the toolkit's words.
struct WithoutAWindow {
    const char *name;
    std::vector<std::string> wrapper, arguments;
    std::vector<std::string> told; // what the line says of the cause
};

void PrintTo(const WithoutAWindow &start, std::ostream *out)
{
    *out << start.name;
}

const WithoutAWindow startsWithoutAWindow[] = {
    // Four descriptors leave the X connection one and Mesa's driver none to load with: no
    // configuration of the display can be drawn into, whatever the driver's version. The
    // descriptors that the test process holds open are closed first, leaving the standard three.
    {"FileDescriptorsRunOut",
     {"bash", "-c",
      "for fd in $(ls /proc/$$/fd); do [ $fd -gt 2 ] && eval \"exec $fd<&-\"; done; "
      "ulimit -n 4 && exec \"$@\"",
      "bash"},
     {},
     {"freeglut said \"", "FBConfig with necessary capabilities not found"}},
    // An indirect context is drawn by the X server, and no X server draws OpenGL 3.3 core profile.
    {"IndirectContext",
     {},
     {"-indirect"},
     {"freeglut said \"Unable to create OpenGL 3.3 context",
      "an indirect context was asked for (-indirect), and X said GLXBadFBConfig"}},
};

class CompanionWithoutAWindow : public testing::TestWithParam<WithoutAWindow> {};

TEST_P(CompanionWithoutAWindow, SaysSoWithTheToolkitsWordsAndEndsWithStatusOne)
{
    SKIP_FOR_THE_WINDOWS_PROGRAM("the descriptor limit and -indirect are the X toolkit's; Wine "
                                 "itself needs more descriptors than the limit leaves");
    virtualDisplay();
    ScratchFolder folder;
    std::vector<std::string> command = GetParam().wrapper;
    const std::vector<std::string> program = companionCommand();
    command.insert(command.end(), program.begin(), program.end());
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ChildProcess process(command, folder.path());

    EXPECT_TRUE(endedNormallyWithStatus(process.waitForExit(), 1));
    EXPECT_EQ(process.outputSoFar(), "") << "the driver was blamed";
    const std::string errors = process.errorOutputSoFar();
    const std::vector<std::string> lines = linesWith(errors, noWindowLine);
    ASSERT_EQ(lines.size(), 1u) << errors;
    EXPECT_EQ(lines[0].find(noWindowLine), 0u) << lines[0];
    for (const std::string &told : GetParam().told)
        EXPECT_NE(lines[0].find(told), std::string::npos)
            << "no \"" << told << "\" in " << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Companion, CompanionWithoutAWindow,
                         testing::ValuesIn(startsWithoutAWindow),
                         testing::PrintToStringParamName());

// Under Wine without an X server to show on, the Windows toolkit cannot make its window.
TEST(CompanionUnderWine, WithoutADisplaySaysSoAndEndsWithStatusOne)
{
    if (!programIsWindows())
        GTEST_SKIP() << "for the Windows program under Wine; the Linux toolkit's own message "
                        "tells a display it cannot open";
    ScratchFolder folder;
    ChildProcess process(companionCommand(), folder.path(), {"DISPLAY="});

    EXPECT_TRUE(endedNormallyWithStatus(process.waitForExit(), 1));
    EXPECT_EQ(process.outputSoFar(), "") << "the driver was blamed";
    const std::string errors = process.errorOutputSoFar();
    const std::vector<std::string> lines = linesWith(errors, noWindowLine);
    ASSERT_EQ(lines.size(), 1u) << errors;
    EXPECT_NE(lines[0].find("freeglut said \"Failed to create a window"), std::string::npos)
        << lines[0];
}

#ifdef WITHHOLDING_OPENGL32
const char withholdingOpengl32[] = WITHHOLDING_OPENGL32;
#else
const char withholdingOpengl32[] = "";
#endif

// The Windows companion, copied into folder with the DLLs beside it, its import of OPENGL32.dll
// renamed to WITHHELD.dll, a stand-in that forwards every function to opengl32 but has its
// wglGetProcAddress find nothing for the name in FOG_WITHHELD_GL_FUNCTION. Only the name of the
// library differs from the shipped program. Returns the command that starts the copy.
std::vector<std::string> companionOnTheStandIn(const ScratchFolder &folder)
{
    std::vector<std::string> command = companionCommand();
    const std::filesystem::path shipped = command.back();
    for (const auto &entry : std::filesystem::directory_iterator(shipped.parent_path()))
        if (entry.path().extension() == ".dll")
            std::filesystem::copy_file(entry.path(), folder.file(entry.path().filename().string()));
    std::filesystem::copy_file(withholdingOpengl32, folder.file("WITHHELD.dll"));

    std::string program = fileContents(shipped.string());
    const std::string imported = "OPENGL32.dll";
    const size_t at = program.find(imported);
    EXPECT_NE(at, std::string::npos) << shipped << " does not import " << imported;
    EXPECT_EQ(program.find(imported, at + 1), std::string::npos) << imported << " twice";
    if (at != std::string::npos)
        program.replace(at, imported.size(), "WITHHELD.dll");
    const std::string copy = folder.file(shipped.filename().string());
    std::ofstream(copy, std::ios::binary) << program;
    command.back() = copy;
    return command;
}

class CompanionOnTheStandIn : public testing::Test {
  protected:
    void SetUp() override
    {
        if (!programIsWindows())
            GTEST_SKIP() << "for the Windows program: on Linux the OpenGL library exports every "
                            "function the companion calls, and the linker finds them";
        ASSERT_NE(std::string(withholdingOpengl32), "") << "no stand-in for opengl32.dll built";
        command = companionOnTheStandIn(folder);
    }

    ScratchFolder folder;
    std::vector<std::string> command;
};

// The stand-in itself changes nothing while it withholds a name that no one asks for.
TEST_F(CompanionOnTheStandIn, WithholdingNothingItCallsDrawsTheFrame)
{
    ProgramWindow program(folder.path(), companion().withCommand(command).withEnvironment(
                                             {"FOG_WITHHELD_GL_FUNCTION=glNoSuchFunction"}));
    ASSERT_TRUE(program.windowAppeared());
    EXPECT_EQ(program.foggedFrame().width, expected::windowSide);
}

// The first and the last function the loader fetches.
class CompanionWithoutAFunction : public CompanionOnTheStandIn,
                                  public testing::WithParamInterface<std::string> {};

TEST_P(CompanionWithoutAFunction, NamesItInOneLineAndEndsWithStatusOne)
{
    virtualDisplay();
    ChildProcess process(command, folder.path(), {"FOG_WITHHELD_GL_FUNCTION=" + GetParam()});
    EXPECT_TRUE(endedNormallyWithStatus(process.waitForExit(), 1));
    EXPECT_EQ(process.outputSoFar(),
              GetParam() + " not found, you may need a newer driver!" + lineEnd());
}

INSTANTIATE_TEST_SUITE_P(Companion, CompanionWithoutAFunction,
                         testing::Values("glActiveTexture", "glUniformMatrix4fv"),
                         [](const auto &named) { return named.param; });

// The folder as the program names it: a Windows program sees the Linux folder on drive Z:.
std::string folderAsTheProgramSeesIt(const std::string &path)
{
    if (!programIsWindows())
        return path;
    std::string windowsPath = "Z:" + path;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    return windowsPath;
}

// Which pictures a folder holds, and which the companion must then name.
struct PicturesPresent {
    const char *name;
    std::vector<std::string> written, missing;
};

void PrintTo(const PicturesPresent &pictures, std::ostream *out)
{
    *out << pictures.name;
}

const PicturesPresent picturesPresent[] = {
    {"NoFloorPicture", {"wall.bmp"}, {"floor.bmp"}},
    {"NoWallPicture", {"floor.bmp"}, {"wall.bmp"}},
    {"NoPictures", {}, {"floor.bmp", "wall.bmp"}},
    {"BothPictures", {"floor.bmp", "wall.bmp"}, {}},
};

class CompanionPictures : public testing::TestWithParam<PicturesPresent> {};

TEST_P(CompanionPictures, ThatCannotBeOpenedAreNamedWithTheirFolderAndTheirQuadsWhite)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    for (const char *name : {"floor.bmp", "wall.bmp"}) {
        const auto &written = GetParam().written;
        if (std::find(written.begin(), written.end(), name) == written.end())
            std::filesystem::remove(folder.file(name));
    }
    {
        ProgramWindow program(folder.path(), companion());
        ASSERT_TRUE(program.windowAppeared());
        program.foggedFrame();
        const std::string errors = program.process.errorOutputSoFar();
        const std::vector<std::string> lines = linesWith(errors, "Cannot open the picture");
        ASSERT_EQ(lines.size(), GetParam().missing.size()) << errors;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i] + "\n",
                      "Cannot open the picture " + GetParam().missing[i] + " in " +
                          folderAsTheProgramSeesIt(folder.path()) +
                          " (No such file or directory): its quads are drawn white" + lineEnd());
        EXPECT_EQ(program.process.outputSoFar(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Companion, CompanionPictures, testing::ValuesIn(picturesPresent),
                         testing::PrintToStringParamName());

} // namespace
