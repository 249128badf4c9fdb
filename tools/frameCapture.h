#pragma once

// Reading back what an X window shows, and the one test of whether it shows a finished frame,
// which run.sh's capture-frame, the tests' window reader and the first-frame benchmark share.
// Xlib's own header stays out: its macros (None, Bool) collide with GoogleTest's names.

#include "tools/bitmap.h"

#include <stdexcept>
#include <string>
#include <vector>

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

// Counts the zero bits below a colour channel's mask in a pixel of a visual, by which the channel
// is shifted to and from bits 0 to 7.
int shiftOf(unsigned long mask);

// What readArea throws for a drawable whose pixels it cannot turn into colours: one of a visual
// other than TrueColor, whose pixels index a colour map.
struct UnreadableVisual : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads width x height pixels of the drawable from (x, y): of a window, or of the screen when
// the drawable is the root window. Each channel is scaled to 8 bits from as many as the visual
// gives it (5 or 6 on a 16-bit screen, 8 on a 24-bit one, 10 on a 30-bit one). An empty capture
// (width 0) if the drawable is gone or the rectangle is not all on the screen, since the X server
// keeps no picture of what lies off it. Throws UnreadableVisual for a visual it cannot read.
Capture readArea(_XDisplay *display, unsigned long drawable, int x, int y, int width, int height);

// Reads the whole window; an empty capture if it is gone, or not all on the screen.
Capture readWindow(_XDisplay *display, unsigned long window);

// A viewable window with this title (or this title, ": " and what it shows), in the tree of
// windows below the root window; 0 if none.
unsigned long findWindow(_XDisplay *display, const std::string &title);

// Whether the capture shows one colour all over, or nothing.
bool isBlank(const Capture &capture);

// The test of a finished frame. A window shows its finished frame once two readings in a row are
// the same picture and that picture is not one colour all over: until then the window is
// missing, off the screen, still the colour it was cleared to or half drawn. A program that says
// it cannot draw leaves its window one colour, which is then its frame (allowBlank).
class FinishedFrame {
  public:
    // Takes the next reading of the window; true once it shows the same finished frame as the
    // reading before it.
    bool take(const Capture &reading);

    void allowBlank()
    {
        blankAllowed_ = true;
    }

  private:
    Capture previous_;
    bool blankAllowed_ = false;
};
