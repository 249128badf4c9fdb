/*
 * Each operation here goes through the one Xlib connection that the WindowSystem opens in its
 * constructor and closes in its destructor. Methods that wait repeat a query with short sleeps
 * until it succeeds or a steady-clock deadline passes, and they query once before looking at the
 * clock, so a zero timeout still gets one try. Xlib queues requests on the client side, so methods
 * that change a window end by syncing or flushing; otherwise the request could sit unsent while
 * the test waits for its effect.
 */
#include "tests/support/window.h"

#include "tests/support/virtualDisplay.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdexcept>
#include <thread>

namespace {

// X reports errors on windows that vanish between a search and a use; the tests look again.
int ignoreErrors(Display *, XErrorEvent *)
{
    // Xlib ignores this value. Returning at all is what matters, since the default handler prints
    // the error and exits the process.
    return 0;
}

} // namespace

WindowSystem::WindowSystem() : display_(XOpenDisplay(virtualDisplay().c_str()))
{
    // When a constructor throws, its destructor does not run, so XCloseDisplay never gets a null
    // display.
    if (!display_)
        throw std::runtime_error("cannot open the virtual display");
    // The handler belongs to the whole process, not to this connection, and it stays after the
    // object is gone.
    XSetErrorHandler(ignoreErrors);
}

WindowSystem::~WindowSystem()
{
    XCloseDisplay(display_);
}

std::vector<WindowId> WindowSystem::children(WindowId window)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count))
        return {};
    // The list is copied because Xlib owns the array. A window without children gives a null
    // pointer and a count of 0, which makes an empty vector.
    const std::vector<WindowId> inside(children, children + count);
    if (children)
        XFree(children);
    return inside;
}

WindowId WindowSystem::find(const std::string &title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const WindowId window = findWindow(display_, title);
        // With a timeout of 50 ms and quick searches, the tries fall at about 0, 20, 40 and 60 ms,
        // and the last one gives up.
        if (window != None || std::chrono::steady_clock::now() >= deadline)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Capture WindowSystem::capture(WindowId window)
{
    return readWindow(display_, window);
}

Capture WindowSystem::captureWhen(WindowId window,
                                  const std::function<bool(const Capture &)> &shows,
                                  std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Capture reading = capture(window);
        // An empty reading is never passed to shows(), so the predicate may look at pixels. After
        // the deadline the reading is returned even if it is empty or shows() rejected it.
        if ((reading.width > 0 && shows(reading)) || std::chrono::steady_clock::now() >= deadline)
            return reading;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void WindowSystem::geometry(WindowId window, int &x, int &y, int &width, int &height)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    Window child;
    // The x and y among the attributes are relative to the parent, so the window's own origin is
    // translated to the root to get a screen position, however deep the window is nested.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
}

WindowBuffers WindowSystem::buffers(WindowId window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        throw std::runtime_error("the window is gone");
    XVisualInfo wanted = {};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo *visual = XGetVisualInfo(display_, VisualIDMask, &wanted, &count);
    if (!visual)
        throw std::runtime_error("the window's visual is not on the screen's list");

    // glXGetConfig answers 0 when it could tell.
    int usesGl = 0, doubleBuffered = 0, depthBits = 0;
    // The list from XGetVisualInfo is freed before the check that may throw, so neither outcome
    // leaks it.
    const bool told = glXGetConfig(display_, visual, GLX_USE_GL, &usesGl) == 0 &&
                      glXGetConfig(display_, visual, GLX_DOUBLEBUFFER, &doubleBuffered) == 0 &&
                      glXGetConfig(display_, visual, GLX_DEPTH_SIZE, &depthBits) == 0;
    XFree(visual);
    if (!told || !usesGl)
        throw std::runtime_error("the window's visual is not one that OpenGL draws into");
    return {doubleBuffered != 0, depthBits};
}

void WindowSystem::resize(WindowId window, int width, int height)
{
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

WindowId WindowSystem::cover(WindowId window, Rgb colour)
{
    int x, y, width, height;
    geometry(window, x, y, width, height);
    const Visual *visual = DefaultVisual(display_, DefaultScreen(display_));
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    // The pixel is laid out by the default visual's masks, which fits because the cover copies the
    // root's visual. With shifts of 16, 8 and 0, the colour 255, 128, 0 becomes 0xFF8000.
    attributes.background_pixel =
        static_cast<unsigned long>(colour.r) << shiftOf(visual->red_mask) |
        static_cast<unsigned long>(colour.g) << shiftOf(visual->green_mask) |
        static_cast<unsigned long>(colour.b) << shiftOf(visual->blue_mask);
    const Window cover =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void WindowSystem::uncover(WindowId cover)
{
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

void WindowSystem::requestClose(WindowId window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    // That program closes in its own time, so waitUntilGone() has to follow if a test depends on
    // it.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

bool WindowSystem::waitUntilGone(const std::string &title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const bool gone = findWindow(display_, title) == None;
        if (gone || std::chrono::steady_clock::now() >= deadline)
            return gone;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
