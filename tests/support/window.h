#pragma once

#include "tests/support/patience.h"
#include "tools/bitmap.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// An X window's identifier. Xlib's own header stays out of the tests: its macros (None, Bool)
// collide with GoogleTest's names.
using WindowId = unsigned long;
constexpr WindowId noWindow = 0;
struct _XDisplay;

// What a window shows, read back from the X server. Rows run from the top, as on screen.
struct Capture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    // Throws for a pixel outside the window, which a test then reports.
    Rgb at(int column, int row) const
    {
        if (column < 0 || column >= width)
            throw std::out_of_range("column " + std::to_string(column) + " is outside the window");
        return pixels.at(static_cast<size_t>(row * width + column));
    }
};

// What a window's visual gives OpenGL to draw into, as GLX tells it.
struct WindowBuffers {
    bool doubleBuffered = false;
    int depthBits = 0; // 0 for no depth buffer
};

// A connection to the test process's virtual display, for finding, reading and closing the
// windows of the programs under test.
class WindowSystem {
  public:
    WindowSystem();
    ~WindowSystem();
    WindowSystem(const WindowSystem &) = delete;
    WindowSystem &operator=(const WindowSystem &) = delete;

    // A viewable window with this title, anywhere in the tree of windows below the root, waiting
    // up to timeout; noWindow if none shows.
    WindowId find(const std::string &title, std::chrono::milliseconds timeout = patience);

    // Reads the window's contents, again and again until shows() holds of them or timeout has
    // passed, and returns the last reading. Lets a test wait for a frame without guessing how
    // long drawing it takes.
    Capture captureWhen(WindowId window, const std::function<bool(const Capture &)> &shows,
                        std::chrono::milliseconds timeout = patience);

    // The windows directly inside this one, bottom first.
    std::vector<WindowId> children(WindowId window);

    // Position of the window's top left corner on the screen, and its size.
    void geometry(WindowId window, int &x, int &y, int &width, int &height);

    // The buffers of the window's visual. Throws, for the test to report, if the window is gone
    // or its visual is not one that OpenGL can draw into.
    WindowBuffers buffers(WindowId window);

    // Gives the window a new size, as a window manager would. With none running, the X server
    // obeys any client's request at once, and the window's program hears of it.
    void resize(WindowId window, int width, int height);

    // Maps a window of one colour over the window, above all others, and returns it. What the
    // window showed there is lost: the X server keeps no copy. The cover is an override-redirect
    // window, which a window manager would leave where it is.
    WindowId cover(WindowId window, Rgb colour);

    // Takes a cover away, and the window under it is sent an Expose event to draw itself again.
    void uncover(WindowId cover);

    // Asks the window to close, as a window manager does: a WM_DELETE_WINDOW client message.
    void requestClose(WindowId window);

    // Waits until no window with this title is left, up to timeout; whether none is.
    bool waitUntilGone(const std::string &title, std::chrono::milliseconds timeout = patience);

  private:
    Capture capture(WindowId window);
    WindowId search(WindowId parent, const std::string &title);

    _XDisplay *display_;
};
