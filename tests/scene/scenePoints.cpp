#include "tests/scene/scenePoints.h"

#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/sceneShape.h"
#include "tests/support/colour.h"

testing::AssertionResult showsItsSurfaceFogged(const Capture &frame, Point point, Rgb floor,
                                               Rgb wall)
{
    const Surface *surface = surfaceAt(point);
    if (!surface)
        return testing::AssertionFailure() << "the point lies on no surface of the scene";
    const WindowSize window = {frame.width, frame.height};
    const Pixel pixel = pixelShowing(point, window);
    if (pixel.column < 0 || pixel.column >= frame.width || pixel.row < 0 ||
        pixel.row >= frame.height)
        return testing::AssertionFailure() << "the point lies outside the window";

    // The pixel's centre sees a point a little beside the one asked for; its depth is what fogs
    // it.
    const char plane = planeAxisOf(*surface);
    const Point seen = pointSeenAt(pixel, plane, coordinate(point, plane), window);
    const double depth = surface->inPit ? -seen.y : 0.0;
    const Rgb expected = fogged(surface->picture == Picture::floor ? floor : wall, depth);
    const Rgb shown = frame.at(pixel.column, pixel.row);
    if (!near(shown, expected))
        return testing::AssertionFailure()
               << "pixel (" << pixel.column << ", " << pixel.row << "), depth " << depth
               << ", shows " << describe(shown) << ", expected " << describe(expected);
    return testing::AssertionSuccess();
}
