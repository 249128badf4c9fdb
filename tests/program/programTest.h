#pragma once

// The steps that the tests of a running program share: a folder of its own for the program to
// read its pictures from, the program started there, and its fogged frame. A test writes the
// pictures into folder, then calls the steps it needs, each through ASSERT_NO_FATAL_FAILURE so
// that it stops where a step fails. A parameterised test derives from this and from
// testing::WithParamInterface.

#include "tests/program/programWindow.h"
#include "tests/support/childProcess.h"
#include "tests/support/window.h"

#include <gtest/gtest.h>
#include <memory>

class ProgramTest : public testing::Test {
  protected:
    // Starts the program in folder and asserts that its window appeared.
    void start(const ProgramOptions &options = ProgramOptions());

    // Waits for the frame with the fog drawn, into frame, and asserts that it fills the window.
    void takeFoggedFrame();

    ScratchFolder folder;
    std::unique_ptr<ProgramWindow> program;
    Capture frame;
};
