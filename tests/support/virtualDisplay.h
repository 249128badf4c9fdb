#pragma once

#include <string>

// Starts a private Xvfb for this process on first use, points DISPLAY at it and returns
// its name (":N"). The server is stopped when the process exits. The root window is white, so a
// window that has not been drawn into shows white, not the black of a cleared frame.
const std::string &virtualDisplay();
