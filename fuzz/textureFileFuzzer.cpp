// A libFuzzer target for the texture file reader. Each input is read as a texture file four
// times: from memory in one piece, through a stream that hands it over in reads of uneven
// lengths, through that stream with an error that lasts from a byte the input chooses, and
// through it with an error that passes after a few reads, as the input chooses too. Each image
// that comes out is held to two oracles of the fuzzer's own: the reference reader, which follows
// the rules one fgetc at a time through a second stream of the same script and must leave the
// same image, stream state and count of reads; and, where the image has one, the closed form of
// what the file layout and its rules for an early end or a lasting error make of those bytes. Any
// memory error, undefined behaviour, wrong texel or differing read stops the run and keeps the
// input.

#include "texture/textureFile.h"

#include "tests/support/referenceTextureReader.h"
#include "tests/support/scriptedStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The texel, red first, that a file of these bytes gives at index texel. A file that ends inside
// its header gives zeros: no texel byte is ever read. Otherwise the texels the file holds whole
// come from it, and the first one it holds only in part repeats to the end of the image: the
// bytes it has, 0xFF from the read that met the end, and then the previous texel's bytes.
__attribute__((no_sanitize("coverage"))) void expectedTexel(const uint8_t *data, size_t size,
                                                            size_t, size_t texel,
                                                            uint8_t rgb[textureTexelBytes])
{
    uint8_t held[textureTexelBytes] = {0, 0, 0};
    if (size >= textureHeaderBytes) {
        const uint8_t *texels = data + textureHeaderBytes;
        const size_t bytesAfterHeader = size - textureHeaderBytes;
        const size_t whole = bytesAfterHeader / textureTexelBytes;
        if (texel < whole) {
            for (int j = 0; j < textureTexelBytes; ++j)
                held[j] = texels[textureTexelBytes * texel + j];
        } else {
            const size_t part = bytesAfterHeader % textureTexelBytes;
            for (size_t j = 0; j < textureTexelBytes && whole > 0; ++j)
                held[j] = texels[textureTexelBytes * (whole - 1) + j];
            for (size_t j = 0; j < part; ++j)
                held[j] = texels[textureTexelBytes * whole + j];
            held[part] = 0xFF;
        }
    }
    rgb[0] = held[2];
    rgb[1] = held[1];
    rgb[2] = held[0];
}

// The texel, red first, when every read from file offset failFrom on fails, failFrom being
// inside the input: each byte before it is the file's, and each failing read leaves 0xFF.
__attribute__((no_sanitize("coverage"))) void expectedTexelWithError(const uint8_t *data, size_t,
                                                                     size_t failFrom, size_t texel,
                                                                     uint8_t rgb[textureTexelBytes])
{
    for (size_t j = 0; j < textureTexelBytes; ++j) {
        const size_t offset = textureHeaderBytes + textureTexelBytes * texel + j;
        rgb[textureTexelBytes - 1 - j] = offset < failFrom ? data[offset] : 0xFF;
    }
}

// The lengths of the reads of a stream that hands the input over unevenly: they vary along the
// file, from 1 to 5000 bytes. The C library's fread asks again until it has all it wanted, so
// they never make the reader's requests come back short: those end only where the input does or
// the error begins. What the uneven stream tests is that the end, once reported, is not read
// past, and, with an error, that the error falls on its byte whatever the reads before it took.
size_t unevenLength(size_t offset)
{
    return 1 + (offset * 2654435761u >> 7) % 5000;
}

using Oracle = void (*)(const uint8_t *data, size_t size, size_t failFrom, size_t texel,
                        uint8_t rgb[textureTexelBytes]);

// Built without coverage, like the two closed forms: their comparisons would only crowd the
// reader's in what libFuzzer traces.
__attribute__((no_sanitize("coverage"))) std::vector<uint8_t>
expectedImage(const uint8_t *data, size_t size, size_t failFrom, Oracle oracle)
{
    std::vector<uint8_t> image(textureImageBytes);
    for (size_t texel = 0; texel < size_t(textureTexelCount); ++texel)
        oracle(data, size, failFrom, texel, &image[textureTexelBytes * texel]);
    return image;
}

// Stops the run, naming the first texel that differs, unless image is expected.
void expectImage(const std::vector<uint8_t> &image, const std::vector<uint8_t> &expected,
                 size_t size, const char *how, const char *whose)
{
    if (image == expected)
        return;
    const size_t texel =
        (std::mismatch(image.begin(), image.end(), expected.begin()).first - image.begin()) /
        textureTexelBytes;
    const uint8_t *got = &image[textureTexelBytes * texel],
                  *want = &expected[textureTexelBytes * texel];
    std::fprintf(stderr,
                 "texel %zu of a %zu-byte file read %s is (%d, %d, %d), %s gives (%d, %d, %d)\n",
                 texel, size, how, got[0], got[1], got[2], whose, want[0], want[1], want[2]);
    std::abort();
}

// What a reader made of a stream, and what the stream saw of it.
struct Read {
    std::vector<uint8_t> image;
    bool error = false;
    bool end = false;
    size_t readsAfterTheEnd = 0;
    size_t failedReads = 0;
};

using Reader = void (*)(std::FILE *file, unsigned char *image);

// Reads file, which scripted (if any) lies under, with reader.
Read readWith(Reader reader, std::FILE *file, const ScriptedStream *scripted, size_t size,
              const char *how)
{
    if (!file) {
        std::fprintf(stderr, "cannot open a %zu-byte file to read %s\n", size, how);
        std::abort();
    }
    Read read;
    // Filled first, so that a texel the reader leaves unwritten shows as a wrong one.
    read.image.assign(textureImageBytes, 0xA5);
    reader(file, read.image.data());
    read.error = std::ferror(file);
    read.end = std::feof(file);
    std::fclose(file);
    if (scripted) {
        read.readsAfterTheEnd = scripted->readsAfterTheEnd();
        read.failedReads = scripted->failedReads();
    }
    return read;
}

// The program's reader and the reference on two streams of the same script over bytes: the same
// image, the same state of the stream and the same reads. Returns the reader's.
Read readLikeTheReference(const std::vector<unsigned char> &bytes, const StreamScript &script,
                          const char *how)
{
    ScriptedStream forReader(bytes, script), forReference(bytes, script);
    const Read read = readWith(readTextureFile, forReader.open(), &forReader, bytes.size(), how);
    const Read reference =
        readWith(readTextureFileByTheRules, forReference.open(), &forReference, bytes.size(), how);
    expectImage(read.image, reference.image, bytes.size(), how, "the reference");
    if (read.error != reference.error || read.end != reference.end ||
        read.readsAfterTheEnd != reference.readsAfterTheEnd ||
        read.failedReads != reference.failedReads) {
        std::fprintf(stderr,
                     "a %zu-byte file read %s: the reader leaves error %d and end %d after %zu "
                     "failed reads and %zu after the end, the reference %d and %d after %zu and "
                     "%zu\n",
                     bytes.size(), how, read.error, read.end, read.failedReads,
                     read.readsAfterTheEnd, reference.error, reference.end, reference.failedReads,
                     reference.readsAfterTheEnd);
        std::abort();
    }
    return read;
}

void expectNoReadAfterTheEnd(const Read &read, size_t size, const char *how)
{
    if (read.readsAfterTheEnd != 0) {
        std::fprintf(stderr, "%zu reads after the end of a %zu-byte file read %s\n",
                     read.readsAfterTheEnd, size, how);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> untilTheEnd = expectedImage(data, size, size, expectedTexel);
    const std::vector<unsigned char> bytes(data, data + size);

    // fmemopen wants a buffer even for an empty file.
    uint8_t empty = 0;
    const auto inMemory = [&] {
        return fmemopen(size ? const_cast<uint8_t *>(data) : &empty, size, "rb");
    };
    const char *how = "from memory";
    const Read read = readWith(readTextureFile, inMemory(), nullptr, size, how);
    expectImage(read.image, untilTheEnd, size, how, "the layout");
    expectImage(read.image,
                readWith(readTextureFileByTheRules, inMemory(), nullptr, size, how).image, size,
                how, "the reference");

    how = "in uneven pieces";
    const Read uneven = readLikeTheReference(bytes, StreamScript().handingOver(unevenLength), how);
    expectImage(uneven.image, untilTheEnd, size, how, "the layout");
    expectNoReadAfterTheEnd(uneven, size, how);

    if (size == 0)
        return 0;
    // After an error the reader goes on with one call per byte to the end of the layout, so in a
    // long input the error is put among its last few thousand bytes to keep each run short; in a
    // short one it can fall anywhere, the header included.
    const size_t failFrom = size - 1 - (data[0] * 997u + size / 2) % std::min<size_t>(size, 4096);
    how = "with a lasting error";
    const Read lasting = readLikeTheReference(
        bytes, StreamScript().handingOver(unevenLength).failingAt(failFrom, StreamScript::lasting),
        how);
    expectImage(lasting.image, expectedImage(data, size, failFrom, expectedTexelWithError), size,
                how, "the layout");
    // Every read of the layout from the failing byte on is tried, once.
    if (failFrom < textureFileBytes && lasting.failedReads != textureFileBytes - failFrom) {
        std::fprintf(stderr, "%zu failed reads from byte %zu of a %zu-byte file\n",
                     lasting.failedReads, failFrom, size);
        std::abort();
    }

    // An error that passes: from 1 to 8 reads fail, and then the stream reads on from the byte
    // it failed at. No closed form here: the reference alone says what the image is.
    // With the last byte's top bit set, the failing reads are those that would take in the
    // failing byte, wherever they start, as over a bad block of a disk; and each read hands over
    // all it is asked for, so that where such a failure lands depends on how much the reader
    // asks for at a time.
    const size_t failingReads = 1 + data[size - 1] % 8;
    StreamScript passingError = StreamScript().failingAt(failFrom, failingReads);
    how = "with an error that passes, failing whole reads";
    if (data[size - 1] & 0x80)
        passingError.failingWholeReads();
    else {
        passingError.handingOver(unevenLength);
        how = "with an error that passes";
    }
    const Read passing = readLikeTheReference(bytes, passingError, how);
    expectNoReadAfterTheEnd(passing, size, how);
    return 0;
}
