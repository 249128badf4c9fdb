#pragma once

// Points of the scene whose colour in a frame can be worked out from the scene alone: the
// surface each lies on tells its picture, its plane and whether it takes height fog.

#include "tests/scene/point.h"
#include "tests/support/window.h"
#include "tools/bitmap.h"

#include <gtest/gtest.h>

namespace expected {

// A point in the middle of the pit's floor, ten units down, where the fog is solid.
const Point pitFloorPoint = {0, -10, 3};

struct ScenePoint {
    const char *place;
    Point point;
};

// Points on every surface of the scene, for a frame test to probe: the wall and the ground,
// which show their pictures clear, and the pit's sides and floor at depths from the rim down.
const ScenePoint probedPoints[] = {
    {"wall, upper right", {10, 15, 0}},
    {"wall, lower left", {-10, 4, 0}},
    {"wall just above the pit", {0, 2, 0}},
    {"ground right of the pit, front", {8, 0, 14}},
    {"ground left of the pit, rear", {-10, 0, 4}},
    {"pit floor", pitFloorPoint},
    {"pit floor, left", {-3, -10, 2}},
    {"pit back side, just below the rim", {-2, -0.5, 0}},
    {"pit back side, halfway down", {0, -5, 0}},
    {"pit back side, near the bottom", {2, -9, 0}},
    {"pit left side, halfway down", {-5, -5, 8}},
    {"pit left side, near the bottom", {-5, -8, 3}},
    {"pit right side, a quarter down", {5, -2.5, 8}},
};

// Whether the frame shows, at the pixel that sees point, the colour of the point's surface fogged
// by the depth that pixel sees, within 3 in 255: floor for the surfaces that show the floor's
// picture, wall for the others. The pixel is the one that sees the point in a window of the
// frame's size. Fails for a point on no surface or outside the window.
testing::AssertionResult showsItsSurfaceFogged(const Capture &frame, Point point, Rgb floor,
                                               Rgb wall);

// Whether the frame shows, down the middle of the pit's back side from just below the rim to near
// the bottom, the wall's colour fogged by the depth each row sees, within 3 in 255, and a colour
// that only ever gets closer to the fog's further down. Says at which row it does not.
testing::AssertionResult fogDeepensSteadilyDownThePitBackSide(const Capture &frame, Rgb wall);

} // namespace expected
