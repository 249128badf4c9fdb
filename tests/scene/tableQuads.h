#pragma once

// The program's own scene table as the quads it holds, in its order, for the tests that hold the
// table, or what a run draws, against the scene.

#include "scene/scene.h"

#include "tests/scene/sceneShape.h"

#include <vector>

namespace expected {

inline std::vector<Quad> tableQuads()
{
    std::vector<Quad> quads(quadCount);
    for (int q = 0; q < quadCount; ++q) {
        for (int c = 0; c < 4; ++c) {
            const float *corner = quadVertices[4 * q + c];
            quads[q].corners[c] = {corner[0], corner[1], corner[2]};
        }
    }
    return quads;
}

} // namespace expected
