/*
 * Finds a viewable window by its title, copies its pixels as 8-bit RGB and judges when the picture
 * has settled. A caller repeats findWindow, readWindow and FinishedFrame::take until take returns
 * true. A window that cannot be read gives a Capture of width 0, which take refuses, so the caller
 * can simply try again; a pixel format that cannot be decoded throws UnreadableVisual instead.
 */
#include "tools/frameCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>

int shiftOf(unsigned long mask)
{
    int shift = 0;
    // The test of mask ends the loop for a mask of 0, which has no set bit to find; the shift is
    // then 0.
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

namespace {

// One colour channel of a TrueColor visual: where its bits lie in a pixel, and how many there are.
struct Channel {
    unsigned long mask;
    int shift, largest; // largest: the channel's value at full intensity, 2^bits - 1

    explicit Channel(unsigned long mask_) : mask(mask_), shift(shiftOf(mask_)), largest(0)
    {
        const unsigned long bits = mask >> shift;
        // Adding 1 to an unbroken run of ones clears them all, so 31 & 32 is 0, while a mask with
        // a gap, such as binary 1011, leaves a bit. A missing, gapped or over-wide channel keeps
        // largest at 0, which readArea refuses.
        if (bits != 0 && (bits & (bits + 1)) == 0 && bits <= 0xffff)
            largest = static_cast<int>(bits);
    }

    // The channel's value in a pixel, scaled to 0 to 255 and rounded to the nearest.
    unsigned char of(unsigned long pixel) const
    {
        const unsigned long value = (pixel & mask) >> shift;
        // Half the divisor is added to round: with largest 31, a value of 16 gives (4080 + 15) /
        // 31 = 132. A largest of 0 would divide by zero, so readArea checks all three channels
        // first.
        return static_cast<unsigned char>((value * 255 + static_cast<unsigned long>(largest) / 2) /
                                          static_cast<unsigned long>(largest));
    }
};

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
    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    if (!red.largest || !green.largest || !blue.largest) {
        // Read before the image is destroyed, since the message still needs it.
        const int depth = image->depth;
        XDestroyImage(image);
        throw UnreadableVisual("a window of depth " + std::to_string(depth) +
                               " whose pixels are not red, green and blue in bits of their own "
                               "(not a TrueColor visual) cannot be read");
    }
    result.width = width;
    result.height = height;
    result.pixels.reserve(static_cast<size_t>(width * height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            result.pixels.push_back({red.of(pixel), green.of(pixel), blue.of(pixel)});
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

// A window's name is its title, or its title followed by ": " and what the window shows now.
bool titled(const char *name, const std::string &title)
{
    if (!name)
        return false;
    // The colon and space keep a longer name out: "Fog" matches "Fog: paused" but not "Foggy".
    const std::string shown = name;
    return shown == title || shown.rfind(title + ": ", 0) == 0;
}

// Goes depth first, testing each child before its descendants, and stops at the first match.
// Unviewable windows are passed over, but their children are still searched.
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
        if (XFetchName(display, children[i], &name) && titled(name, title) &&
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
    // An empty capture counts as blank: all_of never calls the lambda then, so front() is not
    // reached.
    return std::all_of(capture.pixels.begin(), capture.pixels.end(),
                       [&](Rgb pixel) { return sameColour(pixel, capture.pixels.front()); });
}

bool FinishedFrame::take(const Capture &reading)
{
    // The sizes are compared before the pixels because std::equal reads as many from previous_ as
    // reading holds.
    const bool finished = reading.width > 0 && (blankAllowed_ || !isBlank(reading)) &&
                          reading.width == previous_.width && reading.height == previous_.height &&
                          std::equal(reading.pixels.begin(), reading.pixels.end(),
                                     previous_.pixels.begin(), sameColour);
    // Kept even when refused, so a failed reading between two equal ones starts the comparison
    // afresh.
    previous_ = reading;
    return finished;
}
