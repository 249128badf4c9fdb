#pragma once

// The pictures a test gives the program in its folder, floor.bmp and wall.bmp, and what they
// show.

#include "tests/scene/sceneShape.h"
#include "tests/support/childProcess.h"
#include "tools/bitmap.h"

#include <ostream>
#include <string>
#include <vector>

// The colours of the flat fixture pictures.
const Rgb fixtureFloor = {60, 200, 90};
const Rgb fixtureWall = {40, 120, 230};

// Writes a file, or throws for the test to report when it cannot.
void writePicture(const std::string &path, const std::vector<unsigned char> &bytes);

// Writes floor.bmp and wall.bmp, each of one flat colour, into folder.
void writeFlatTextures(const ScratchFolder &folder, Rgb floor, Rgb wall);

// Copies the pictures shipped with the program, floor.bmp and wall.bmp, into folder.
void copyShippedTextures(const ScratchFolder &folder);

// Writes floor.bmp and wall.bmp as position-coded pictures, in which every texel tells where it
// lies: red is its column, green its row, and blue tells the floor's picture from the wall's.
void writePositionCodedTextures(const ScratchFolder &folder);

// What a position-coded picture shows at texture coordinates (s, t), 0 to 1, filtered linearly
// between the texels around them. Within half a texel of an edge it clamps, giving the edge
// texel's code, where the program's repeating sampler blends the last texel with the first: it
// holds only for coordinates more than half a texel inside the picture.
Rgb positionCodeAt(expected::Picture picture, double s, double t);

// The pictures of the frame tests that hold every pixel to the fog formula. Flat-coloured
// pictures make every texel of a quad the same, so each pixel's colour depends only on its fog
// coordinate. Without files the textures have no image and the quads are drawn in the current
// colour, white, and fogged all the same.
struct TextureSetting {
    const char *name;
    bool writeFiles;
    Rgb floor, wall; // what the quads of each texture show unfogged
};

void PrintTo(const TextureSetting &setting, std::ostream *out);

const TextureSetting textureSettings[] = {
    {"FlatColouredTextures", true, fixtureFloor, fixtureWall},
    {"NoTextureFiles", false, {255, 255, 255}, {255, 255, 255}},
};
