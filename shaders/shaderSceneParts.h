#pragma once

// The parts of the shader scene that the web page's WebGPU path draws from as well
// (web/pageScene.cpp): the vertex buffer's corners, worked out once here for both APIs, and the
// camera's matrices (shaders/camera.h). Needs no OpenGL.

#include "shaders/camera.h"
#include "shaders/fogSettings.h"

#include <vector>

// One corner as the vertex buffer holds it: what the fixed-function program sends for a corner
// with glFogCoordfEXT, glTexCoord2f and glVertex3f, read by the vertex shader's attributes 0, 1
// and 2.
struct Corner {
    float position[3];
    float texCoord[2];
    float fogCoord;
};

// The table's corners in its order, each with its corner's texture coordinates and its fog
// coordinate: the depth below ground for the pit's quads, 0 for the others.
std::vector<Corner> sceneCorners();

// The camera's placement and the lens are in shaders/camera.h.
