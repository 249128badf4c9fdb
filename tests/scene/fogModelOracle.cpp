#include "tests/scene/fogModelOracle.h"

#include "tests/scene/sceneFog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace expected {

namespace {

const double pi = std::acos(-1.0);
const double focal = 1 / std::tan(lensFieldOfViewDegrees / 2 * pi / 180);

// The turn's axis, the pit's vertical middle line: x = 0, z = 10.
const double axisZ = 10;

Point turnAboutX(Point p, double degrees)
{
    const double a = degrees * pi / 180;
    return {p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
}

Point turnAboutY(Point p, double degrees)
{
    const double a = degrees * pi / 180;
    return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
}

// Eye space to scene space: the placement's steps undone in the reverse order.
Point sceneOfEye(const CameraPose &pose, Point eye)
{
    Point p = turnAboutX(minus(eye, pose.shift), -pose.tiltDegrees);
    p = minus(p, {0, 0, axisZ});
    p = turnAboutY(p, -pose.turnDegrees);
    return plus(p, {0, 0, axisZ});
}

// The same for a direction, which no shift moves.
Point sceneDirectionOfEye(const CameraPose &pose, Point direction)
{
    return turnAboutY(turnAboutX(direction, -pose.tiltDegrees), -pose.turnDegrees);
}

// The surfaces in the order they are painted: by their turns, and within a turn in the scene's
// order.
std::vector<const Surface *> paintingOrder()
{
    std::vector<const Surface *> order;
    for (const Surface &surface : sceneSurfaces)
        order.push_back(&surface);
    std::stable_sort(order.begin(), order.end(), [](const Surface *a, const Surface *b) {
        return a->paintedTurn < b->paintedTurn;
    });
    return order;
}

// The corner of the surface's grid of squares nearest to point: a corner worked out from a point
// inside its square, without the rounding that would put a corner on the ground a hair below it,
// where seen from an eye at ground height the path below ground jumps from nothing to the whole
// length.
Point onTheGrid(const Surface &surface, Point point)
{
    Point corner = point;
    for (const char axis : {'x', 'y', 'z'}) {
        const double low = coordinate(surface.low, axis);
        coordinate(corner, axis) =
            low + quadSide * std::round((coordinate(point, axis) - low) / quadSide);
    }
    return corner;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::vector<std::string> optionsOf(const CameraPose &pose)
{
    return {"--tilt=" + number(pose.tiltDegrees), "--turn=" + number(pose.turnDegrees),
            "--shift=" + number(pose.shift.x) + "," + number(pose.shift.y) + "," +
                number(pose.shift.z)};
}

Point eyeOf(const CameraPose &pose)
{
    return sceneOfEye(pose, {0, 0, 0});
}

double eyeDepthOf(const CameraPose &pose, Point point)
{
    return -dot(minus(point, eyeOf(pose)), sceneDirectionOfEye(pose, {0, 0, 1}));
}

RayHit hitAt(const CameraPose &pose, double x, double y, WindowSize window, Shown shown)
{
    const double ndcX = 2 * x / window.width - 1, ndcY = 2 * y / window.height - 1;
    // The ray's direction, scaled so that each unit along it is a unit of depth in front of the
    // eye.
    const Point eye = eyeOf(pose);
    const Point ray = sceneDirectionOfEye(pose, {ndcX / focal, ndcY / focal, -1});
    static const std::vector<const Surface *> order = paintingOrder();
    RayHit hit;
    for (const Surface *surface : order) {
        const char axis = planeAxisOf(*surface);
        if (coordinate(ray, axis) == 0)
            continue;
        const double depth =
            (coordinate(surface->low, axis) - coordinate(eye, axis)) / coordinate(ray, axis);
        // The lens draws only between its near and far planes.
        if (depth < lensNear || depth > lensFar)
            continue;
        const Point point = plus(eye, times(depth, ray));
        if (!isOn(*surface, point))
            continue;
        // The depth test passes only what is nearer than what the pixel holds (GL_LESS), so of
        // two surfaces at the same depth the one painted first stays.
        if (shown == Shown::paintedLast || !hit.surface || depth < hit.eyeDepth)
            hit = {surface, point, depth};
    }
    return hit;
}

double pathBelowGround(Point eye, Point point)
{
    const Point apart = minus(point, eye);
    const double length = std::sqrt(dot(apart, apart));
    if (eye.y >= 0 && point.y >= 0)
        return 0;
    if (eye.y < 0 && point.y < 0)
        return length;
    // One end above ground and one below: the part beyond the crossing of y = 0.
    const double below = eye.y < 0 ? -eye.y : -point.y;
    return length * below / std::fabs(eye.y - point.y);
}

double falloffAlong(Point eye, Point point, double falloff)
{
    const Point apart = minus(point, eye);
    const double length = std::sqrt(dot(apart, apart));
    // The mean of e^(-B (y - E_y)) along the segment, (1 - e^(-B D)) / (B D): expm1 keeps its
    // digits as B D goes to 0, where 1 - exp(-B D) would lose them all, and the mean to 1.
    const double rise = falloff * (point.y - eye.y);
    const double mean = rise == 0 ? 1 : -std::expm1(-rise) / rise;
    return length * std::exp(-falloff * eye.y) * mean;
}

double fogCoordinateAt(const CameraPose &pose, const RayHit &hit, const FogModel &model)
{
    const Point eye = eyeOf(pose);
    switch (model.coordinate) {
    case ModelCoordinate::depth:
        return hit.surface->inPit ? -hit.point.y : 0;
    case ModelCoordinate::distance:
        return hit.eyeDepth;
    case ModelCoordinate::path:
        return pathBelowGround(eye, hit.point);
    case ModelCoordinate::falloff:
        return falloffAlong(eye, hit.point, model.falloff);
    case ModelCoordinate::pathPerVertex: {
        // The quad is drawn as the triangles (0, 1, 2) and (0, 2, 3) of its corners, which lie
        // at texture coordinates (0, 0), (1, 0), (1, 1) and (0, 1); across each the corners'
        // values are blended by the point's barycentric weights.
        double s, t;
        texCoordsAt(*hit.surface, hit.point, s, t);
        const Point centre = pointAt(*hit.surface, hit.point, 1 - s, 1 - t);
        auto at = [&](int c) {
            return pathBelowGround(
                eye, onTheGrid(*hit.surface, pointAt(*hit.surface, centre, cornerTexCoords[c].s,
                                                     cornerTexCoords[c].t)));
        };
        if (t <= s)
            return (1 - s) * at(0) + (s - t) * at(1) + t * at(2);
        return (1 - t) * at(0) + (t - s) * at(3) + s * at(2);
    }
    }
    return 0;
}

double fogFactor(const FogModel &model, double c)
{
    switch (model.function) {
    case ModelFunction::exp:
        return std::exp(-model.density * c);
    case ModelFunction::exp2:
        return std::exp(-std::pow(model.density * c, 2));
    case ModelFunction::linear:
        break;
    }
    return std::clamp((model.end - c) / (model.end - model.start), 0.0, 1.0);
}

ExpectedPixel expectedPixel(const CameraPose &pose, const FogModel &model, Pixel pixel, Rgb floor,
                            Rgb wall, WindowSize window)
{
    const double x = pixel.column + 0.5, y = window.height - (pixel.row + 0.5);
    const RayHit hit = hitAt(pose, x, y, window);
    // Within a pixel of an edge the rasterizer may give the pixel to either side.
    for (const double dx : {-1.0, 0.0, 1.0})
        for (const double dy : {-1.0, 0.0, 1.0})
            if (hitAt(pose, x + dx, y + dy, window).surface != hit.surface)
                return {};
    if (!hit.surface)
        return {true, {0, 0, 0}};

    const Rgb texel = hit.surface->picture == Picture::floor ? floor : wall;
    const double f = fogFactor(model, fogCoordinateAt(pose, hit, model));
    return {true, blendedBy(texel, f, model.colour)};
}

Rgb blendedBy(Rgb texel, double f, Rgb fog)
{
    auto blend = [f](unsigned char colour, unsigned char pure) {
        return static_cast<unsigned char>(std::lround(f * colour + (1 - f) * pure));
    };
    return {blend(texel.r, fog.r), blend(texel.g, fog.g), blend(texel.b, fog.b)};
}

} // namespace expected
