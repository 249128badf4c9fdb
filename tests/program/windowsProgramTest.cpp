// The ZIP that a Windows user unpacks: the executable and its two pictures in one folder, and the
// frame the unpacked program shows under Wine, which must be the Linux build's on the same
// pictures.

#include "tests/program/fogProgram.h"
#include "tests/scene/sceneCamera.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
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

// The frame of the program started in folder, once the pit's floor shows the fog.
Capture frameOf(const std::vector<std::string> &program, const std::string &folder)
{
    FogProgram running(folder, ProgramOptions().withCommand(program));
    if (running.window == noWindow) {
        ADD_FAILURE() << program.back() << ": the window did not appear";
        return {};
    }
    return running.foggedFrame();
}

TEST(WindowsPackage, HoldsTheProgramAndBothPicturesInOneFolder)
{
    const std::set<std::string> files = packagedFiles();
    ASSERT_FALSE(files.empty());
    const std::string folder = files.begin()->substr(0, files.begin()->find('/') + 1);
    ASSERT_GT(folder.size(), 1u) << files.begin()->c_str() << " is in no folder";

    const std::set<std::string> expected = {folder + "floor.bmp", folder + "volumetric-fog.exe",
                                            folder + "wall.bmp"};
    EXPECT_EQ(files, expected);
}

TEST(WindowsPackage, UnpackedProgramShowsTheLinuxFrameOnTheShippedPictures)
{
    ScratchFolder unpacked;
    commandOutput({CMAKE_COMMAND, "-E", "chdir", unpacked.path(), CMAKE_COMMAND, "-E", "tar", "xf",
                   WINDOWS_PACKAGE});
    const std::set<std::string> files = packagedFiles();
    ASSERT_FALSE(files.empty());
    const std::string folder = unpacked.file(files.begin()->substr(0, files.begin()->find('/')));
    const Capture windowsFrame = frameOf(programCommand(), folder);

    ScratchFolder pictures;
    for (const char *name : {"floor.bmp", "wall.bmp"})
        std::filesystem::copy_file(std::string(SHIPPED_PICTURES) + "/" + name, pictures.file(name));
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
