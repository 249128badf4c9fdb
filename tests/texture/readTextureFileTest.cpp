// Reading texture files into texels, without a window: byte order, row order, and what the
// texels hold when a file is short, long or fails to read, whether its stream hands the bytes
// over all at once or a few at a time. Each case is read twice, by the program's reader and by
// the reference reader, which states the rules one fgetc at a time: the reader must give the
// reference's image and make the same reads, and the reference the texels each case works out.

#include "texture/textureFile.h"

#include "tests/support/childProcess.h"
#include "tests/support/colour.h"
#include "tests/support/referenceTextureReader.h"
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

// The program's reader, or the reference reader.
using Reader = void (*)(std::FILE *file, unsigned char *image);

// Reads an image from stream, filled first so that a texel the reader leaves unwritten shows.
std::vector<unsigned char> readStream(std::FILE *stream, Reader reader = readTextureFile)
{
    std::vector<unsigned char> image(textureImageBytes, 0xA5);
    reader(stream, image.data());
    std::fclose(stream);
    return image;
}

std::vector<unsigned char> readFile(const std::string &path, Reader reader = readTextureFile)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::runtime_error("cannot open " + path);
    return readStream(file, reader);
}

// What a reader made of a stream over bytes whose reads follow a script, and what the stream
// saw of it.
struct StreamRead {
    std::vector<unsigned char> image;
    bool error;
    bool end;
    size_t readsAfterTheEnd;
    size_t failedReads;
};

StreamRead readScripted(const std::vector<unsigned char> &bytes, const StreamScript &script,
                        Reader reader)
{
    ScriptedStream scripted(bytes, script);
    std::FILE *stream = scripted.open();
    if (!stream)
        throw std::runtime_error("cannot open a scripted stream");
    StreamRead read{std::vector<unsigned char>(textureImageBytes, 0xA5), false, false, 0, 0};
    reader(stream, read.image.data());
    read.error = std::ferror(stream);
    read.end = std::feof(stream);
    std::fclose(stream);
    read.readsAfterTheEnd = scripted.readsAfterTheEnd();
    read.failedReads = scripted.failedReads();
    return read;
}

// Fails, naming the first texel that differs, unless the reader's image is the reference's.
void expectTheReferenceImage(const std::vector<unsigned char> &image,
                             const std::vector<unsigned char> &reference)
{
    ASSERT_EQ(image.size(), reference.size());
    const size_t differ =
        std::mismatch(image.begin(), image.end(), reference.begin()).first - image.begin();
    if (differ == image.size())
        return;
    const int texel = static_cast<int>(differ / textureTexelBytes);
    ADD_FAILURE() << "texel " << texel << " is " << describe(texelOf(image, texel))
                  << " from the reader, " << describe(texelOf(reference, texel))
                  << " from the reference";
}

// The reader and the reference on the same script: the same image, the same state left on the
// stream and the same reads made.
StreamRead expectTheReferenceThrough(const std::vector<unsigned char> &bytes,
                                     const StreamScript &script)
{
    const StreamRead reader = readScripted(bytes, script, readTextureFile);
    const StreamRead reference = readScripted(bytes, script, readTextureFileByTheRules);
    expectTheReferenceImage(reader.image, reference.image);
    EXPECT_EQ(reader.error, reference.error);
    EXPECT_EQ(reader.end, reference.end);
    EXPECT_EQ(reader.readsAfterTheEnd, reference.readsAfterTheEnd);
    EXPECT_EQ(reader.failedReads, reference.failedReads);
    return reference;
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

// The reference gives the texels the case works out, and the reader the reference's image.
TEST_P(TextureFileTexels, MatchTheFileAndItsEnd)
{
    const TextureFileCase &c = std::get<0>(GetParam());
    std::vector<unsigned char> reference;
    if (std::get<1>(GetParam()) == Source::File) {
        ScratchFolder folder;
        ASSERT_TRUE(writeFile(folder.file("case.bmp"), c.bytes));
        reference = readFile(folder.file("case.bmp"), readTextureFileByTheRules);
        expectTheReferenceImage(readFile(folder.file("case.bmp")), reference);
    } else {
        const StreamRead read =
            expectTheReferenceThrough(c.bytes, StreamScript().handingOver(1000));
        EXPECT_EQ(read.readsAfterTheEnd, 0u);
        reference = read.image;
    }

    int wrong = 0;
    for (int texel = 0; texel < textureTexelCount && wrong < 5; ++texel) {
        if (!(texelOf(reference, texel) == c.expected(texel))) {
            ADD_FAILURE() << "texel " << texel << " is " << describe(texelOf(reference, texel))
                          << " by the rules, expected " << describe(c.expected(texel));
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

    const StreamRead reference =
        expectTheReferenceThrough(telltaleFile(), StreamScript().endingAt(endAt));
    expectTheReferenceImage(image, reference.image);
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, EarlyEnd, testing::ValuesIn(earlyEnds),
                         testing::PrintToStringParamName());

// Where an error that lasts begins, and what the reader meets there.
const PlaceInTheFile lastingErrors[] = {
    {"InsideTheHeader", 20},
    {"AtTheFirstTexel", textureHeaderBytes},
    {"AtTheGreenOfTexel300", textureHeaderBytes + textureTexelBytes * 300 + 1},
    {"AtTheRedOfATexelDeepInTheImage", textureHeaderBytes + textureTexelBytes *deepTexel + 2},
};

// Reads the telltale file, with the reader and with the reference, through a stream whose reads
// fail at failAt, reads times in a row, and checks that the two agree, that the stream is left in
// error, not at its end, and that every texel is as the byte rules make it. Returns the
// reference's read.
StreamRead expectTexelsAfterFailures(size_t failAt, size_t reads)
{
    SCOPED_TRACE(testing::Message() << reads << " failing reads from byte " << failAt);
    const StreamRead reference =
        expectTheReferenceThrough(telltaleFile(), StreamScript().failingAt(failAt, reads));
    EXPECT_TRUE(reference.error);
    EXPECT_FALSE(reference.end);

    for (int texel = 0; texel < textureTexelCount; ++texel) {
        if (!(texelOf(reference.image, texel) ==
              telltaleTexelAfterFailures(texel, failAt, reads))) {
            ADD_FAILURE() << "texel " << texel << " is "
                          << describe(texelOf(reference.image, texel)) << " by the rules, expected "
                          << describe(telltaleTexelAfterFailures(texel, failAt, reads));
            break;
        }
    }
    return reference;
}

class LastingReadError : public testing::TestWithParam<PlaceInTheFile> {};

// Every read from the failing byte on is tried and fails, each failing read leaves 0xFF, and the
// image is still filled to the end: a texel keeps the bytes read before the error.
TEST_P(LastingReadError, FillsTheRestWithFFAndTriesEveryRead)
{
    const size_t failAt = GetParam().offset;
    const StreamRead read = expectTexelsAfterFailures(failAt, StreamScript::lasting);
    EXPECT_EQ(read.failedReads, textureFileBytes - failAt);
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, LastingReadError, testing::ValuesIn(lastingErrors),
                         testing::PrintToStringParamName());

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
    const StreamRead read = expectTexelsAfterFailures(error.offset, error.reads);
    EXPECT_EQ(read.failedReads, error.reads);
    EXPECT_EQ(read.readsAfterTheEnd, 0u);
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, PassingReadError, testing::ValuesIn(passingErrors),
                         testing::PrintToStringParamName());

// Where a failing block of a disk lies, as an offset inside it, and for how many reads it fails.
const PassingError failingBlocks[] = {
    {"OnceInsideTheHeader", 20, 1},
    {"OnceJustAfterTheFirstBufferOfBytes", 8200, 1},
    {"TwiceDeepInTheImage", textureHeaderBytes + textureTexelBytes *deepTexel, 2},
    {"ForGoodDeepInTheImage", textureHeaderBytes + textureTexelBytes *deepTexel,
     StreamScript::lasting},
};

class FailingBlock : public testing::TestWithParam<PassingError> {};

// A read that would take in the failing byte fails whole, so where the failure lands depends on
// how much the reader asks for at a time: the reader must make the reference's reads and give the
// reference's image.
TEST_P(FailingBlock, GivesTheImageOfTheRules)
{
    const PassingError &block = GetParam();
    const StreamRead read = expectTheReferenceThrough(
        telltaleFile(), StreamScript().failingAt(block.offset, block.reads).failingWholeReads());
    EXPECT_TRUE(read.error);
}

INSTANTIATE_TEST_SUITE_P(ReadTextureFile, FailingBlock, testing::ValuesIn(failingBlocks),
                         testing::PrintToStringParamName());
} // namespace
