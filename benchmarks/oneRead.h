#pragma once

#include "texture/textureFile.h"

#include <fcntl.h>
#include <unistd.h>

// The floor for reading a texture file: the whole file taken in with one read() and its texels
// turned from blue-green-red to red-green-blue into image. False, with image untouched, if the
// file cannot be opened or is not the layout's size at least.
inline bool readWithOneRead(const char *path, unsigned char *image)
{
    static unsigned char bytes[textureHeaderBytes + textureImageBytes];
    const int file = open(path, O_RDONLY);
    if (file < 0)
        return false;
    const ssize_t got = read(file, bytes, sizeof bytes);
    close(file);
    if (got != static_cast<ssize_t>(sizeof bytes))
        return false;
    const unsigned char *bgr = bytes + textureHeaderBytes;
    for (int i = 0; i < textureImageBytes; i += 3) {
        image[i] = bgr[i + 2];
        image[i + 1] = bgr[i + 1];
        image[i + 2] = bgr[i];
    }
    return true;
}
