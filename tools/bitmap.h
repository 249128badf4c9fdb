#pragma once

#include <functional>
#include <string>
#include <vector>

// One 24-bit colour, red first.
struct Rgb {
    unsigned char r, g, b;
};

// The bytes of a 256 x 256, 24-bit, uncompressed bitmap file without a colour table: a 54-byte
// header, then the rows bottom-up in blue, green, red order. picture(x, y) gives the colour of
// column x of row y, with y = 0 the bottom row, the first one in the file.
std::vector<unsigned char> makeBitmap(const std::function<Rgb(int x, int y)> &picture);

// Writes bytes to path without ever leaving a file there cut short: they go to a temporary file
// beside it, which takes the path's place only once it is whole and closed. On failure the file
// that was there stays as it was, the temporary one is removed, and failure (if given) says what
// failed, naming the path. A path that leads through symbolic links replaces the file they lead
// to; one that names a device or a pipe is written in place, as there is nothing to replace.
bool writeFile(const std::string &path, const std::vector<unsigned char> &bytes,
               std::string *failure = nullptr);
