/*
 * Fills image with textureTexelCount texels, swapping each one's first and third byte, one fgetc
 * at a time.
 */
#include "tests/support/referenceTextureReader.h"

#include "texture/textureFile.h"

void readTextureFileByTheRules(std::FILE *file, unsigned char *image)
{
    for (int i = 0; i < textureHeaderBytes; ++i) {
        if (std::feof(file))
            break;
        std::fgetc(file);
    }

    unsigned char held[textureTexelBytes] = {0, 0, 0};
    for (int texel = 0; texel < textureTexelCount; ++texel) {
        for (int j = 0; j < textureTexelBytes; ++j) {
            // If the data ends after a texel's first byte, position 1 becomes 0xFF and position 2
            // keeps the previous texel's byte.
            if (std::feof(file))
                break;
            held[j] = static_cast<unsigned char>(std::fgetc(file));
        }
        unsigned char *rgb = image + textureTexelBytes * texel;
        rgb[0] = held[2];
        rgb[1] = held[1];
        rgb[2] = held[0];
    }
}
