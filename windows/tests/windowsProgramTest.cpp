// The ZIP that a Windows user unpacks: the executable, its two pictures, a read-me and the
// licences of what is linked into the executable, in one folder; the messages the read-me quotes,
// each the line its unpacked program prints on the driver it speaks of; and the frame the
// unpacked program shows under Wine, which must be the Linux build's on the same pictures.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/support/virtualDisplay.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace expected;

namespace {

// The files in the ZIP, with their folders, leaving out the folders' own entries.
std::set<std::string> packagedFiles()
{
    std::istringstream listing(commandOutput({CMAKE_COMMAND, "-E", "tar", "tf", WINDOWS_PACKAGE}));
    std::set<std::string> files;
    std::string entry;
    while (std::getline(listing, entry))
        if (!entry.empty() && entry.back() != '/')
            files.insert(entry);
    return files;
}

// The folder that the first of the ZIP's files lies in, with its slash; "" for a file in none.
std::string folderOf(const std::set<std::string> &files)
{
    const std::string &first = *files.begin();
    const size_t slash = first.find('/');
    return slash == std::string::npos ? "" : first.substr(0, slash + 1);
}

// The frame of the program started in folder, once the pit's floor shows the fog.
Capture frameOf(const std::vector<std::string> &program, const std::string &folder)
{
    ProgramWindow running(folder, ProgramOptions().withCommand(program));
    if (const testing::AssertionResult appeared = running.windowAppeared(); !appeared) {
        ADD_FAILURE() << program.back() << ": " << appeared.message();
        return {};
    }
    return running.foggedFrame();
}

// The ZIP unpacked into a scratch folder, and the one folder it holds, with its slash.
struct UnpackedPackage {
    UnpackedPackage()
    {
        commandOutput({CMAKE_COMMAND, "-E", "chdir", scratch.path(), CMAKE_COMMAND, "-E", "tar",
                       "xf", WINDOWS_PACKAGE});
        const std::set<std::string> files = packagedFiles();
        if (!files.empty() && !folderOf(files).empty())
            folder = scratch.file(folderOf(files));
    }

    std::string file(const std::string &name) const
    {
        return folder + name;
    }

    ScratchFolder scratch;
    std::string folder;
};

const char *const licences[] = {"LICENSE.txt", "freeglut-COPYING.txt", "freeglut-NOTICES.txt",
                                "mingw-w64-runtime-COPYING.txt"};

TEST(WindowsPackage, HoldsTheProgramItsPicturesAReadMeAndTheLicencesInOneFolder)
{
    const std::set<std::string> files = packagedFiles();
    ASSERT_FALSE(files.empty());
    const std::string folder = folderOf(files);
    ASSERT_FALSE(folder.empty()) << files.begin()->c_str() << " is in no folder";
    // The folder, like the ZIP, is named with the version.
    EXPECT_NE(std::string(WINDOWS_PACKAGE).find(folder.substr(0, folder.size() - 1) + ".zip"),
              std::string::npos);
    EXPECT_NE(folder.find(PROJECT_VERSION), std::string::npos) << folder;

    std::set<std::string> expected = {folder + "floor.bmp", folder + "volumetric-fog.exe",
                                      folder + "volumetric-fog-shaders.exe", folder + "wall.bmp",
                                      folder + "README.txt"};
    for (const char *licence : licences)
        expected.insert(folder + licence);
    EXPECT_EQ(files, expected);
}

TEST(WindowsPackage, CarriesTheProjectsLicenceAndTheNoticesOfWhatIsLinkedIn)
{
    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    EXPECT_EQ(fileContents(package.file("LICENSE.txt")),
              fileContents(std::string(PROJECT_SOURCE) + "/LICENSE"));
    EXPECT_EQ(fileContents(package.file("freeglut-NOTICES.txt")),
              fileContents(std::string(PROJECT_SOURCE) + "/windows/package/freeglut-NOTICES.txt"));

    // freeglut's own notice, and the mingw-w64 runtime's for the code under the Zope Public
    // License and the gdtoa notice.
    const std::string freeglut = fileContents(package.file("freeglut-COPYING.txt"));
    EXPECT_NE(freeglut.find("Copyright (c) 1999-2000 Pawel W. Olszta"), std::string::npos);
    EXPECT_NE(freeglut.find("shall be included in"), std::string::npos);
    const std::string runtime = fileContents(package.file("mingw-w64-runtime-COPYING.txt"));
    EXPECT_NE(runtime.find("License: ZPL-2.1"), std::string::npos);
    EXPECT_NE(runtime.find("Lucent Technologies"), std::string::npos);
}

// Text with every run of white space made one space, and without white space at either end.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A copyright line of a source file: its years, and who holds it.
struct Copyright {
    std::vector<std::string> years;
    std::string holder;
    std::string line;
};

// The copyright lines of a C source, those that begin (after the comment's marks) with
// "Copyright" or "Portions copyright", each split into years and holder: "Copyright (c) 2005,
// 2012 Stephen J. Baker. All Rights Reserved." holds 2005 and 2012, and Stephen J. Baker.
std::vector<Copyright> copyrightsOf(const std::string &source)
{
    std::vector<Copyright> found;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        line = squeezed(line.substr(std::min(line.find_first_not_of("/*# \t"), line.size())));
        const std::string low = lowerCase(line);
        if (low.rfind("copyright", 0) != 0 && low.rfind("portions copyright", 0) != 0)
            continue;
        Copyright copyright;
        copyright.line = line;
        // The years are the runs of four digits; the holder is what follows the last of them.
        size_t afterYears = 0;
        for (size_t at = 0; at + 4 <= line.size(); ++at) {
            if (std::all_of(line.begin() + at, line.begin() + at + 4,
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                copyright.years.push_back(line.substr(at, 4));
                afterYears = at + 4;
                at += 3;
            }
        }
        std::string holder = line.substr(afterYears);
        holder = holder.substr(std::min(holder.find_first_not_of(", "), holder.size()));
        if (lowerCase(holder).rfind("by ", 0) == 0)
            holder = holder.substr(3);
        const size_t reserved = lowerCase(holder).find("all rights reserved");
        holder = squeezed(holder.substr(0, reserved));
        while (!holder.empty() && holder.back() == '.')
            holder.pop_back();
        copyright.holder = holder;
        found.push_back(copyright);
    }
    return found;
}

// The C sources of freeglut that went into the executable: the objects of its static library
// (fg_init.c.obj and the like), found by name in the source the build downloaded.
std::vector<std::filesystem::path> freeglutSourcesLinkedIn()
{
    std::istringstream members(commandOutput({AR_COMMAND, "t", FREEGLUT_LIBRARY}));
    std::vector<std::filesystem::path> sources;
    const std::filesystem::path sourceFolder =
        std::filesystem::path(FREEGLUT_LICENSE).parent_path();
    std::string member;
    while (std::getline(members, member)) {
        const std::string suffix = ".c.obj";
        if (member.size() <= suffix.size() ||
            member.compare(member.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string name = member.substr(0, member.size() - 4);
        for (const auto &entry : std::filesystem::recursive_directory_iterator(sourceFolder))
            if (entry.path().filename() == name)
                sources.push_back(entry.path());
    }
    return sources;
}

// Every copyright line of the freeglut sources built into the executable, as its years and
// holder, is in the notices file the ZIP carries or in freeglut's COPYING beside it: a line
// dropped from windows/package/ fails here, not only a copy that differs from it.
TEST(WindowsPackage, NoticesHoldEveryCopyrightOfTheFreeglutSourcesLinkedIn)
{
    const std::vector<std::filesystem::path> sources = freeglutSourcesLinkedIn();
    ASSERT_GE(sources.size(), 20u) << "too few of freeglut's sources found in " FREEGLUT_LIBRARY;

    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    std::vector<std::string> notices;
    for (const char *file : {"freeglut-NOTICES.txt", "freeglut-COPYING.txt"}) {
        std::istringstream lines(fileContents(package.file(file)));
        std::string line;
        while (std::getline(lines, line))
            notices.push_back(lowerCase(squeezed(line)));
    }

    int checked = 0;
    for (const std::filesystem::path &source : sources) {
        for (const Copyright &copyright : copyrightsOf(fileContents(source.string()))) {
            ++checked;
            const bool noticed =
                std::any_of(notices.begin(), notices.end(), [&](const std::string &line) {
                    if (line.find(lowerCase(copyright.holder)) == std::string::npos)
                        return false;
                    return std::all_of(copyright.years.begin(), copyright.years.end(),
                                       [&](const std::string &year) {
                                           return line.find(year) != std::string::npos;
                                       });
                });
            EXPECT_TRUE(noticed) << source.filename().string() << ": \"" << copyright.line
                                 << "\" is in neither notices file";
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(WindowsPackage, ReadMeSaysWhereThePicturesComeFromAndNamesEveryLicence)
{
    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    const std::string readMe = fileContents(package.file("README.txt"));
    EXPECT_EQ(readMe, fileContents(std::string(PROJECT_SOURCE) + "/windows/package/README.txt"));
    for (const char *needed : {"floor.bmp", "wall.bmp", "GL_EXT_fog_coord",
                               "EXT_fog_coord not found, you may need a newer driver!"})
        EXPECT_NE(readMe.find(needed), std::string::npos) << needed;
    for (const char *licence : licences)
        EXPECT_NE(readMe.find(licence), std::string::npos) << licence;
}

// The messages that the read-me quotes: each line that follows one ending in "the single line",
// and each text in double quotes, as the read-me gives them.
std::set<std::string> messagesQuotedIn(const std::string &readMe)
{
    std::set<std::string> quoted;
    std::istringstream lines(readMe);
    bool announced = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string text = squeezed(line);
        if (announced)
            quoted.insert(text);
        announced = text.size() >= 15 && text.compare(text.size() - 15, 15, "the single line") == 0;
        for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open)) {
            const size_t close = line.find('"', open + 1);
            if (close == std::string::npos)
                break;
            quoted.insert(line.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    return quoted;
}

// A message that the read-me quotes, the unpacked program that prints it, and the environment
// in which Mesa gives that program the driver the read-me speaks of: one without EXT_fog_coord,
// one that lists no extensions (an OpenGL 3.1 forward-compatible context, which has no extension
// string), and one without OpenGL 3.3. Wine's opengl32 answers a program's request for the
// extension string with a string of its own, so that no driver under Wine lists none: that line
// is held to the Linux build's program, from the same sources, which prints it on Mesa itself.
struct QuotedMessage {
    std::string name, message, program, environment;
    bool underWine;
};

void PrintTo(const QuotedMessage &quoted, std::ostream *out)
{
    *out << quoted.name;
}

const QuotedMessage quotedMessages[] = {
    {"NoFogCoord", "EXT_fog_coord not found, you may need a newer driver!", "volumetric-fog.exe",
     mesaWithoutFogCoord, true},
    {"NoExtensions", "Fatal error, no extensions string!", "volumetric-fog.exe",
     "MESA_GL_VERSION_OVERRIDE=3.1FC", false},
    {"NoOpenGL33", "OpenGL 3.3 core profile not found, you may need a newer driver!",
     "volumetric-fog-shaders.exe", "MESA_GL_VERSION_OVERRIDE=3.2", true},
};

TEST(WindowsPackage, ReadMeQuotesTheMessagesThatItsProgramsAreHeldTo)
{
    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    std::set<std::string> held;
    for (const QuotedMessage &quoted : quotedMessages)
        held.insert(quoted.message);
    EXPECT_EQ(messagesQuotedIn(fileContents(package.file("README.txt"))), held);
}

class ReadMeMessage : public testing::TestWithParam<QuotedMessage> {};

// Run from the unpacked ZIP on such a driver, the program prints the quoted line and nothing else.
TEST_P(ReadMeMessage, IsTheLineThatItsProgramPrints)
{
    const QuotedMessage &quoted = GetParam();
    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    std::vector<std::string> command = programCommand();
    command.back() = package.file(quoted.program);
    if (!quoted.underWine)
        command = {FOG_PROGRAM};
    ChildProcess program(command, package.folder,
                         {"DISPLAY=" + virtualDisplay(), quoted.environment});
    const std::string said = program.outputAfterFirstLine();
    EXPECT_EQ(said, quoted.message + (quoted.underWine ? lineEnd() : "\n"))
        << program.errorOutputSoFar();
}

INSTANTIATE_TEST_SUITE_P(WindowsPackage, ReadMeMessage, testing::ValuesIn(quotedMessages),
                         testing::PrintToStringParamName());

TEST(WindowsPackage, UnpackedProgramShowsTheLinuxFrameOnTheShippedPictures)
{
    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    const Capture windowsFrame = frameOf(programCommand(), package.folder);

    ScratchFolder pictures;
    copyShippedTextures(pictures);
    const Capture linuxFrame = frameOf({FOG_PROGRAM}, pictures.path());

    ASSERT_EQ(windowsFrame.width, linuxFrame.width);
    ASSERT_EQ(windowsFrame.height, linuxFrame.height);
    ASSERT_EQ(windowsFrame.width, windowSide);
    const FrameDifference difference = frameDifference(windowsFrame, linuxFrame);
    RecordProperty("differingPixels", static_cast<int>(difference.differing));
    RecordProperty("largestDifference", difference.largest);
    EXPECT_TRUE(matchesPixelForPixel(windowsFrame, linuxFrame)) << "against the Linux frame";
}

} // namespace
