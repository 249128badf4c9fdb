#include "texture/texture.h"

GLuint textureNames[2];

void readTextureFile(std::FILE *file, unsigned char *image)
{
    // The layout is fixed, so the header is read past without a look at what it says.
    for (int i = 0; i < textureHeaderBytes && !std::feof(file); ++i)
        std::fgetc(file);

    // Each texel's bytes arrive in held. When the file ends early, the read that meets the end
    // leaves 0xFF (the low byte of EOF) and the bytes after it keep what the previous texel put
    // there; that texel then repeats to the end of the image. A read error is not the end of the
    // file, so reading carries on and every failing read also leaves 0xFF.
    unsigned char held[3] = {0, 0, 0};
    for (int texel = 0; texel < textureSize * textureSize; ++texel) {
        for (int j = 0; j < 3 && !std::feof(file); ++j)
            held[j] = static_cast<unsigned char>(std::fgetc(file));

        unsigned char *rgb = image + 3 * texel;
        rgb[0] = held[2];
        rgb[1] = held[1];
        rgb[2] = held[0];
    }
}

void loadTexture(const char *fileName, int slot)
{
    std::FILE *file = std::fopen(fileName, "rb");
    if (!file)
        return;

    unsigned char image[textureImageBytes];
    readTextureFile(file, image);
    std::fclose(file);

    // The file's first row becomes texture row 0, at t = 0, so a bottom-up bitmap comes out
    // upright. Rows of 768 bytes already meet the default unpack alignment of 4.
    glBindTexture(GL_TEXTURE_2D, textureNames[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureSize, textureSize, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image);
}
