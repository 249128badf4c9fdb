// A libFuzzer target for the texture file reader. Each input is read as a texture file three
// times: from memory in one piece, through a stream that hands it over in reads of uneven
// lengths, and through that stream with an error that lasts from a byte the input chooses. The
// image that comes out is checked, texel by texel, against what the file layout and its rules for
// an early end or a failing read make of those bytes. Any memory error, undefined behaviour or
// wrong texel stops the run and keeps the input.

#include "texture/textureFile.h"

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

void readAndCheck(std::FILE *file, size_t size, const char *how,
                  const std::vector<uint8_t> &expected)
{
    if (!file) {
        std::fprintf(stderr, "cannot open a %zu-byte file to read %s\n", size, how);
        std::abort();
    }

    // Filled first, so that a texel the reader leaves unwritten shows as a wrong one.
    std::vector<uint8_t> image(textureImageBytes, 0xA5);
    readTextureFile(file, image.data());
    std::fclose(file);
    if (image == expected)
        return;

    const size_t texel =
        (std::mismatch(image.begin(), image.end(), expected.begin()).first - image.begin()) /
        textureTexelBytes;
    const uint8_t *got = &image[textureTexelBytes * texel],
                  *want = &expected[textureTexelBytes * texel];
    std::fprintf(stderr,
                 "texel %zu of a %zu-byte file read %s is (%d, %d, %d), expected (%d, %d, %d)\n",
                 texel, size, how, got[0], got[1], got[2], want[0], want[1], want[2]);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> untilTheEnd = expectedImage(data, size, size, expectedTexel);

    // fmemopen wants a buffer even for an empty file.
    uint8_t empty = 0;
    readAndCheck(fmemopen(size ? const_cast<uint8_t *>(data) : &empty, size, "rb"), size,
                 "from memory", untilTheEnd);

    const std::vector<unsigned char> bytes(data, data + size);
    ScriptedStream uneven(bytes, StreamScript().handingOver(unevenLength));
    readAndCheck(uneven.open(), size, "in uneven pieces", untilTheEnd);
    if (uneven.readsAfterTheEnd() != 0) {
        std::fprintf(stderr, "%zu reads after the end of a %zu-byte file\n",
                     uneven.readsAfterTheEnd(), size);
        std::abort();
    }

    if (size == 0)
        return 0;
    // After an error the reader goes on with one call per byte to the end of the layout, so in a
    // long input the error is put among its last few thousand bytes to keep each run short; in a
    // short one it can fall anywhere, the header included.
    const size_t failFrom = size - 1 - (data[0] * 997u + size / 2) % std::min<size_t>(size, 4096);
    ScriptedStream failing(
        bytes, StreamScript().handingOver(unevenLength).failingAt(failFrom, StreamScript::lasting));
    readAndCheck(failing.open(), size, "with a lasting error",
                 expectedImage(data, size, failFrom, expectedTexelWithError));
    // Every read of the layout from the failing byte on is tried, once.
    if (failFrom < textureFileBytes && failing.failedReads() != textureFileBytes - failFrom) {
        std::fprintf(stderr, "%zu failed reads from byte %zu of a %zu-byte file\n",
                     failing.failedReads(), failFrom, size);
        std::abort();
    }
    return 0;
}
