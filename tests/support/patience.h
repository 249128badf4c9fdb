#pragma once

#include <chrono>

// How long a test waits for something that does come: a window, a drawn frame, a line of output,
// a program's end. Every such wait ends as soon as the thing arrives, so this costs a healthy run
// nothing; it is sized for a slow machine that is busy with other work, where a Windows program
// starting under Wine on two shared cores has been seen to take more than 20 seconds to show its
// window. It stays well below the 120 seconds that CTest gives a test, so that a wait that runs
// out is reported, with what it waited for, before CTest ends the test.
constexpr std::chrono::seconds patience{60};

// Seconds, for a message about a wait.
inline long long secondsOf(std::chrono::milliseconds wait)
{
    return std::chrono::duration_cast<std::chrono::seconds>(wait).count();
}
