#pragma once

#include <cstdio>

// Texture file layout: a 54-byte header (a 14-byte file header and a 40-byte information header,
// never interpreted), then 256 x 256 texels of three bytes each in blue, green, red order, rows
// bottom to top, no padding. A 256 x 256 24-bit bitmap without a colour table has exactly this
// shape.
constexpr int textureHeaderBytes = 54;
constexpr int textureSize = 256; // texels per row, and rows
constexpr int textureTexelBytes = 3;
constexpr int textureRowBytes = textureSize * textureTexelBytes;
constexpr int textureTexelCount = textureSize * textureSize;
constexpr int textureImageBytes = textureTexelCount * textureTexelBytes;
constexpr int textureFileBytes = textureHeaderBytes + textureImageBytes;

// Reads the texels of an open texture file into image (textureImageBytes bytes, RGB, texel order),
// reading no further than the layout. Every byte of image is written, however short the file, and
// it holds what reading the file one byte at a time would give: a read that meets the end or fails
// leaves 0xFF. After the end, the rest of that texel keeps the previous texel's bytes and the
// texel repeats to the end of the image; after a failure, every later read is still tried. Needs
// no OpenGL.
void readTextureFile(std::FILE *file, unsigned char *image);
