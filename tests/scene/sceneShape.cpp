#include "tests/scene/sceneShape.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Pictures stand upright on the standing surfaces; on the lying ones they point away from the
// eye, towards the wall.
constexpr Point upwards = {0, 1, 0};
constexpr Point towardsTheWall = {0, 0, -1};

constexpr double tolerance = 1e-4;

bool same(Point a, Point b)
{
    const Point d = minus(a, b);
    return std::sqrt(dot(d, d)) < tolerance;
}

std::string text(Point p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

Point axisVector(char axis)
{
    return {axis == 'x' ? 1.0 : 0.0, axis == 'y' ? 1.0 : 0.0, axis == 'z' ? 1.0 : 0.0};
}

// The unit normal on the side of the surface that faces the eye.
Point facing(const Surface &surface)
{
    const char axis = planeAxisOf(surface);
    const double side = coordinate(eyePosition(), axis) - coordinate(surface.low, axis);
    return times(side > 0 ? 1 : -1, axisVector(axis));
}

// To the right, as seen from the eye: the picture's s direction.
Point right(const Surface &surface)
{
    return cross(surface.up, facing(surface));
}

// The centre of the surface's square that holds point, on the surface's plane.
Point squareCentreAt(const Surface &surface, Point point)
{
    const Point firstCentre = plus(surface.low, {quadSide / 2, quadSide / 2, quadSide / 2});
    Point centre = surface.low;
    for (char axis : {'x', 'y', 'z'}) {
        const double first = coordinate(firstCentre, axis);
        if (axis != planeAxisOf(surface))
            coordinate(centre, axis) =
                first + quadSide * std::round((coordinate(point, axis) - first) / quadSide);
    }
    return centre;
}

const double cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Point middleOf(const TexturedQuad &quad)
{
    Point middle = {0, 0, 0};
    for (const Point &corner : quad.corners)
        middle = plus(middle, times(0.25, corner));
    return middle;
}

} // namespace

const std::vector<Surface> sceneSurfaces = {
    {"wall", {-15, 0, 0}, {15, 20, 0}, upwards, Picture::wall, false},
    {"ground left of the pit", {-15, 0, 0}, {-5, 0, 20}, towardsTheWall, Picture::floor, false},
    {"ground right of the pit", {5, 0, 0}, {15, 0, 20}, towardsTheWall, Picture::floor, false},
    {"pit, back side", {-5, -10, 0}, {5, 0, 0}, upwards, Picture::wall, true},
    {"pit, left side", {-5, -10, 0}, {-5, 0, 20}, upwards, Picture::wall, true},
    {"pit, right side", {5, -10, 0}, {5, 0, 20}, upwards, Picture::wall, true},
    {"pit floor", {-5, -10, 0}, {5, -10, 10}, towardsTheWall, Picture::floor, true},
};

char planeAxisOf(const Surface &surface)
{
    return surface.low.x == surface.high.x ? 'x' : surface.low.y == surface.high.y ? 'y' : 'z';
}

bool isOn(const Surface &surface, Point point, double grow)
{
    auto within = [grow](double value, double low, double high) {
        return value > low - grow - tolerance && value < high + grow + tolerance;
    };
    const char plane = planeAxisOf(surface);
    return std::fabs(coordinate(point, plane) - coordinate(surface.low, plane)) < tolerance &&
           within(point.x, surface.low.x, surface.high.x) &&
           within(point.y, surface.low.y, surface.high.y) &&
           within(point.z, surface.low.z, surface.high.z);
}

const Surface *surfaceAt(Point point)
{
    for (const Surface &surface : sceneSurfaces)
        if (isOn(surface, point))
            return &surface;
    return nullptr;
}

std::vector<Point> squareCentres(const Surface &surface)
{
    const char plane = planeAxisOf(surface);
    const char across = plane == 'x' ? 'y' : 'x', along = plane == 'z' ? 'y' : 'z';
    std::vector<Point> centres;
    for (double a = coordinate(surface.low, across) + quadSide / 2;
         a < coordinate(surface.high, across); a += quadSide) {
        for (double b = coordinate(surface.low, along) + quadSide / 2;
             b < coordinate(surface.high, along); b += quadSide) {
            Point centre = surface.low;
            coordinate(centre, across) = a;
            coordinate(centre, along) = b;
            centres.push_back(centre);
        }
    }
    return centres;
}

Point pointAt(const Surface &surface, Point centre, double s, double t)
{
    return plus(centre, plus(times((s - 0.5) * quadSide, right(surface)),
                             times((t - 0.5) * quadSide, surface.up)));
}

void texCoordsAt(const Surface &surface, Point point, double &s, double &t)
{
    const Point offset = minus(point, squareCentreAt(surface, point));
    s = 0.5 + dot(offset, right(surface)) / quadSide;
    t = 0.5 + dot(offset, surface.up) / quadSide;
}

const Surface *surfaceUnder(const TexturedQuad &quad)
{
    return surfaceAt(middleOf(quad));
}

std::vector<const Surface *> expectQuadsFormTheScene(const std::vector<TexturedQuad> &quads)
{
    std::vector<const Surface *> surfaceOf;
    std::vector<Point> centreOf;
    for (size_t q = 0; q < quads.size(); ++q) {
        const TexturedQuad &quad = quads[q];
        const std::string name = "quad " + std::to_string(q);
        const Point middle = middleOf(quad);
        const Surface *surface = surfaceUnder(quad);
        surfaceOf.push_back(surface);
        centreOf.push_back(surface ? squareCentreAt(*surface, middle) : middle);
        if (!surface) {
            ADD_FAILURE() << name << ", around " << text(middle) << ", lies on no surface";
            continue;
        }

        const char plane = planeAxisOf(*surface);
        for (const Point &corner : quad.corners)
            EXPECT_NEAR(coordinate(corner, plane), coordinate(surface->low, plane), tolerance)
                << name << " on the " << surface->name << ": corner " << text(corner)
                << " is off the plane";

        // Newell's normal: for a flat quad, the area times the normal of the side from which
        // its corners run counter-clockwise.
        Point normal = {0, 0, 0};
        for (int c = 0; c < 4; ++c)
            normal = plus(normal, cross(quad.corners[c], quad.corners[(c + 1) % 4]));
        EXPECT_GT(dot(normal, facing(*surface)), 0)
            << name << " on the " << surface->name
            << ": its corners run clockwise as seen from the eye";

        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(quad.texCoords[c][0], cornerTexCoords[c][0]) << name << ", corner " << c;
            EXPECT_EQ(quad.texCoords[c][1], cornerTexCoords[c][1]) << name << ", corner " << c;
            const Point expected =
                pointAt(*surface, centreOf[q], quad.texCoords[c][0], quad.texCoords[c][1]);
            EXPECT_TRUE(same(quad.corners[c], expected))
                << name << " on the " << surface->name << ": corner " << c << " is at "
                << text(quad.corners[c]) << ", where its texture coordinates ("
                << quad.texCoords[c][0] << ", " << quad.texCoords[c][1] << ") should be at "
                << text(expected);
        }
    }

    for (const Surface &surface : sceneSurfaces) {
        for (const Point &centre : squareCentres(surface)) {
            int covered = 0;
            for (size_t q = 0; q < quads.size(); ++q)
                covered += surfaceOf[q] == &surface && same(centreOf[q], centre);
            EXPECT_EQ(covered, 1) << "the square of the " << surface.name << " around "
                                  << text(centre) << " is covered by " << covered << " quads";
        }
    }
    return surfaceOf;
}
