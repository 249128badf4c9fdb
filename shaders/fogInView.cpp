#include "shaders/fogInView.h"

#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"
#include "shaders/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>

namespace {

glm::dvec3 cornerOf(int quad, int corner)
{
    const float *vertex = quadVertices[4 * quad + corner];
    return {vertex[0], vertex[1], vertex[2]};
}

// The eye ray's length below ground (y < 0), as the shaders' pathBelowGround works it out.
double pathBelowGround(glm::dvec3 eye, glm::dvec3 point)
{
    const double eyeDepth = -eye.y, pointDepth = -point.y;
    if (eyeDepth == pointDepth)
        return eyeDepth > 0 ? glm::distance(eye, point) : 0;
    return glm::distance(eye, point) * (std::max(eyeDepth, 0.0) - std::max(pointDepth, 0.0)) /
           (eyeDepth - pointDepth);
}

// The density e^(-B y) summed along the eye ray, as the shaders' falloffCoordinate works it out.
double falloffAlong(glm::dvec3 eye, glm::dvec3 point, double falloff)
{
    const double rise = falloff * (point.y - eye.y);
    const double share = rise == 0 ? 1 : -std::expm1(-rise) / rise;
    return glm::distance(eye, point) * std::exp(-falloff * eye.y) * share;
}

// Where a ray from origin along direction meets the triangle (a, b, c): the distance along it
// (in units of direction) and the weights of b and c, or false.
bool meets(glm::dvec3 origin, glm::dvec3 direction, glm::dvec3 a, glm::dvec3 b, glm::dvec3 c,
           double &along, double &weightB, double &weightC)
{
    const glm::dvec3 ab = b - a, ac = c - a, p = glm::cross(direction, ac);
    const double determinant = glm::dot(ab, p);
    if (std::fabs(determinant) < 1e-12)
        return false;
    const glm::dvec3 t = origin - a, q = glm::cross(t, ab);
    weightB = glm::dot(t, p) / determinant;
    weightC = glm::dot(direction, q) / determinant;
    along = glm::dot(ac, q) / determinant;
    return weightB >= 0 && weightC >= 0 && weightB + weightC <= 1;
}

// The fog coordinate at the point of quad that the ray meets, at the weights of the corners of
// the fan's triangle (0, b, c) that holds it.
double coordinateAt(FogCoordinate coordinate, const FogSettings &settings, glm::dvec3 eye, int quad,
                    int b, int c, double weightB, double weightC, double depth)
{
    const glm::dvec3 point = cornerOf(quad, 0) * (1 - weightB - weightC) +
                             cornerOf(quad, b) * weightB + cornerOf(quad, c) * weightC;
    switch (coordinate) {
    case FogCoordinate::depth:
        return quadFogged[quad] ? -point.y : 0;
    case FogCoordinate::distance:
        return depth;
    case FogCoordinate::path:
        return pathBelowGround(eye, point);
    case FogCoordinate::pathPerVertex:
        // Worked out at the corners and interpolated across the triangle.
        return pathBelowGround(eye, cornerOf(quad, 0)) * (1 - weightB - weightC) +
               pathBelowGround(eye, cornerOf(quad, b)) * weightB +
               pathBelowGround(eye, cornerOf(quad, c)) * weightC;
    case FogCoordinate::falloff:
        return falloffAlong(eye, point, settings.falloff);
    }
    return 0;
}

std::string number(double value)
{
    char text[32];
    // Plus 0, so that -0 is written 0.
    std::snprintf(text, sizeof text, "%.4g", value + 0.0);
    return text;
}

} // namespace

CoordinatesInView coordinatesInView(const FogSettings &settings)
{
    const glm::dmat4 toScene = glm::inverse(glm::dmat4(cameraPlacement(settings)));
    const glm::dvec3 eye(toScene * glm::dvec4(0, 0, 0, 1));
    const double focal = 1 / std::tan(lensFieldOfViewDegrees / 2 * std::acos(-1.0) / 180);
    const int rays = 128;
    CoordinatesInView inView;
    for (int row = 0; row < rays; ++row) {
        for (int column = 0; column < rays; ++column) {
            // The ray through the middle of a cell of the grid, scaled so that each unit along
            // it is a unit of depth in front of the eye.
            const double x = (column + 0.5) / rays, y = (row + 0.5) / rays;
            const glm::dvec3 direction(
                toScene * glm::dvec4((2 * x - 1) * lensAspect / focal, (2 * y - 1) / focal, -1, 0));
            const FogCoordinate shown = settings.view == FogView::split && x >= 0.5
                                            ? settings.against
                                            : settings.coordinate;
            double nearest = lensFar;
            bool met = false;
            double coordinate = 0;
            for (int quad = 0; quad < quadCount; ++quad) {
                for (const int b : {1, 2}) {
                    double depth, weightB, weightC;
                    if (!meets(eye, direction, cornerOf(quad, 0), cornerOf(quad, b),
                               cornerOf(quad, b + 1), depth, weightB, weightC) ||
                        depth < lensNear || depth > nearest)
                        continue;
                    nearest = depth;
                    met = true;
                    coordinate =
                        coordinateAt(shown, settings, eye, quad, b, b + 1, weightB, weightC, depth);
                }
            }
            if (!met)
                continue;
            inView.least = inView.seen ? std::min(inView.least, coordinate) : coordinate;
            inView.greatest = inView.seen ? std::max(inView.greatest, coordinate) : coordinate;
            ++inView.seen;
        }
    }
    return inView;
}

std::string whyOneColour(const FogSettings &settings, const CoordinatesInView &inView,
                         const std::string &dashes)
{
    if (settings.function != FogFunction::linear || settings.view == FogView::difference ||
        inView.seen == 0)
        return "";
    // f = (end - c) / (end - start), clamped, runs one way from the least coordinate to the
    // greatest: the frame is one colour where it is within half a level of 0 (solid fog) or of 1
    // (no fog) at both.
    const double start = settings.start, end = settings.end;
    auto factor = [&](double c) { return std::clamp((end - c) / (end - start), 0.0, 1.0); };
    const double halfALevel = 0.5 / 255;
    const double atLeast = factor(inView.least), atGreatest = factor(inView.greatest);
    const bool allFog = std::max(atLeast, atGreatest) < halfALevel;
    const bool allClear = std::min(atLeast, atGreatest) > 1 - halfALevel;
    if (!allFog && !allClear)
        return "";
    std::string named = nameOf(settings.coordinate);
    if (settings.view == FogView::split && settings.against != settings.coordinate)
        named += " and " + std::string(nameOf(settings.against));
    // A range that would show them: theirs, but one unit wide where its ends would be written
    // the same, which the options take as no range.
    const std::string least = number(inView.least);
    std::string greatest = number(inView.greatest);
    if (greatest == least)
        greatest = number(inView.least + 1);
    return std::string(allFog ? "All fog: " : "No fog: ") + "every " + named + " in view, from " +
           number(inView.least) + " to " + number(inView.greatest) +
           ", lies where linear fog from " + number(start) + " to " + number(end) + " is " +
           (allFog ? "solid" : "clear") + "; " + dashes + "start=" + least + " " + dashes +
           "end=" + greatest + " would show them";
}
