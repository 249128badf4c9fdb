#pragma once

// The scene's fog as a viewer sees it: linear fog, blended by the fog coordinate, which is a
// point's depth below ground.

#include "tools/bitmap.h"

namespace expected {

// The pure fog colour, (0.6, 0.2, 0.0) in bytes.
const Rgb fogColour = {153, 51, 0};

// Fog coordinates, in scene units: clear at fogStart, pure fog from fogEnd on.
constexpr double fogStart = 0, fogEnd = 10;

// The colour linear fog gives a texel at a fog coordinate of depth.
Rgb fogged(Rgb texel, double depth);

} // namespace expected
