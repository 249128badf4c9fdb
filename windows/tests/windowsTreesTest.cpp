// The Windows programs as a Windows user gets them: the ZIP of the build on a static freeglut,
// unpacked, and the installed tree of the build on a freeglut DLL. Every executable in them must
// be a console program, so that a double-click opens the console where its one message line
// shows, and must import only DLLs that come with Windows or lie beside it; and the DLL build's
// installed program, run from its tree, must draw the Linux build's frame.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace expected;

namespace {

// The DLLs that come with every Windows the program runs on, by the names a program imports
// them by, in lower case.
const std::set<std::string> windowsDlls = {
    "advapi32.dll", "gdi32.dll",   "glu32.dll",  "kernel32.dll", "msvcrt.dll",
    "opengl32.dll", "shell32.dll", "user32.dll", "winmm.dll",    "ole32.dll"};

// The console subsystem of a PE file's optional header, as opposed to 2, a window program's,
// which Windows starts without a console.
constexpr unsigned consoleSubsystem = 3;

// What a test needs of a PE file (an .exe or a .dll): its subsystem and the DLLs it imports.
struct PortableExecutable {
    bool read = false; // false when the file is not a 64-bit PE file
    unsigned subsystem = 0;
    std::vector<std::string> imports;
};

// Reads the headers of a 64-bit PE file as the Windows loader does: the DOS header's pointer to
// the PE signature, the file header, the optional header with the subsystem and the import
// directory, and the section table, which maps the directory's addresses to places in the file.
PortableExecutable readPortableExecutable(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    const auto number = [&](size_t at, int size) -> uint64_t {
        if (at + static_cast<size_t>(size) > bytes.size())
            throw std::out_of_range("past the end of " + path);
        uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes[at + static_cast<size_t>(i)];
        return value;
    };
    PortableExecutable pe;
    if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z')
        return pe;
    const size_t signature = number(0x3c, 4);
    if (number(signature, 4) != 0x4550) // "PE\0\0"
        return pe;
    const size_t header = signature + 4, optional = header + 20;
    const size_t sectionCount = number(header + 2, 2), optionalSize = number(header + 16, 2);
    if (number(optional, 2) != 0x20b) // PE32+, a 64-bit program
        return pe;
    pe.read = true;
    pe.subsystem = static_cast<unsigned>(number(optional + 68, 2));

    const size_t sections = optional + optionalSize;
    const auto fileOffset = [&](uint64_t address) -> size_t {
        for (size_t s = 0; s < sectionCount; ++s) {
            const size_t entry = sections + s * 40;
            const uint64_t start = number(entry + 12, 4), size = number(entry + 8, 4);
            if (address >= start && address < start + size)
                return number(entry + 20, 4) + (address - start);
        }
        throw std::out_of_range("an address in no section of " + path);
    };
    const uint64_t importTable = number(optional + 112 + 8, 4); // the second data directory
    if (importTable == 0)
        return pe;
    // One 20-byte descriptor for each DLL, the name's address at byte 12, then one of zeros.
    for (size_t descriptor = fileOffset(importTable); number(descriptor + 12, 4) != 0;
         descriptor += 20) {
        std::string name;
        for (size_t at = fileOffset(number(descriptor + 12, 4)); bytes.at(at) != 0; ++at)
            name += static_cast<char>(bytes[at]);
        pe.imports.push_back(name);
    }
    return pe;
}

// A tree of the Windows program as its user gets it, in a scratch folder.
struct WindowsTree {
    std::string name;
    std::vector<std::string> (*make)(const ScratchFolder &into); // the command that lays it out
    std::string folder;                                          // below into, with its slash
};

std::vector<std::string> unpackTheZip(const ScratchFolder &into)
{
    return {CMAKE_COMMAND, "-E",  "chdir", into.path(),    CMAKE_COMMAND,
            "-E",          "tar", "xf",    WINDOWS_PACKAGE};
}

std::vector<std::string> installTheDllBuild(const ScratchFolder &into)
{
    return {CMAKE_COMMAND, "--install", WINDOWS_DLL_BUILD, "--prefix", into.path()};
}

void PrintTo(const WindowsTree &tree, std::ostream *out)
{
    *out << tree.name;
}

const WindowsTree trees[] = {
    {"TheStaticBuildsZip", unpackTheZip, "volumetric-fog-" PROJECT_VERSION "-win64/"},
    {"TheDllBuildsInstalledTree", installTheDllBuild, ""},
};

class WindowsTreeTest : public testing::TestWithParam<WindowsTree> {
  protected:
    void SetUp() override
    {
        commandOutput(GetParam().make(scratch));
        folder = scratch.file(GetParam().folder);
    }

    ScratchFolder scratch;
    std::string folder;
};

TEST_P(WindowsTreeTest, HoldsConsoleProgramsThatImportOnlyWindowsDllsAndDllsBesideThem)
{
    std::set<std::string> beside;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        beside.insert(lowerCase(entry.path().filename().string()));
    int executables = 0;
    for (const std::string &file : beside) {
        const std::string extension = std::filesystem::path(file).extension().string();
        if (extension != ".exe" && extension != ".dll")
            continue;
        SCOPED_TRACE(file);
        const PortableExecutable pe = readPortableExecutable(folder + file);
        ASSERT_TRUE(pe.read) << "not a 64-bit Windows executable";
        if (extension == ".exe") {
            ++executables;
            EXPECT_EQ(pe.subsystem, consoleSubsystem) << "not a console program";
        }
        EXPECT_FALSE(pe.imports.empty());
        for (const std::string &dll : pe.imports)
            EXPECT_TRUE(windowsDlls.count(lowerCase(dll)) || beside.count(lowerCase(dll)))
                << "imports " << dll << ", which neither comes with Windows nor lies beside it";
    }
    EXPECT_EQ(executables, 2) << "the program and its shader companion";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsTreeTest, testing::ValuesIn(trees),
                         testing::PrintToStringParamName());

// The frame of the program started in folder, once it is finished with the pit's floor fogged.
Capture frameOf(const std::vector<std::string> &program, const std::string &folder)
{
    ProgramWindow running(folder, ProgramOptions().withCommand(program));
    if (running.window == noWindow) {
        ADD_FAILURE() << program.back() << ": the window did not appear";
        return {};
    }
    return running.foggedFrame();
}

// Run from its installed tree, with the pictures installed beside it, and through Wine as the
// tests run every Windows program (programCommand's launcher).
TEST(WindowsDllInstalledTree, ProgramShowsTheLinuxFrameOnTheShippedPictures)
{
    ScratchFolder tree;
    commandOutput(installTheDllBuild(tree));
    std::vector<std::string> command = programCommand();
    command.back() = tree.file("volumetric-fog.exe");
    const Capture windowsFrame = frameOf(command, tree.path());

    ScratchFolder pictures;
    copyShippedTextures(pictures);
    const Capture linuxFrame = frameOf({FOG_PROGRAM}, pictures.path());

    ASSERT_EQ(windowsFrame.width, windowSide);
    ASSERT_EQ(windowsFrame.height, linuxFrame.height);
    ASSERT_EQ(windowsFrame.width, linuxFrame.width);
    EXPECT_TRUE(matchesPixelForPixel(windowsFrame, linuxFrame)) << "against the Linux frame";
}

} // namespace
