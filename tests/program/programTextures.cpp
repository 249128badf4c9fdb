/*
 * Fills a test's folder with the two pictures the program reads, flat, shipped or position-coded,
 * and predicts what a position-coded one shows at a given point. The writer and the prediction
 * share positionCodeBlue, so both change together.
 */
#include "tests/program/programTextures.h"

#include "texture/textureFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

using namespace expected;

namespace {

unsigned char positionCodeBlue(Picture picture)
{
    return picture == Picture::floor ? 40 : 200;
}

} // namespace

void writePicture(const std::string &path, const std::vector<unsigned char> &bytes)
{
    if (!writeFile(path, bytes))
        throw std::runtime_error("cannot write " + path);
}

void writeFlatTextures(const ScratchFolder &folder, Rgb floor, Rgb wall)
{
    writePicture(folder.file("floor.bmp"), makeBitmap([floor](int, int) { return floor; }));
    writePicture(folder.file("wall.bmp"), makeBitmap([wall](int, int) { return wall; }));
}

void copyShippedTextures(const ScratchFolder &folder)
{
    // Without options copy_file throws when the source is missing or the target exists, so the
    // folder must not hold these pictures yet.
    for (const char *name : {"floor.bmp", "wall.bmp"})
        std::filesystem::copy_file(std::string(SHIPPED_PICTURES) + "/" + name, folder.file(name));
}

void writePositionCodedTextures(const ScratchFolder &folder)
{
    for (Picture picture : {Picture::floor, Picture::wall})
        writePicture(folder.file(picture == Picture::floor ? "floor.bmp" : "wall.bmp"),
                     makeBitmap([picture](int x, int y) {
                         // The casts keep the low eight bits, so columns and rows are told apart
                         // only up to 255.
                         return Rgb{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                    positionCodeBlue(picture)};
                     }));
}

Rgb positionCodeAt(Picture picture, double s, double t)
{
    // Texel i has its centre at i + 0.5 texel widths; between two centres the filter blends
    // linearly, so a channel that counts texels reads the position itself.
    auto texelPosition = [](double coordinate) {
        // At coordinate 10.5 / textureSize this gives 10. The clamp precedes the cast, so
        // coordinate 0, at -0.5, reads 0.
        return static_cast<unsigned char>(
            std::lround(std::clamp(textureSize * coordinate - 0.5, 0.0, double(textureSize - 1))));
    };
    return {texelPosition(s), texelPosition(t), positionCodeBlue(picture)};
}

void PrintTo(const TextureSetting &setting, std::ostream *out)
{
    *out << setting.name;
}
