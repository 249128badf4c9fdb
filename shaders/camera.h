#pragma once

// The companion's camera and lens as matrices, worked out from its settings. Needs no OpenGL.

#include "shaders/fogSettings.h"

#include <glm/glm.hpp>

// The camera's placement: modelView = translate(shift) rotateX(tilt) translate(0, 0, 10)
// rotateY(turn) translate(0, 0, -10). With no turn it is the fixed-function program's
// glTranslatef, then glRotatef.
glm::mat4 cameraPlacement(const FogSettings &settings);

// The lens, as gluPerspective makes it.
glm::mat4 lensProjection();

// Where the eye stands in scene units: where the placement takes eye space's origin from.
glm::vec3 eyeInScene(const FogSettings &settings);
