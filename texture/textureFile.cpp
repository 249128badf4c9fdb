#include "texture/textureFile.h"

#include <cstring>
#include <utility>

// Why one fread each, and where a read that fails on a bad disk block lands: docs/engineering.md.

namespace {

void storeTexel(unsigned char *image, int texel, const unsigned char held[textureTexelBytes])
{
    unsigned char *rgb = image + textureTexelBytes * texel;
    rgb[0] = held[2];
    rgb[1] = held[1];
    rgb[2] = held[0];
}

// The byte rules, from position j of texel on: each texel's bytes arrive in held, and a read that
// meets the end or fails leaves 0xFF (the low byte of EOF). A read error is not the end of the
// file, so every later read is still tried. The end is sticky: once met, no read is made again,
// even of a stream that would have more, and every texel left is held as it stands.
void readTexelsByteByByte(std::FILE *file, unsigned char *image, int texel, int j,
                          unsigned char held[textureTexelBytes])
{
    for (; texel < textureTexelCount && !std::feof(file); ++texel, j = 0) {
        for (; j < textureTexelBytes && !std::feof(file); ++j)
            held[j] = static_cast<unsigned char>(std::fgetc(file));
        storeTexel(image, texel, held);
    }
    for (; texel < textureTexelCount; ++texel)
        storeTexel(image, texel, held);
}

} // namespace

void readTextureFile(std::FILE *file, unsigned char *image)
{
    // What a texel holds in positions that no read has filled: the file ended before them.
    unsigned char held[textureTexelBytes] = {0, 0, 0};

    // The layout is fixed, so the header is read past without a look at what it says. A read
    // that comes up short stopped at a byte whose read met the end or failed; the byte rules go
    // on from the byte after it, and the texels are then read by them too.
    unsigned char header[textureHeaderBytes];
    const size_t headerRead = std::fread(header, 1, textureHeaderBytes, file);
    if (headerRead < textureHeaderBytes) {
        for (size_t i = headerRead + 1; i < textureHeaderBytes && !std::feof(file); ++i)
            std::fgetc(file);
        readTexelsByteByByte(file, image, 0, 0, held);
        return;
    }

    // The texels land in the image as stored, blue first, and are turned around in place. Only
    // as many bytes as the layout holds are asked for, so a longer file is read no further.
    const size_t read = std::fread(image, 1, textureImageBytes, file);
    const int wholeTexels = static_cast<int>(read / textureTexelBytes);
    const int bytesOfNextTexel = static_cast<int>(read % textureTexelBytes);
    // held as the byte rules would leave it: the last whole texel's bytes, under those the read
    // took of the next one.
    if (wholeTexels > 0)
        std::memcpy(held, image + textureTexelBytes * (wholeTexels - 1), textureTexelBytes);
    std::memcpy(held, image + textureTexelBytes * wholeTexels, bytesOfNextTexel);
    for (int texel = 0; texel < wholeTexels; ++texel)
        std::swap(image[textureTexelBytes * texel], image[textureTexelBytes * texel + 2]);
    if (wholeTexels == textureTexelCount)
        return;

    // The read came up short at byte bytesOfNextTexel of texel wholeTexels: that byte's read met
    // the end or failed, and left 0xFF.
    held[bytesOfNextTexel] = 0xFF;
    readTexelsByteByByte(file, image, wholeTexels, bytesOfNextTexel + 1, held);
}
