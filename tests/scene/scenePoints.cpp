/*
 * Compares pixels of a captured frame with colours worked out from the scene's geometry and linear
 * fog. Both checks project a scene point to a pixel, cast that pixel's centre back onto the
 * surface's plane and fog the flat picture colour by the depth found there. One probes a single
 * point, the other walks down a pixel column, and each returns at its first mismatch.
 */
#include "tests/scene/scenePoints.h"

#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/sceneShape.h"
#include "tests/support/colour.h"

#include <cstdlib>

namespace expected {

testing::AssertionResult showsItsSurfaceFogged(const Capture &frame, Point point, Rgb floor,
                                               Rgb wall)
{
    const Surface *surface = surfaceAt(point);
    if (!surface)
        return testing::AssertionFailure() << "the point lies on no surface of the scene";
    const WindowSize window = {frame.width, frame.height};
    const Pixel pixel = pixelShowing(point, window);
    // pixelShowing does not clamp to the window, so this must come before the frame is read.
    if (pixel.column < 0 || pixel.column >= frame.width || pixel.row < 0 ||
        pixel.row >= frame.height)
        return testing::AssertionFailure() << "the point lies outside the window";

    // The pixel's centre sees a point a little beside the one asked for; its depth is what fogs
    // it.
    const char plane = planeAxisOf(*surface);
    const Point seen = pointSeenAt(pixel, plane, coordinate(point, plane), window);
    // Height is negative below ground: y = -5 gives depth 5, half fog. Surfaces outside the pit
    // stay clear.
    const double depth = surface->inPit ? -seen.y : 0.0;
    const Rgb expected = fogged(surface->picture == Picture::floor ? floor : wall, depth);
    const Rgb shown = frame.at(pixel.column, pixel.row);
    if (!near(shown, expected))
        return testing::AssertionFailure()
               << "pixel (" << pixel.column << ", " << pixel.row << "), depth " << depth
               << ", shows " << describe(shown) << ", expected " << describe(expected);
    return testing::AssertionSuccess();
}

testing::AssertionResult fogDeepensSteadilyDownThePitBackSide(const Capture &frame, Rgb wall)
{
    const WindowSize window = {frame.width, frame.height};
    const Pixel rim = pixelShowing({0, -0.2, 0}, window);
    const Pixel bottom = pixelShowing({0, -9.8, 0}, window);
    // Too short or inverted a span would let the loop pass after few rows or none.
    if (bottom.row - rim.row <= 40)
        return testing::AssertionFailure() << "the back side should span many rows";

    // Real distances are sums of absolute values, so -1 can only mean that no row came before.
    int previousDistance = -1;
    for (int row = rim.row; row <= bottom.row; ++row) {
        const Rgb shown = frame.at(rim.column, row);
        const double depth = -pointSeenAt({rim.column, row}, 'z', 0, window).y;
        const Rgb expected = fogged(wall, depth);
        if (!near(shown, expected))
            return testing::AssertionFailure()
                   << "row " << row << ", depth " << depth << ": shows " << describe(shown)
                   << ", expected " << describe(expected);

        // Further down, the colour only ever gets closer to the fog's.
        const int distance = std::abs(shown.r - fogColour.r) + std::abs(shown.g - fogColour.g) +
                             std::abs(shown.b - fogColour.b);
        // Equal distances pass, because rounding to bytes can give neighbouring rows the same
        // colour.
        if (previousDistance >= 0 && distance > previousDistance)
            return testing::AssertionFailure()
                   << "row " << row << " is further from the fog's colour than the row above";
        previousDistance = distance;
    }
    return testing::AssertionSuccess();
}

} // namespace expected
