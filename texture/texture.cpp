#include "texture/texture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

GLuint textureNames[2];

namespace {

// Reads the open file's texels and gives them to textureNames[slot]; closes the file.
void uploadTextureFile(std::FILE *file, int slot)
{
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

} // namespace

void loadTexture(const char *fileName, int slot)
{
    if (std::FILE *file = std::fopen(fileName, "rb"))
        uploadTextureFile(file, slot);
}

void loadTextureOrSayWhite(const char *fileName, int slot)
{
    std::FILE *file = std::fopen(fileName, "rb");
    if (file) {
        uploadTextureFile(file, slot);
        return;
    }
    const char *reason = std::strerror(errno);
    std::error_code noFolder;
    const std::string folder = std::filesystem::current_path(noFolder).string();
    std::fprintf(stderr, "Cannot open the picture %s in %s (%s): its quads are drawn white\n",
                 fileName, noFolder ? "the working folder" : folder.c_str(), reason);
}
