// The two pictures shipped with the program: remade exactly by their generator, of the layout
// the loader reads, read alike by an independent reader of bitmaps (netpbm's bmptopnm) and by the
// program's reader, seamless where they repeat, and placed beside the executable by the build.
// And the generator's failures: reported, never taken for success.

#include "tests/support/childProcess.h"
#include "tests/tools/toolTesting.h"
#include "texture/textureFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> contents(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

unsigned littleEndian(const std::vector<unsigned char> &bytes, size_t at, int size)
{
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

std::string shipped(const char *name)
{
    return std::string(SHIPPED_PICTURES) + "/" + name;
}

// The picture as the program's reader takes it in: red, green, blue, rows bottom to top.
std::vector<unsigned char> texelsOf(const std::string &path)
{
    std::vector<unsigned char> image(textureImageBytes, 0xA5);
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::runtime_error("cannot open " + path);
    readTextureFile(file, image.data());
    std::fclose(file);
    return image;
}

// The picture as netpbm decodes it, a binary PPM: "P6", width, height and the largest value,
// then red, green, blue, rows top to bottom.
struct Pixmap {
    int width = 0, height = 0, maxValue = 0;
    std::string pixels;
};

Pixmap decodedByNetpbm(const std::string &path)
{
    const std::string ppm = commandOutput({"bmptopnm", path});
    std::istringstream in(ppm);
    std::string magic;
    Pixmap pixmap;
    in >> magic >> pixmap.width >> pixmap.height >> pixmap.maxValue;
    in.get(); // the one white-space character before the pixels
    if (magic != "P6" || !in)
        throw std::runtime_error("bmptopnm gave no binary PPM for " + path);
    pixmap.pixels = ppm.substr(static_cast<size_t>(in.tellg()));
    return pixmap;
}

// How far apart two texels are: the sum of their channels' differences.
int stepBetween(const unsigned char *a, const unsigned char *b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Both pictures repeat their pattern every 64 texels across and up (the floor's flagstones, and
// the wall's bricks two courses high), so the step from the last texel of a row to the first,
// where the picture meets its next copy on a quad's edge, is at the same place in the pattern as
// the steps at 63 to 64, 127 to 128 and 191 to 192.
constexpr int patternRepeat = 64;

// The mean step across the boundary after column (or, with rows, row) at, wrapping at the edge.
double meanStep(const std::vector<unsigned char> &image, int at, bool rows)
{
    long sum = 0;
    for (int along = 0; along < textureSize; ++along) {
        const int next = (at + 1) % textureSize;
        const int x = rows ? along : at, y = rows ? at : along;
        const int nextX = rows ? along : next, nextY = rows ? next : along;
        sum += stepBetween(&image[textureTexelBytes * (y * textureSize + x)],
                           &image[textureTexelBytes * (nextY * textureSize + nextX)]);
    }
    return static_cast<double>(sum) / textureSize;
}

class ShippedPicture : public testing::TestWithParam<const char *> {};

TEST_P(ShippedPicture, IsWhatTheGeneratorPaints)
{
    ScratchFolder folder;
    commandOutput({MAKE_TEXTURES_PROGRAM, folder.path()});

    const std::vector<unsigned char> shipped =
        contents(std::string(SHIPPED_PICTURES) + "/" + GetParam());
    EXPECT_FALSE(shipped.empty());
    EXPECT_TRUE(shipped == contents(folder.file(GetParam())))
        << "data/" << GetParam() << " differs from what make-textures paints";
}

TEST_P(ShippedPicture, IsAnUncompressedBottomUp24BitBitmapOf256By256)
{
    const std::vector<unsigned char> bytes =
        contents(std::string(SHIPPED_PICTURES) + "/" + GetParam());
    ASSERT_EQ(bytes.size(), unsigned(textureFileBytes));
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(littleEndian(bytes, 2, 4), bytes.size());
    EXPECT_EQ(littleEndian(bytes, 10, 4), unsigned(textureHeaderBytes)); // pixels after the headers
    EXPECT_EQ(littleEndian(bytes, 14, 4), 40u);
    EXPECT_EQ(littleEndian(bytes, 18, 4), unsigned(textureSize));
    EXPECT_EQ(littleEndian(bytes, 22, 4), unsigned(textureSize)); // positive height: bottom-up
    EXPECT_EQ(littleEndian(bytes, 28, 2), unsigned(8 * textureTexelBytes));
    EXPECT_EQ(littleEndian(bytes, 30, 4), 0u);
    EXPECT_EQ(littleEndian(bytes, 46, 4), 0u); // no colour table
}

// A header that other programs reject, or texels that they place elsewhere, fails here.
TEST_P(ShippedPicture, GivesNetpbmTheTexelsTheProgramReads)
{
    const Pixmap decoded = decodedByNetpbm(shipped(GetParam()));
    ASSERT_EQ(decoded.width, textureSize);
    ASSERT_EQ(decoded.height, textureSize);
    ASSERT_EQ(decoded.maxValue, 255);
    ASSERT_EQ(decoded.pixels.size(), size_t(textureImageBytes));

    const std::vector<unsigned char> texels = texelsOf(shipped(GetParam()));
    int wrong = 0;
    for (int y = 0; y < textureSize && wrong < 5; ++y) {
        for (int x = 0; x < textureSize && wrong < 5; ++x) {
            const size_t texel = textureTexelBytes * size_t(y * textureSize + x);
            const size_t pixel =
                textureTexelBytes * size_t((textureSize - 1 - y) * textureSize + x);
            if (!std::equal(&texels[texel], &texels[texel] + 3,
                            reinterpret_cast<const unsigned char *>(&decoded.pixels[pixel]))) {
                ADD_FAILURE() << "texel (" << x << ", " << y << ") differs from bmptopnm's";
                ++wrong;
            }
        }
    }
}

// Where a quad's picture meets the next copy of itself on the ground and the wall, the step across
// the wrap edge is no larger than the steps at the same place in the pattern inside the picture,
// give or take the grain: a larger one shows as a seam on every quad's edge.
TEST_P(ShippedPicture, TilesWithoutASeam)
{
    const std::vector<unsigned char> texels = texelsOf(shipped(GetParam()));
    for (bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "from the top row to the bottom one" : "from the right to the left");
        double largestInside = 0;
        for (int at = patternRepeat - 1; at < textureSize - 1; at += patternRepeat)
            largestInside = std::max(largestInside, meanStep(texels, at, rows));
        EXPECT_LE(meanStep(texels, textureSize - 1, rows), 1.2 * largestInside);
    }
}

TEST_P(ShippedPicture, LiesBesideTheExecutable)
{
    const std::string besideProgram =
        std::string(FOG_PROGRAM).substr(0, std::string(FOG_PROGRAM).rfind('/'));
    EXPECT_TRUE(contents(besideProgram + "/" + GetParam()) ==
                contents(std::string(SHIPPED_PICTURES) + "/" + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Data, ShippedPicture, testing::Values("floor.bmp", "wall.bmp"), [](const auto &named) {
        return std::string(named.param).substr(0, std::string(named.param).find('.'));
    });

// A way the picture tool can fail to write its pictures: the arguments it is given, with SCRATCH
// standing for a fresh folder that a set-up step may fill, what its message says (SCRATCH there
// too), the status it ends with, and whether it runs under a limit on the size of the files it
// writes.
struct ToolFailure {
    const char *name;
    std::vector<std::string> arguments;
    std::string message;
    int status = 1;
    bool fileSizeLimited = false;
};

void PrintTo(const ToolFailure &failure, std::ostream *out)
{
    *out << failure.name;
}

const ToolFailure toolFailures[] = {
    {"NoFolderGiven", {}, "usage: make-textures FOLDER", 2},
    {"TwoFoldersGiven", {"SCRATCH", "SCRATCH"}, "usage: make-textures FOLDER", 2},
    {"AnOptionItDoesNotKnow", {"--folder"}, "unknown option --folder", 2},
    // Not the root folder, as an empty name joined to a file's would be.
    {"AnEmptyFolderName", {""}, "the folder's name is empty", 2},
    // Both pictures lead to the device that is always full: the bytes are taken, and the writes
    // fail as they reach it, at the latest when the file is closed.
    {"AFullDevice",
     {"SCRATCH/full"},
     "cannot write SCRATCH/full/floor.bmp: No space left on device"},
    // /proc takes no new files, even from root, whom a folder's permissions do not stop.
    {"AFolderThatCannotBeWritten", {"/proc"}, "cannot write /proc/floor.bmp: "},
    {"AFolderThatDoesNotExist",
     {"SCRATCH/missing"},
     "cannot write SCRATCH/missing/floor.bmp: No such file or directory"},
    // Files may grow to the layout's size less its last 54 bytes (384 blocks of 512 bytes): the
    // C library writes the whole blocks as the picture is handed over and keeps the rest in its
    // buffer, so only the write made when the file is closed fails.
    {"AFileSizeLimitReachedWhenTheFileIsClosed",
     {"SCRATCH"},
     "cannot write SCRATCH/floor.bmp: File too large",
     1,
     true},
};

std::string inScratch(std::string text, const ScratchFolder &scratch)
{
    for (size_t at = text.find("SCRATCH"); at != std::string::npos; at = text.find("SCRATCH"))
        text.replace(at, 7, scratch.path());
    return text;
}

class PictureTool : public testing::TestWithParam<ToolFailure> {};

TEST_P(PictureTool, ReportsAFailureToWriteWithAMessageAndANonZeroStatus)
{
    ScratchFolder scratch;
    const std::string full = scratch.file("full");
    ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
    for (const char *picture : {"floor.bmp", "wall.bmp"})
        ASSERT_EQ(symlink("/dev/full", (full + "/" + picture).c_str()), 0);

    std::vector<std::string> command = {MAKE_TEXTURES_PROGRAM};
    // The signal that a write past the limit would send is ignored, so the write fails instead.
    if (GetParam().fileSizeLimited)
        command = {"sh", "-c", "trap '' XFSZ; ulimit -f 384; exec \"$0\" \"$@\"",
                   MAKE_TEXTURES_PROGRAM};
    for (const std::string &argument : GetParam().arguments)
        command.push_back(inScratch(argument, scratch));
    ChildProcess tool(command, scratch.path());
    const int status = tool.waitForExit();
    ASSERT_NE(status, -1) << tool.waitRanOut("make-textures to end", patience);
    EXPECT_TRUE(endedNormallyWithStatus(status, GetParam().status));
    EXPECT_NE(tool.errorOutputSoFar().find(inScratch(GetParam().message, scratch)),
              std::string::npos)
        << "make-textures said: " << tool.errorOutputSoFar();
    EXPECT_FALSE(std::filesystem::exists("/floor.bmp") || std::filesystem::exists("/wall.bmp"));
}

INSTANTIATE_TEST_SUITE_P(MakeTextures, PictureTool, testing::ValuesIn(toolFailures),
                         testing::PrintToStringParamName());

TEST(MakeTextures, GivesItsUsageForHelp)
{
    const std::string said = commandOutput({MAKE_TEXTURES_PROGRAM, "--help"});
    EXPECT_EQ(said.rfind("usage: make-textures FOLDER\n", 0), 0u) << said;
}

// Under a limit on the size of files below the pictures' size (prlimit leaves the signal of a
// write past it in force, which the tool then ignores): the old pictures are left byte for byte as
// they were, and no temporary file stays beside them.
TEST(MakeTextures, LeavesTheOldPicturesWholeWhenTheirReplacementsCannotBeWritten)
{
    ScratchFolder folder;
    std::string old(150000, '\0');
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 13 % 251);
    std::ofstream(folder.file("floor.bmp"), std::ios::binary) << old;
    std::ofstream(folder.file("wall.bmp"), std::ios::binary) << "an old wall";
    ChildProcess tool({"prlimit", "--fsize=100000", MAKE_TEXTURES_PROGRAM, folder.path()},
                      folder.path());
    const int status = tool.waitForExit();
    ASSERT_NE(status, -1) << tool.waitRanOut("make-textures to end", patience);
    EXPECT_TRUE(endedNormallyWithStatus(status, 1));
    EXPECT_NE(tool.errorOutputSoFar().find("cannot write " + folder.file("floor.bmp") +
                                           ": File too large"),
              std::string::npos)
        << tool.errorOutputSoFar();
    const std::vector<unsigned char> floor = contents(folder.file("floor.bmp")),
                                     wall = contents(folder.file("wall.bmp"));
    EXPECT_TRUE(std::string(floor.begin(), floor.end()) == old) << "the old floor was changed";
    EXPECT_TRUE(std::string(wall.begin(), wall.end()) == "an old wall") << "the old wall changed";
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"floor.bmp", "wall.bmp"}));
}

// The pictures it replaces keep their permissions: a picture readable by its owner alone stays so.
class ReplacedPictures : public testing::TestWithParam<int> {};

TEST_P(ReplacedPictures, KeepTheModeOfTheFilesTheyReplace)
{
    const int mode = GetParam();
    ScratchFolder folder;
    for (const char *picture : {"floor.bmp", "wall.bmp"}) {
        std::ofstream(folder.file(picture), std::ios::binary) << "an old picture";
        putMode(folder.file(picture), mode);
    }
    ChildProcess tool({MAKE_TEXTURES_PROGRAM, folder.path()}, folder.path());
    const int status = tool.waitForExit();
    ASSERT_NE(status, -1) << tool.waitRanOut("make-textures to end", patience);
    ASSERT_TRUE(endedNormallyWithStatusZero(status)) << tool.errorOutputSoFar();
    for (const char *picture : {"floor.bmp", "wall.bmp"}) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(std::filesystem::file_size(folder.file(picture)),
                  static_cast<std::uintmax_t>(textureFileBytes));
        EXPECT_EQ(modeOf(folder.file(picture)), mode == noFile ? newFileMode() : mode);
    }
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"floor.bmp", "wall.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(MakeTextures, ReplacedPictures, testing::ValuesIn(keptModes),
                         nameOfMode);

} // namespace
