// Paints the program's two pictures, floor.bmp (stone floor tiles) and wall.bmp (a brick wall),
// into the folder given on the command line. Both tile seamlessly, since the scene repeats them
// across neighbouring quads. The output depends on nothing but this file.

#include "texture/textureFile.h"
#include "tools/bitmap.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A repeatable pseudo-random value in [0, 1) for a lattice point.
float hash(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

// Smooth noise in [0, 1): lattice values every cell pixels, blended bilinearly, wrapping at the
// picture's side so that the picture tiles.
float noise(int x, int y, int cell, int seed)
{
    const int cells = textureSize / cell;
    const int cx = x / cell, cy = y / cell;
    const float fx = static_cast<float>(x % cell) / cell, fy = static_cast<float>(y % cell) / cell;
    auto at = [&](int i, int j) { return hash((cx + i) % cells, (cy + j) % cells, seed); };
    const float bottom = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const float top = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return bottom + (top - bottom) * fy;
}

Rgb shade(float r, float g, float b, float light)
{
    auto channel = [light](float c) {
        return static_cast<unsigned char>(std::clamp(c * light, 0.0f, 255.0f));
    };
    return {channel(r), channel(g), channel(b)};
}

// Sixteen square flagstones, 64 pixels each, in warm greys of their own, with dark grout lines.
Rgb floorTiles(int x, int y)
{
    const int tileX = x / 64, tileY = y / 64;
    const int u = x % 64, v = y % 64;
    const int edge = std::min(std::min(u, 63 - u), std::min(v, 63 - v));
    const float grain = 0.85f + 0.2f * noise(x, y, 4, 1) + 0.1f * noise(x, y, 32, 2);
    if (edge < 2)
        return shade(70, 64, 58, grain);

    const float tone = 0.8f + 0.35f * hash(tileX, tileY, 3);
    const float bevel = edge < 5 ? 0.85f + 0.03f * edge : 1.0f;
    return shade(150, 140, 122, tone * grain * bevel);
}

// Eight courses of bricks, 64 x 32 pixels, every other course shifted by half a brick, in pale
// mortar.
Rgb brickWall(int x, int y)
{
    const int course = y / 32;
    const int shifted = (x + (course % 2) * 32) % textureSize;
    const int brick = shifted / 64;
    const int u = shifted % 64, v = y % 32;
    const float grain = 0.85f + 0.2f * noise(x, y, 4, 4) + 0.1f * noise(x, y, 16, 5);
    if (u < 3 || v < 3)
        return shade(190, 184, 172, grain);

    const float tone = 0.8f + 0.35f * hash(brick, course, 6);
    const float soot = 0.9f + 0.1f * noise(x, y, 64, 7);
    return shade(158, 66, 46, tone * grain * soot);
}

int usage(std::FILE *to, int status)
{
    std::fprintf(to, "usage: make-textures FOLDER\n"
                     "Paints floor.bmp and wall.bmp into FOLDER, replacing the files there only\n"
                     "once the new ones are whole.\n");
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return usage(stdout, 0);
    if (argc != 2 || argv[1][0] == '-') {
        if (argc > 1 && argv[1][0] == '-')
            std::fprintf(stderr, "make-textures: unknown option %s\n", argv[1]);
        return usage(stderr, 2);
    }
    const std::string folder = argv[1];
    if (folder.empty()) {
        std::fprintf(stderr, "make-textures: the folder's name is empty\n");
        return 2;
    }
#ifdef SIGXFSZ
    // A write past a limit on the size of files then fails, and the old file stays, rather than
    // the signal ending the program with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::string failure;
    if (!writeFile(folder + "/floor.bmp", makeBitmap(floorTiles), &failure) ||
        !writeFile(folder + "/wall.bmp", makeBitmap(brickWall), &failure)) {
        std::fprintf(stderr, "make-textures: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
