#include "tools/frameCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>

int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

namespace {

bool sameColour(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

Capture readArea(Display *display, unsigned long drawable, int x, int y, int width, int height)
{
    Capture result;
    if (width <= 0 || height <= 0)
        return result;
    XImage *image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return result;
    const int redShift = shiftOf(image->red_mask), greenShift = shiftOf(image->green_mask),
              blueShift = shiftOf(image->blue_mask);
    result.width = width;
    result.height = height;
    result.pixels.reserve(static_cast<size_t>(width * height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            result.pixels.push_back(
                {static_cast<unsigned char>((pixel & image->red_mask) >> redShift),
                 static_cast<unsigned char>((pixel & image->green_mask) >> greenShift),
                 static_cast<unsigned char>((pixel & image->blue_mask) >> blueShift)});
        }
    }
    XDestroyImage(image);
    return result;
}

Capture readWindow(Display *display, unsigned long window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    return readArea(display, window, 0, 0, attributes.width, attributes.height);
}

namespace {

Window search(Display *display, Window parent, const std::string &title)
{
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        char *name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name && title == name &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        if (name)
            XFree(name);
        if (found == None)
            found = search(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

unsigned long findWindow(Display *display, const std::string &title)
{
    return search(display, DefaultRootWindow(display), title);
}

bool isBlank(const Capture &capture)
{
    return std::all_of(capture.pixels.begin(), capture.pixels.end(),
                       [&](Rgb pixel) { return sameColour(pixel, capture.pixels.front()); });
}

bool FinishedFrame::take(const Capture &reading)
{
    const bool finished = reading.width > 0 && (blankAllowed_ || !isBlank(reading)) &&
                          reading.width == previous_.width && reading.height == previous_.height &&
                          std::equal(reading.pixels.begin(), reading.pixels.end(),
                                     previous_.pixels.begin(), sameColour);
    previous_ = reading;
    return finished;
}
