// Reading texture files into texels, without a window: byte order, row order, and what the
// texels hold when a file is short, long or fails to read, whether its stream hands the bytes
// over all at once or a few at a time.

#include "texture/textureFile.h"

#include "tests/support/colour.h"
#include "tests/support/runningProgram.h"
#include "tests/support/scriptedStream.h"
#include "tools/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <tuple>

namespace {

// A telltale picture: every texel differs from its neighbours in each channel, so that any shift,
// swap or flip shows. Its bottom row, the first one in the file, starts with blue 0x10, green 0x20,
// red 0x30.
Rgb telltale(int x, int y)
{
    return {static_cast<unsigned char>(0x30 + x), static_cast<unsigned char>(0x20 + y),
            static_cast<unsigned char>(0x10 ^ x ^ (y << 1))};
}

// The texel that should land at index texel of the image: file row r is image row r.
Rgb telltaleTexel(int texel)
{
    return telltale(texel % textureSize, texel / textureSize);
}

std::vector<unsigned char> telltaleFile()
{
    return makeBitmap(telltale);
}

// The texel that should land at index texel of the image when the telltale file's reads fail at
// offset failAt, reads times in a row (or for good, with StreamScript::lasting), after which the
// stream reads on from that byte. Each failed read is a position that takes 0xFF, and each
// position after them takes the file's byte as many positions back.
Rgb telltaleTexelAfterFailures(int texel, size_t failAt, size_t reads)
{
    static const std::vector<unsigned char> bytes = telltaleFile();
    const auto arriving = [&](int j) -> unsigned char {
        const size_t position =
            textureHeaderBytes + textureTexelBytes * static_cast<size_t>(texel) + j;
        if (position < failAt)
            return bytes[position];
        return position - failAt < reads ? 0xFF : bytes[position - reads];
    };
    return {arriving(2), arriving(1), arriving(0)};
}

// The telltale file cut off after count bytes.
std::vector<unsigned char> firstBytes(size_t count)
{
    std::vector<unsigned char> bytes = telltaleFile();
    bytes.resize(count);
    return bytes;
}

Rgb texelOf(const std::vector<unsigned char> &image, int texel)
{
    const unsigned char *rgb = &image[static_cast<size_t>(textureTexelBytes * texel)];
    return {rgb[0], rgb[1], rgb[2]};
}

std::vector<unsigned char> readStream(std::FILE *stream)
{
    std::vector<unsigned char> image(textureImageBytes, 0xA5);
    readTextureFile(stream, image.data());
    std::fclose(stream);
    return image;
}

std::vector<unsigned char> readFile(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::runtime_error("cannot open " + path);
    return readStream(file);
}

// Each case is read from a real file and from a stream that trickles the same bytes out, 1000 a
// read, and then reports its end though it has more.
enum class Source { File, TricklingStream };

void PrintTo(Source source, std::ostream *out)
{
    *out << (source == Source::File ? "File" : "TricklingStream");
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

const Rgb texel0 = telltaleTexel(0), texel9 = telltaleTexel(9), texel10 = telltaleTexel(10);
const Rgb lastTexel = telltaleTexel(textureTexelCount - 1);
const Rgb lastButOneTexel = telltaleTexel(textureTexelCount - 2);
const int deepTexel = 40000; // far past the stream's first buffer of bytes

const TextureFileCase textureFileCases[] = {
    {"ExactLayoutKeepsEveryTexel", telltaleFile(), telltaleTexel},
    {"BytesBeyondTheLayoutAreIgnored",
     [] {
         std::vector<unsigned char> bytes = telltaleFile();
         bytes.insert(bytes.end(), 5000, 0x77);
         return bytes;
     }(),
     telltaleTexel},
    // The read for texel 10's blue meets the end; its green and red still hold texel 9's.
    {"EndAfterTenTexelsRepeatsTexelNineWithBlueFF",
     firstBytes(textureHeaderBytes + textureTexelBytes * 10),
     [](int texel) {
         return texel < 10 ? telltaleTexel(texel) : Rgb{texel9.r, texel9.g, 0xFF};
     }},
    // Texel 10's blue was read; the read for its green meets the end; red is still texel 9's.
    {"EndAfterTenTexelsAndABlueKeepsThatBlue",
     firstBytes(textureHeaderBytes + textureTexelBytes * 10 + 1),
     [](int texel) {
         return texel < 10 ? telltaleTexel(texel) : Rgb{texel9.r, 0xFF, texel10.b};
     }},
    // Two bytes into a texel well inside the image: the end comes after whole buffers.
    {"EndInsideATexelDeepInTheImageKeepsItsBlueAndGreen",
     firstBytes(textureHeaderBytes + textureTexelBytes * deepTexel + 2),
     [](int texel) {
         const Rgb deep = telltaleTexel(deepTexel);
         return texel < deepTexel ? telltaleTexel(texel) : Rgb{0xFF, deep.g, deep.b};
     }},
    {"EndOneByteShortOfTheLayoutChangesOnlyTheLastRed", firstBytes(textureFileBytes - 1),
     [](int texel) {
         return texel < textureTexelCount - 1 ? telltaleTexel(texel)
                                              : Rgb{0xFF, lastTexel.g, lastTexel.b};
     }},
    // The last texel's blue was read; its red is still the texel's before.
    {"EndTwoBytesShortOfTheLayoutKeepsTheLastBlueUnderTheRedBefore",
     firstBytes(textureFileBytes - 2),
     [](int texel) {
         return texel < textureTexelCount - 1 ? telltaleTexel(texel)
                                              : Rgb{lastButOneTexel.r, 0xFF, lastTexel.b};
     }},
    // The first texel is whole, and it is the one whose green and red the rest keep.
    {"EndAfterTheFirstTexelRepeatsItWithBlueFF", firstBytes(textureHeaderBytes + textureTexelBytes),
     [](int texel) {
         return texel == 0 ? texel0 : Rgb{texel0.r, texel0.g, 0xFF};
     }},
    {"EndTwoBytesIntoTheTexelsKeepsThatBlueAndGreenUnderRedFF", firstBytes(textureHeaderBytes + 2),
     [](int) {
         return Rgb{0xFF, texel0.g, texel0.b};
     }},
    // Only the first texel's blue was read; no texel before it left its bytes behind.
    {"EndOneByteIntoTheTexelsKeepsThatBlueOverZeros", firstBytes(textureHeaderBytes + 1),
     [](int) {
         return Rgb{0, 0xFF, telltaleTexel(0).b};
     }},
    // The header is read whole without meeting the end, so the first texel read meets it.
    {"EndRightAfterTheHeaderGivesBlueFFOverZeros", firstBytes(textureHeaderBytes),
     [](int) {
         return Rgb{0, 0, 0xFF};
     }},
    {"EndInsideTheHeaderGivesZeros", firstBytes(20),
     [](int) {
         return Rgb{0, 0, 0};
     }},
    {"EndOneByteShortOfTheHeaderGivesZeros", firstBytes(textureHeaderBytes - 1),
     [](int) {
         return Rgb{0, 0, 0};
     }},
    {"EmptyFileGivesZeros",
     {},
     [](int) {
         return Rgb{0, 0, 0};
     }},
};

class TextureFileTexels : public testing::TestWithParam<std::tuple<TextureFileCase, Source>> {};

TEST_P(TextureFileTexels, MatchTheFileAndItsEnd)
{
    const TextureFileCase &c = std::get<0>(GetParam());
    std::vector<unsigned char> image;
    if (std::get<1>(GetParam()) == Source::File) {
        ScratchFolder folder;
        ASSERT_TRUE(writeFile(folder.file("case.bmp"), c.bytes));
        image = readFile(folder.file("case.bmp"));
    } else {
        ScriptedStream trickle(c.bytes, StreamScript().handingOver(1000));
        std::FILE *stream = trickle.open();
        ASSERT_NE(stream, nullptr);
        image = readStream(stream);
        EXPECT_EQ(trickle.readsAfterTheEnd(), 0u);
    }

    int wrong = 0;
    for (int texel = 0; texel < textureTexelCount && wrong < 5; ++texel) {
        if (!(texelOf(image, texel) == c.expected(texel))) {
            ADD_FAILURE() << "texel " << texel << " is " << describe(texelOf(image, texel))
                          << ", expected " << describe(c.expected(texel));
            ++wrong;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, TextureFileTexels,
                         testing::Combine(testing::ValuesIn(textureFileCases),
                                          testing::Values(Source::File, Source::TricklingStream)),
                         [](const auto &named) {
                             std::ostringstream name;
                             name << std::get<0>(named.param).name << "From";
                             PrintTo(std::get<1>(named.param), &name);
                             return name.str();
                         });

TEST(ReadTextureFile, FirstTexelOfTheFileComesOutRedGreenBlueAtRowZero)
{
    const std::vector<unsigned char> bytes = telltaleFile();
    ASSERT_EQ(bytes[textureHeaderBytes], 0x10); // blue, green, red as stored
    ASSERT_EQ(bytes[textureHeaderBytes + 1], 0x20);
    ASSERT_EQ(bytes[textureHeaderBytes + 2], 0x30);
    ScratchFolder folder;
    ASSERT_TRUE(writeFile(folder.file("first.bmp"), bytes));

    const std::vector<unsigned char> image = readFile(folder.file("first.bmp"));

    EXPECT_EQ(image[0], 0x30);
    EXPECT_EQ(image[1], 0x20);
    EXPECT_EQ(image[2], 0x10);
}

// A place in a stream over the whole picture, as a file offset, where something happens to its
// reads, and a name for the test that says where it falls.
struct PlaceInTheFile {
    const char *name;
    size_t offset;
};

void PrintTo(const PlaceInTheFile &c, std::ostream *out)
{
    *out << c.name;
}

template <typename Row> std::string testNameOf(const testing::TestParamInfo<Row> &info)
{
    return info.param.name;
}

// Where the stream reports its end, though it would give the rest of the picture on the next read.
const PlaceInTheFile earlyEnds[] = {
    {"InsideTheHeader", 20},
    {"RightAfterTheHeader", textureHeaderBytes},
    {"AtTheRedOfTexel10", textureHeaderBytes + textureTexelBytes * 10 + 2},
    {"AtTheGreenOfATexelDeepInTheImage", textureHeaderBytes + textureTexelBytes *deepTexel + 1},
};

class EarlyEnd : public testing::TestWithParam<PlaceInTheFile> {};

// The end a stream reports is the end of the file, wherever it falls: the image is the one a
// file cut there gives, and no read is made after it.
TEST_P(EarlyEnd, GivesTheImageOfAFileEndingThere)
{
    const size_t endAt = GetParam().offset;
    ScratchFolder folder;
    ASSERT_TRUE(writeFile(folder.file("cut.bmp"), firstBytes(endAt)));
    const std::vector<unsigned char> cut = readFile(folder.file("cut.bmp"));

    ScriptedStream endingEarly(telltaleFile(), StreamScript().endingAt(endAt));
    std::FILE *stream = endingEarly.open();
    ASSERT_NE(stream, nullptr);
    const std::vector<unsigned char> image = readStream(stream);

    EXPECT_EQ(endingEarly.readsAfterTheEnd(), 0u);
    const size_t differ =
        std::mismatch(image.begin(), image.end(), cut.begin()).first - image.begin();
    EXPECT_EQ(differ, image.size()) << "first differing texel " << differ / textureTexelBytes;
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, EarlyEnd, testing::ValuesIn(earlyEnds),
                         testNameOf<PlaceInTheFile>);

// Where an error that lasts begins, and what the reader meets there.
const PlaceInTheFile lastingErrors[] = {
    {"InsideTheHeader", 20},
    {"AtTheFirstTexel", textureHeaderBytes},
    {"AtTheGreenOfTexel300", textureHeaderBytes + textureTexelBytes * 300 + 1},
    {"AtTheRedOfATexelDeepInTheImage", textureHeaderBytes + textureTexelBytes *deepTexel + 2},
};

// Reads the telltale file through a stream whose reads fail at failAt, reads times in a row, and
// checks that the stream is left in error, not at its end, and that every texel is as the byte
// rules make it.
void expectTexelsAfterFailures(ScriptedStream &failing, size_t failAt, size_t reads)
{
    std::FILE *stream = failing.open();
    ASSERT_NE(stream, nullptr);
    std::vector<unsigned char> image(textureImageBytes, 0xA5);
    readTextureFile(stream, image.data());
    EXPECT_TRUE(std::ferror(stream));
    EXPECT_FALSE(std::feof(stream));
    std::fclose(stream);

    for (int texel = 0; texel < textureTexelCount; ++texel)
        ASSERT_EQ(texelOf(image, texel), telltaleTexelAfterFailures(texel, failAt, reads)) << texel;
}

class LastingReadError : public testing::TestWithParam<PlaceInTheFile> {};

// Every read from the failing byte on is tried and fails, each failing read leaves 0xFF, and the
// image is still filled to the end: a texel keeps the bytes read before the error.
TEST_P(LastingReadError, FillsTheRestWithFFAndTriesEveryRead)
{
    const size_t failAt = GetParam().offset;
    ScriptedStream failing(telltaleFile(), StreamScript().failingAt(failAt, StreamScript::lasting));
    ASSERT_NO_FATAL_FAILURE(expectTexelsAfterFailures(failing, failAt, StreamScript::lasting));
    EXPECT_EQ(failing.failedReads(), textureFileBytes - failAt);
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, LastingReadError, testing::ValuesIn(lastingErrors),
                         testNameOf<PlaceInTheFile>);

// Where an error begins that passes after a few reads, after which the stream reads on from the
// byte it failed at. A real file cannot do this, so it is the stream's alone.
struct PassingError {
    const char *name;
    size_t offset;
    size_t reads;
};

void PrintTo(const PassingError &c, std::ostream *out)
{
    *out << c.name;
}

const PassingError passingErrors[] = {
    {"OnceInsideTheHeader", 20, 1},
    {"TwiceFromTheLastByteOfTheHeaderIntoTheFirstTexel", textureHeaderBytes - 1, 2},
    {"OnceAtTheFirstTexel", textureHeaderBytes, 1},
    {"OnceAtTheGreenOfTexel300", textureHeaderBytes + textureTexelBytes * 300 + 1, 1},
    {"FourTimesAtTheBlueOfATexelDeepInTheImage", textureHeaderBytes + textureTexelBytes *deepTexel,
     4},
};

class PassingReadError : public testing::TestWithParam<PassingError> {};

// Under the byte rules each failed read is a position of its own that takes 0xFF, and the bytes
// that follow arrive in the positions after it: the file from the failing byte on comes shifted
// by the number of failed reads, and its last bytes are never read.
TEST_P(PassingReadError, TakesFFForEachFailedReadAndTheBytesFromThereOnAfterThem)
{
    const PassingError &error = GetParam();
    ScriptedStream failing(telltaleFile(), StreamScript().failingAt(error.offset, error.reads));
    ASSERT_NO_FATAL_FAILURE(expectTexelsAfterFailures(failing, error.offset, error.reads));
    EXPECT_EQ(failing.failedReads(), error.reads);
    EXPECT_EQ(failing.readsAfterTheEnd(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, PassingReadError, testing::ValuesIn(passingErrors),
                         testNameOf<PassingError>);

} // namespace
