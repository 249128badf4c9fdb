#pragma once

// What the tests of the tools and scripts share: a PNG read by a reader of its own, a private X
// server of any size and depth, a plain window on it, and a text's lines and a folder's names.

#include "tests/support/childProcess.h"
#include "tools/frameCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Reads a PNG file through netpbm's pngtopnm, a reader independent of capture-frame's writer;
// an empty capture if it gives no 8-bit binary PPM.
Capture readPng(const std::string &path);

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string &text);

// The names of the files in a folder, in order.
std::vector<std::string> namesIn(const std::string &folder);

// An Xvfb of its own, with one screen of the geometry given as WIDTHxHEIGHTxDEPTH, stopped when
// this goes away.
class PrivateScreen {
  public:
    explicit PrivateScreen(const std::string &geometry);

    // The display's name, ":N", for a program's DISPLAY.
    const std::string &name() const
    {
        return name_;
    }

  private:
    ChildProcess server_;
    std::string name_;
};

// A window of the screen's default visual, 64 x 48, mapped, with a title and no contents of its
// own: its background, white or the pixel value given in that visual's bits, all over. It goes
// away with this.
class PlainWindow {
  public:
    PlainWindow(const std::string &display, const std::string &title);
    PlainWindow(const std::string &display, const std::string &title, unsigned long background);
    ~PlainWindow();
    PlainWindow(const PlainWindow &) = delete;
    PlainWindow &operator=(const PlainWindow &) = delete;

  private:
    void show(const std::string &title, unsigned long background);

    _XDisplay *display_;
};
