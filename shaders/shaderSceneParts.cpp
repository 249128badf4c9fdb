/*
 * Flattens the scene's tables into one vertex list, four consecutive corners to a quad.
 */
#include "shaders/shaderSceneParts.h"

#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"

std::vector<Corner> sceneCorners()
{
    std::vector<Corner> corners;
    for (int quad = 0; quad < quadCount; ++quad) {
        for (int c = 0; c < 4; ++c) {
            // Corner 3 of quad 2 reads vertex 11, while texture coordinates restart with each
            // quad.
            const float *vertex = quadVertices[4 * quad + c];
            corners.push_back({{vertex[0], vertex[1], vertex[2]},
                               {cornerTexCoords[c][0], cornerTexCoords[c][1]},
                               cornerFogCoord(quad, 4 * quad + c)});
        }
    }
    return corners;
}
