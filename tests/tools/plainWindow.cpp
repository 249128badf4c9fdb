// Apart from the tests' other support: Xlib's macros (None, Bool) collide with GoogleTest's names.

#include "tests/tools/toolTesting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

PlainWindow::PlainWindow(const std::string &display, const std::string &title)
    : display_(XOpenDisplay(display.c_str()))
{
    if (!display_)
        throw std::runtime_error("cannot open the display " + display);
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 64, 48,
                                              0, 0, WhitePixel(display_, 0));
    XStoreName(display_, window, title.c_str());
    XMapWindow(display_, window);
    XSync(display_, False);
}

PlainWindow::~PlainWindow()
{
    XCloseDisplay(display_);
}
