// The ZIP that a Windows user unpacks: the executable, its two pictures, a read-me and the
// licences of what is linked into the executable, in one folder; and the frame the unpacked
// program shows under Wine, which must be the Linux build's on the same pictures.

#include "tests/program/fogProgram.h"
#include "tests/program/programTextures.h"
#include "tests/scene/sceneCamera.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>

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
    FogProgram running(folder, ProgramOptions().withCommand(program));
    if (const testing::AssertionResult appeared = running.windowAppeared(); !appeared) {
        ADD_FAILURE() << program.back() << ": " << appeared.message();
        return {};
    }
    return running.foggedFrame();
}

std::string contents(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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
    EXPECT_EQ(contents(package.file("LICENSE.txt")),
              contents(std::string(PROJECT_SOURCE) + "/LICENSE"));
    EXPECT_EQ(contents(package.file("freeglut-NOTICES.txt")),
              contents(std::string(PROJECT_SOURCE) + "/packaging/windows/freeglut-NOTICES.txt"));

    // freeglut's own notice, and the mingw-w64 runtime's for the code under the Zope Public
    // License and the gdtoa notice.
    const std::string freeglut = contents(package.file("freeglut-COPYING.txt"));
    EXPECT_NE(freeglut.find("Copyright (c) 1999-2000 Pawel W. Olszta"), std::string::npos);
    EXPECT_NE(freeglut.find("shall be included in"), std::string::npos);
    const std::string runtime = contents(package.file("mingw-w64-runtime-COPYING.txt"));
    EXPECT_NE(runtime.find("License: ZPL-2.1"), std::string::npos);
    EXPECT_NE(runtime.find("Lucent Technologies"), std::string::npos);
}

TEST(WindowsPackage, ReadMeSaysWhereThePicturesComeFromAndNamesEveryLicence)
{
    const UnpackedPackage package;
    ASSERT_FALSE(package.folder.empty());
    const std::string readMe = contents(package.file("README.txt"));
    EXPECT_EQ(readMe, contents(std::string(PROJECT_SOURCE) + "/packaging/windows/README.txt"));
    for (const char *needed : {"floor.bmp", "wall.bmp", "GL_EXT_fog_coord",
                               "EXT_fog_coord not found, you may need a newer driver!"})
        EXPECT_NE(readMe.find(needed), std::string::npos) << needed;
    for (const char *licence : licences)
        EXPECT_NE(readMe.find(licence), std::string::npos) << licence;
}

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
    int differing = 0, largest = 0;
    for (size_t i = 0; i < windowsFrame.pixels.size(); ++i) {
        const Rgb a = windowsFrame.pixels[i], b = linuxFrame.pixels[i];
        const int difference =
            std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        differing += difference > 0;
        largest = std::max(largest, difference);
    }
    RecordProperty("differingPixels", differing);
    RecordProperty("largestDifference", largest);
    EXPECT_EQ(differing, 0) << "pixels differ, by up to " << largest << " in 255";
}

} // namespace
