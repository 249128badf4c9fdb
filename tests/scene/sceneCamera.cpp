#include "tests/scene/sceneCamera.h"

#include <cmath>

namespace expected {

namespace {

const double pi = std::acos(-1.0);

const double tilt = cameraTiltDegrees * pi / 180;
const Point shift = cameraShift;
const double focal = 1 / std::tan(lensFieldOfViewDegrees / 2 * pi / 180);

Point turnAboutX(Point p, double angle)
{
    return {p.x, p.y * std::cos(angle) - p.z * std::sin(angle),
            p.y * std::sin(angle) + p.z * std::cos(angle)};
}

} // namespace

Matrix lensMatrix()
{
    const double depth = lensNear - lensFar;
    // Written a column to a line, in the order OpenGL stores a matrix.
    // clang-format off
    return {focal, 0,     0,                              0,
            0,     focal, 0,                              0,
            0,     0,     (lensFar + lensNear) / depth,   -1,
            0,     0,     2 * lensFar * lensNear / depth, 0};
    // clang-format on
}

Matrix cameraMatrix()
{
    // A turn about x keeps x; the shift is the last column.
    const double c = std::cos(tilt), s = std::sin(tilt);
    // Written a column to a line, in the order OpenGL stores a matrix.
    // clang-format off
    return {1,       0,       0,       0,
            0,       c,       s,       0,
            0,       -s,      c,       0,
            shift.x, shift.y, shift.z, 1};
    // clang-format on
}

Point eyePosition()
{
    // The eye sits at the origin of eye space; undo the shift, then the turn.
    return turnAboutX(times(-1, shift), -tilt);
}

// The viewport spans the whole window: normalised device coordinates -1 to 1 cover its width
// and its height, which OpenGL counts from the bottom.
Pixel pixelShowing(Point scene, WindowSize window)
{
    const Point eye = plus(turnAboutX(scene, tilt), shift);
    const double ndcX = focal * eye.x / -eye.z, ndcY = focal * eye.y / -eye.z;
    const double windowX = (ndcX + 1) * window.width / 2, windowY = (ndcY + 1) * window.height / 2;
    return {static_cast<int>(std::floor(windowX)),
            static_cast<int>(std::floor(window.height - windowY))};
}

Point pointSeenAt(Pixel pixel, char axis, double value, WindowSize window)
{
    const double windowX = pixel.column + 0.5, windowY = window.height - (pixel.row + 0.5);
    const double ndcX = 2 * windowX / window.width - 1, ndcY = 2 * windowY / window.height - 1;

    // Bring the ray through the pixel back from eye space into scene space.
    const Point eye = eyePosition();
    const Point ray = turnAboutX({ndcX / focal, ndcY / focal, -1}, -tilt);
    const double t = (value - coordinate(eye, axis)) / coordinate(ray, axis);
    return plus(eye, times(t, ray));
}

} // namespace expected
