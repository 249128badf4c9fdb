// A libFuzzer target for the texture file reader. Each input is read as a texture file, and the
// image that comes out is checked, texel by texel, against what the file layout and its rules for
// an early end make of those bytes. Any memory error, undefined behaviour or wrong texel stops the
// run and keeps the input.

#include "texture/textureFile.h"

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
void expectedTexel(const uint8_t *data, size_t size, size_t texel, uint8_t rgb[3])
{
    uint8_t held[3] = {0, 0, 0};
    if (size >= textureHeaderBytes) {
        const uint8_t *texels = data + textureHeaderBytes;
        const size_t texelBytes = size - textureHeaderBytes;
        const size_t whole = texelBytes / 3;
        if (texel < whole) {
            for (int j = 0; j < 3; ++j)
                held[j] = texels[3 * texel + j];
        } else {
            const size_t part = texelBytes % 3;
            for (size_t j = 0; j < 3 && whole > 0; ++j)
                held[j] = texels[3 * (whole - 1) + j];
            for (size_t j = 0; j < part; ++j)
                held[j] = texels[3 * whole + j];
            held[part] = 0xFF;
        }
    }
    rgb[0] = held[2];
    rgb[1] = held[1];
    rgb[2] = held[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fmemopen wants a buffer even for an empty file.
    uint8_t empty = 0;
    std::FILE *file = fmemopen(size ? const_cast<uint8_t *>(data) : &empty, size, "rb");
    if (!file)
        std::abort();

    // Filled first, so that a texel the reader leaves unwritten shows as a wrong one.
    std::vector<uint8_t> image(textureImageBytes, 0xA5);
    readTextureFile(file, image.data());
    std::fclose(file);

    for (size_t texel = 0; texel < size_t(textureSize) * textureSize; ++texel) {
        uint8_t expected[3];
        expectedTexel(data, size, texel, expected);
        const uint8_t *got = &image[3 * texel];
        if (got[0] != expected[0] || got[1] != expected[1] || got[2] != expected[2]) {
            std::fprintf(
                stderr, "texel %zu of a %zu-byte file is (%d, %d, %d), expected (%d, %d, %d)\n",
                texel, size, got[0], got[1], got[2], expected[0], expected[1], expected[2]);
            std::abort();
        }
    }
    return 0;
}
