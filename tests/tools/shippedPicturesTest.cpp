// The two pictures shipped with the program: remade exactly by their generator, of the layout
// the loader reads, and placed beside the executable by the build.

#include "texture/textureFile.h"

#include "tests/support/runningProgram.h"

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

} // namespace
