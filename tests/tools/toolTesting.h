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

// The permissions of a file that a tool replaces, which its replacement keeps: the mode of the
// file there before, or, where there was none, the default mode of a new file (0666 less the
// umask), which noFile stands for.
constexpr int noFile = -1;
const int keptModes[] = {0600, 0640, 0444, 0664, noFile};

// The permission bits of a file, as a number such as 0640.
int modeOf(const std::string &path);

// The mode of a new file under this process's umask.
int newFileMode();

// Gives a file that mode; for noFile, removes it.
void putMode(const std::string &path, int mode);

// A test's name for a row of keptModes: Mode0640, or NoFileBefore.
std::string nameOfMode(const testing::TestParamInfo<int> &info);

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
