/*
 * Builds the scene's view and projection matrices from the settings; the eye's position comes from
 * inverting the same placement matrix, so the two cannot drift apart.
 */
#include "shaders/camera.h"

#include <glm/gtc/matrix_transform.hpp>

glm::mat4 cameraPlacement(const FogSettings &settings)
{
    const glm::vec3 shift(settings.shift[0], settings.shift[1], settings.shift[2]);
    glm::mat4 placed = glm::translate(glm::mat4(1.0f), shift);
    placed = glm::rotate(placed, glm::radians(settings.tiltDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
    if (settings.turnDegrees != 0) {
        // Each glm call multiplies on the right, so the last acts on a point first: the axis goes
        // to the origin, turns, and goes back.
        placed = glm::translate(placed, glm::vec3(0.0f, 0.0f, turnAxisZ));
        placed = glm::rotate(placed, glm::radians(settings.turnDegrees), glm::vec3(0, 1.0f, 0));
        placed = glm::translate(placed, glm::vec3(0.0f, 0.0f, -turnAxisZ));
    }
    return placed;
}

glm::mat4 lensProjection()
{
    // Worked out in double precision, as gluPerspective does.
    return glm::perspective(glm::radians(lensFieldOfViewDegrees), lensAspect, lensNear, lensFar);
}

glm::vec3 eyeInScene(const FogSettings &settings)
{
    return glm::vec3(glm::inverse(cameraPlacement(settings)) * glm::vec4(0, 0, 0, 1));
}
