// make-fuzz-seeds FOLDER: writes the fuzzer's starting inputs into FOLDER: a whole picture in
// which every texel differs from its neighbours, one a good deal longer, and the same picture cut
// off at the places where the reader's rules change.

#include "texture/textureFile.h"
#include "tools/bitmap.h"

#include <cstdio>
#include <string>

namespace {

// Red is the texel's column, green its row and blue their exclusive or, so that every texel
// differs from its neighbours.
Rgb columnRowXor(int x, int y)
{
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
            static_cast<unsigned char>(x ^ y)};
}

struct Seed {
    const char *name;
    long bytes; // how much of the picture to keep; -1 for all of it
};

const Seed seeds[] = {
    {"empty", 0},
    {"one-byte", 1},
    {"header-cut-short", textureHeaderBytes - 1},
    {"header-only", textureHeaderBytes},
    {"header-and-one-texel-byte", textureHeaderBytes + 1},
    {"header-and-two-texel-bytes", textureHeaderBytes + 2},
    {"ten-texels", textureHeaderBytes + textureTexelBytes * 10},
    {"ten-texels-and-a-byte", textureHeaderBytes + textureTexelBytes * 10 + 1},
    {"half-the-texels", textureHeaderBytes + textureImageBytes / 2},
    {"one-byte-short", textureFileBytes - 1},
    {"whole", -1},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<unsigned char> picture = makeBitmap(columnRowXor);

    for (const Seed &seed : seeds) {
        std::vector<unsigned char> bytes = picture;
        if (seed.bytes >= 0)
            bytes.resize(static_cast<size_t>(seed.bytes));
        if (!writeFile(folder + "/" + seed.name, bytes))
            return 1;
    }
    std::vector<unsigned char> longer = picture;
    longer.insert(longer.end(), 1000, 0xEE);
    return writeFile(folder + "/longer", longer) ? 0 : 1;
}
