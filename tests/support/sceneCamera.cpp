#include "tests/support/sceneCamera.h"

#include <cmath>

namespace {

const double pi = std::acos(-1.0);
const double windowSize = 500;

// The camera: the scene is turned 10 degrees about x, then moved by (0, -3, -32); the lens has
// a vertical field of view of 50 degrees and a square aspect.
const double tilt = 10 * pi / 180;
const Point shift = {0, -3, -32};
const double focal = 1 / std::tan(25 * pi / 180);

Point turnAboutX(Point p, double angle)
{
    return {p.x, p.y * std::cos(angle) - p.z * std::sin(angle),
            p.y * std::sin(angle) + p.z * std::cos(angle)};
}

} // namespace

double coordinate(Point p, char axis)
{
    return axis == 'x' ? p.x : axis == 'y' ? p.y : p.z;
}

Pixel pixelShowing(Point scene)
{
    const Point turned = turnAboutX(scene, tilt);
    const Point eye = {turned.x + shift.x, turned.y + shift.y, turned.z + shift.z};
    const double ndcX = focal * eye.x / -eye.z, ndcY = focal * eye.y / -eye.z;
    const double windowX = (ndcX + 1) * windowSize / 2, windowY = (ndcY + 1) * windowSize / 2;
    return {static_cast<int>(std::floor(windowX)),
            static_cast<int>(std::floor(windowSize - windowY))};
}

Point pointSeenAt(Pixel pixel, char axis, double value)
{
    const double windowX = pixel.column + 0.5, windowY = windowSize - (pixel.row + 0.5);
    const double ndcX = 2 * windowX / windowSize - 1, ndcY = 2 * windowY / windowSize - 1;

    // The eye sits at the origin of eye space; bring it and the ray through the pixel back into
    // scene space.
    const Point eye = turnAboutX({-shift.x, -shift.y, -shift.z}, -tilt);
    const Point ray = turnAboutX({ndcX / focal, ndcY / focal, -1}, -tilt);
    const double t = (value - coordinate(eye, axis)) / coordinate(ray, axis);
    return {eye.x + t * ray.x, eye.y + t * ray.y, eye.z + t * ray.z};
}
