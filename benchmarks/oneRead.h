#pragma once

#include "texture/textureFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

// The baseline for reading a texture file, the least work that gives the image: one pread() of the
// texels, from the end of the header, straight into image, and each texel turned from
// blue-green-red to red-green-blue where it landed. False if the file cannot be opened or holds
// fewer texels than the layout; image may then hold part of the file.
inline bool readWithOneRead(const char *path, unsigned char *image)
{
    const int file = open(path, O_RDONLY);
    if (file < 0)
        return false;
    const ssize_t got = pread(file, image, textureImageBytes, textureHeaderBytes);
    close(file);
    if (got != textureImageBytes)
        return false;
    for (int i = 0; i < textureImageBytes; i += textureTexelBytes)
        std::swap(image[i], image[i + 2]);
    return true;
}
