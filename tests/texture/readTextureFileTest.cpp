// Reading texture files into texels, without a window: byte order, row order, and what the
// texels hold when a file is short, long or fails to read.

#include "texture/texture.h"

#include "tests/support/colour.h"
#include "tests/support/runningProgram.h"
#include "tools/bitmap.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

constexpr int texelCount = textureSize * textureSize;

// A picture in which every texel differs from its neighbours in each channel, so that any shift,
// swap or flip shows. Its bottom row, the first one in the file, starts with blue 0x10, green 0x20,
// red 0x30.
Rgb patterned(int x, int y)
{
    return {static_cast<unsigned char>(0x30 + x), static_cast<unsigned char>(0x20 + y),
            static_cast<unsigned char>(0x10 ^ x ^ (y << 1))};
}

// The texel that should land at index texel of the image: file row r is image row r.
Rgb patternedTexel(int texel)
{
    return patterned(texel % textureSize, texel / textureSize);
}

std::vector<unsigned char> patternedFile()
{
    return makeBitmap(patterned);
}

std::vector<unsigned char> firstBytes(size_t count)
{
    std::vector<unsigned char> bytes = patternedFile();
    bytes.resize(count);
    return bytes;
}

Rgb texelOf(const std::vector<unsigned char> &image, int texel)
{
    const unsigned char *rgb = &image[static_cast<size_t>(3 * texel)];
    return {rgb[0], rgb[1], rgb[2]};
}

// A stream over bytes whose reads fail, with an error rather than the end of the file, from
// byte failFrom on, however often they are tried again.
struct FailingSource {
    std::vector<unsigned char> bytes;
    size_t failFrom;
    size_t offset = 0;
    int failedReads = 0;
};

ssize_t readFailing(void *cookie, char *buffer, size_t size)
{
    FailingSource &source = *static_cast<FailingSource *>(cookie);
    if (source.offset >= source.failFrom) {
        ++source.failedReads;
        return -1;
    }
    const size_t count = std::min(size, source.failFrom - source.offset);
    std::memcpy(buffer, source.bytes.data() + source.offset, count);
    source.offset += count;
    return static_cast<ssize_t>(count);
}

std::FILE *openFailing(FailingSource &source)
{
    cookie_io_functions_t functions = {};
    functions.read = readFailing;
    return fopencookie(&source, "rb", functions);
}

std::vector<unsigned char> readFile(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::vector<unsigned char> image(textureImageBytes, 0xA5);
    readTextureFile(file, image.data());
    std::fclose(file);
    return image;
}

struct TextureFileCase {
    const char *name;
    std::vector<unsigned char> bytes;
    std::function<Rgb(int texel)> expected;
};

void PrintTo(const TextureFileCase &c, std::ostream *out)
{
    *out << c.name;
}

const Rgb texel9 = patternedTexel(9), texel10 = patternedTexel(10);

const TextureFileCase textureFileCases[] = {
    {"ExactLayoutKeepsEveryTexel", patternedFile(), patternedTexel},
    {"BytesBeyondTheLayoutAreIgnored",
     [] {
         std::vector<unsigned char> bytes = patternedFile();
         bytes.insert(bytes.end(), 5000, 0x77);
         return bytes;
     }(),
     patternedTexel},
    // The read for texel 10's blue meets the end; its green and red still hold texel 9's.
    {"EndAfterTenTexelsRepeatsTexelNineWithBlueFF", firstBytes(54 + 3 * 10),
     [](int texel) {
         return texel < 10 ? patternedTexel(texel) : Rgb{texel9.r, texel9.g, 0xFF};
     }},
    // Texel 10's blue was read; the read for its green meets the end; red is still texel 9's.
    {"EndAfterTenTexelsAndABlueKeepsThatBlue", firstBytes(54 + 3 * 10 + 1),
     [](int texel) {
         return texel < 10 ? patternedTexel(texel) : Rgb{texel9.r, 0xFF, texel10.b};
     }},
    // The header is read whole without meeting the end, so the first texel read meets it.
    {"EndRightAfterTheHeaderGivesBlueFFOverZeros", firstBytes(54),
     [](int) {
         return Rgb{0, 0, 0xFF};
     }},
    {"EndInsideTheHeaderGivesZeros", firstBytes(20),
     [](int) {
         return Rgb{0, 0, 0};
     }},
    {"EmptyFileGivesZeros",
     {},
     [](int) {
         return Rgb{0, 0, 0};
     }},
};

class TextureFileTexels : public testing::TestWithParam<TextureFileCase> {};

TEST_P(TextureFileTexels, MatchTheFileAndItsEnd)
{
    const TextureFileCase &c = GetParam();
    ScratchFolder folder;
    ASSERT_TRUE(writeFile(folder.file("case.bmp"), c.bytes));

    const std::vector<unsigned char> image = readFile(folder.file("case.bmp"));

    int wrong = 0;
    for (int texel = 0; texel < texelCount && wrong < 5; ++texel) {
        if (!(texelOf(image, texel) == c.expected(texel))) {
            ADD_FAILURE() << "texel " << texel << " is " << describe(texelOf(image, texel))
                          << ", expected " << describe(c.expected(texel));
            ++wrong;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, TextureFileTexels, testing::ValuesIn(textureFileCases),
                         [](const auto &named) { return std::string(named.param.name); });

TEST(ReadTextureFile, FirstTexelOfTheFileComesOutRedGreenBlueAtRowZero)
{
    const std::vector<unsigned char> bytes = patternedFile();
    ASSERT_EQ(bytes[54], 0x10); // blue, green, red as stored
    ASSERT_EQ(bytes[55], 0x20);
    ASSERT_EQ(bytes[56], 0x30);
    ScratchFolder folder;
    ASSERT_TRUE(writeFile(folder.file("first.bmp"), bytes));

    const std::vector<unsigned char> image = readFile(folder.file("first.bmp"));

    EXPECT_EQ(image[0], 0x30);
    EXPECT_EQ(image[1], 0x20);
    EXPECT_EQ(image[2], 0x10);
}

// An error that lasts, beginning with the green byte of texel k: every later read is tried and
// fails, each failing read leaves 0xFF, and the image is still filled to the end.
TEST(ReadTextureFile, LastingReadErrorFillsTheRestWithFFAndTriesEveryRead)
{
    const int k = 300;
    FailingSource source = {patternedFile(), 54 + 3 * k + 1};
    std::FILE *stream = openFailing(source);
    ASSERT_NE(stream, nullptr);

    std::vector<unsigned char> image(textureImageBytes, 0xA5);
    readTextureFile(stream, image.data());
    EXPECT_TRUE(std::ferror(stream));
    EXPECT_FALSE(std::feof(stream));
    std::fclose(stream);

    for (int texel = 0; texel < k; ++texel)
        ASSERT_EQ(texelOf(image, texel), patternedTexel(texel)) << texel;
    EXPECT_EQ(texelOf(image, k), (Rgb{0xFF, 0xFF, patternedTexel(k).b}));
    for (int texel = k + 1; texel < texelCount; ++texel)
        ASSERT_EQ(texelOf(image, texel), (Rgb{0xFF, 0xFF, 0xFF})) << texel;
    EXPECT_EQ(source.failedReads, 54 + textureImageBytes - static_cast<int>(source.failFrom));
}

} // namespace
