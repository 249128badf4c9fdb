// Apart from the tests' other support: Xlib's macros (None, Bool) collide with GoogleTest's names.

#include "tests/tools/toolTesting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Throws instead of returning null, so a constructor that fails here leaves no object whose
// destructor would close a null display.
_XDisplay *openDisplay(const std::string &display)
{
    Display *opened = XOpenDisplay(display.c_str());
    if (!opened)
        throw std::runtime_error("cannot open the display " + display);
    return opened;
}

} // namespace

PlainWindow::PlainWindow(const std::string &display, const std::string &title)
    : display_(openDisplay(display))
{
    show(title, WhitePixel(display_, 0));
}

// The background is a raw pixel value in the screen's own layout: red 3, green 5, blue 29 on a
// 16-bit screen is 6144 + 160 + 29 = 6333.
PlainWindow::PlainWindow(const std::string &display, const std::string &title,
                         unsigned long background)
    : display_(openDisplay(display))
{
    show(title, background);
}

void PlainWindow::show(const std::string &title, unsigned long background)
{
    // The server paints the background itself, so no event loop is needed; tests expect this 64 x
    // 48 size.
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 64, 48,
                                              0, 0, background);
    XStoreName(display_, window, title.c_str());
    XMapWindow(display_, window);
    // Sends the buffered requests and waits until the server has handled them, so another process
    // can find the window once the constructor returns.
    XSync(display_, False);
}

PlainWindow::~PlainWindow()
{
    // Closing the connection also destroys the window.
    XCloseDisplay(display_);
}
