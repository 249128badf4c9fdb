#include "scene/sceneTable.h"

#include "texture/textureSlots.h"

// The wall stands in the plane z = 0 above ground (y 0 to 20); the ground is the plane y = 0 for
// z 0 to 20 either side of the pit, which spans x -5 to 5, sinks to y = -10 and is open towards
// z = 20. Its floor covers only z 0 to 10. Depth testing is off, so later quads paint over
// earlier ones: wall, pit back, pit sides, pit floor, ground.
const float quadVertices[quadCount * 4][3] = {
    {-15, 10, 0},  {-5, 10, 0},   {-5, 20, 0}, {-15, 20, 0}, // wall, upper left
    {-5, 10, 0},   {5, 10, 0},    {5, 20, 0},  {-5, 20, 0},  // wall, upper middle
    {5, 10, 0},    {15, 10, 0},   {15, 20, 0}, {5, 20, 0},   // wall, upper right
    {-15, 0, 0},   {-5, 0, 0},    {-5, 10, 0}, {-15, 10, 0}, // wall, lower left
    {-5, 0, 0},    {5, 0, 0},     {5, 10, 0},  {-5, 10, 0},  // wall, lower middle
    {5, 0, 0},     {15, 0, 0},    {15, 10, 0}, {5, 10, 0},   // wall, lower right
    {-5, -10, 0},  {5, -10, 0},   {5, 0, 0},   {-5, 0, 0},   // pit, back side
    {-5, -10, 10}, {-5, -10, 0},  {-5, 0, 0},  {-5, 0, 10},  // pit, left side, rear half
    {-5, -10, 20}, {-5, -10, 10}, {-5, 0, 10}, {-5, 0, 20},  // pit, left side, front half
    {5, -10, 0},   {5, -10, 10},  {5, 0, 10},  {5, 0, 0},    // pit, right side, rear half
    {5, -10, 10},  {5, -10, 20},  {5, 0, 20},  {5, 0, 10},   // pit, right side, front half
    {-5, -10, 10}, {5, -10, 10},  {5, -10, 0}, {-5, -10, 0}, // pit floor
    {-15, 0, 10},  {-5, 0, 10},   {-5, 0, 0},  {-15, 0, 0},  // ground left of the pit, rear
    {5, 0, 10},    {15, 0, 10},   {15, 0, 0},  {5, 0, 0},    // ground right of the pit, rear
    {-15, 0, 20},  {-5, 0, 20},   {-5, 0, 10}, {-15, 0, 10}, // ground left of the pit, front
    {5, 0, 20},    {15, 0, 20},   {15, 0, 10}, {5, 0, 10},   // ground right of the pit, front
};

const int quadTexture[quadCount] = {
    wallSlot,  wallSlot,  wallSlot,  wallSlot,  wallSlot, wallSlot, // wall
    wallSlot,  wallSlot,  wallSlot,  wallSlot,  wallSlot,           // pit back and sides
    floorSlot,                                                      // pit floor
    floorSlot, floorSlot, floorSlot, floorSlot,                     // ground
};

const int quadFogged[quadCount] = {
    0, 0, 0, 0, 0, 0, // wall
    1, 1, 1, 1, 1, 1, // pit back, sides and floor
    0, 0, 0, 0,       // ground
};

float cornerFogCoord(int quad, int corner)
{
    // The pit's corners carry their depth below ground (y is 0 at the rim and -10 at the floor),
    // so fog thickens towards the bottom; everything above ground stays clear.
    return quadFogged[quad] ? -quadVertices[corner][1] : 0.0f;
}
