#pragma once

// A point or a direction of the scene, in scene units, and the little vector arithmetic that the
// camera and the scene's shape both need.
//
// The scene as the tests expect it (tests/scene/) lives in the namespace expected, apart from the
// program's own names: its fogStart, cameraShift or cornerTexCoords are the tests' own values, of
// the tests' own types, and a test that reads both says which it means.

namespace expected {

struct Point {
    double x, y, z;
};

// The point's coordinate on axis 'x', 'y' or 'z', to read or, for a point that may change, to set.
inline double coordinate(const Point &p, char axis)
{
    return axis == 'x' ? p.x : axis == 'y' ? p.y : p.z;
}

inline double &coordinate(Point &p, char axis)
{
    return axis == 'x' ? p.x : axis == 'y' ? p.y : p.z;
}

inline Point plus(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Point minus(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Point times(double k, Point a)
{
    return {k * a.x, k * a.y, k * a.z};
}

inline double dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Point cross(Point a, Point b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace expected
