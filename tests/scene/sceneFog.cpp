/*
 * Blends a texel toward the fog colour by depth, one channel at a time.
 */
#include "tests/scene/sceneFog.h"

#include <algorithm>
#include <cmath>

namespace expected {

Rgb fogged(Rgb texel, double depth)
{
    // Depth 2.5 leaves f = 0.75; a negative depth clamps to 1.
    const double f = std::clamp((fogEnd - depth) / (fogEnd - fogStart), 0.0, 1.0);
    auto blend = [f](unsigned char colour, unsigned char fog) {
        return static_cast<unsigned char>(std::lround(f * colour + (1 - f) * fog));
    };
    return {blend(texel.r, fogColour.r), blend(texel.g, fogColour.g), blend(texel.b, fogColour.b)};
}

} // namespace expected
