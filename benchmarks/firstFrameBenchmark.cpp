// first-frame-benchmark [--runs N] FOLDER PROGRAM...: how long each program takes from being
// started to its first frame on screen, each started in FOLDER on the display in DISPLAY, the
// programs taking turns, N runs each (20 unless told). The first frame is the first reading of
// the window's place on the screen that shows the finished frame (the test that run.sh's
// capture-frame and the tests use too) with the pit's floor in the fog colour; each run is then
// ended. Prints each program's
// median, mean and fastest time, and its median as a multiple of the last program's.
//
// With DISPLAY unset or empty it starts a private Xvfb of its own, as the tests do. The X server
// needs a screen that holds the window at (100, 100):
//   DISPLAY= build/benchmarks/first-frame-benchmark build build/volumetric-fog
//       build/benchmarks/minimal-fog-quad

#include "benchmarks/runTimes.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/support/childProcess.h"
#include "tests/support/colour.h"
#include "tests/support/patience.h"
#include "tests/support/virtualDisplay.h"
#include "tools/frameCapture.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

using namespace expected;

namespace {

using Clock = std::chrono::steady_clock;

// The window's place on the screen, where each program opens its window.
Capture windowPlace(Display *display)
{
    return readArea(display, DefaultRootWindow(display), windowLeft, windowTop, windowSide,
                    windowSide);
}

bool floorShowsFog(const Capture &place)
{
    const Pixel floor = pixelShowing(pitFloorPoint);
    return place.width > 0 && near(place.at(floor.column, floor.row), fogColour);
}

// Reads the window's place again and again until it shows the finished frame with the fogged
// floor, and returns the time of the first reading that showed it; false after the timeout.
bool waitForFoggedFrame(Display *display, Clock::time_point &shown,
                        std::chrono::milliseconds timeout = patience)
{
    const Clock::time_point end = Clock::now() + timeout;
    FinishedFrame finished;
    Clock::time_point previous = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        const Capture place = windowPlace(display);
        if (finished.take(place) && floorShowsFog(place)) {
            shown = previous;
            return true;
        }
        if (now > end)
            return false;
        previous = now;
    }
}

// Waits until the floor's place no longer shows fog: the window is gone.
bool waitUntilNoFog(Display *display, std::chrono::milliseconds timeout = patience)
{
    const Clock::time_point end = Clock::now() + timeout;
    while (floorShowsFog(windowPlace(display))) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Starts program in folder and returns the milliseconds until its first frame, or -1.
double timeToFirstFrame(Display *display, const std::string &folder, const std::string &program)
{
    const Clock::time_point start = Clock::now();
    Clock::time_point frame;
    bool shown = false;
    {
        // Ended, with whatever it started, when this goes away.
        ChildProcess running({program}, folder);
        shown = waitForFoggedFrame(display, frame);
    }
    const double ms = std::chrono::duration<double, std::milli>(frame - start).count();
    // The next run must not take this one's window for its own.
    if (!waitUntilNoFog(display)) {
        std::fprintf(stderr,
                     "%s: the fog stayed on the screen %lld s after the program was ended\n",
                     program.c_str(), secondsOf(patience));
        return -1;
    }
    return shown ? ms : -1;
}

struct Times {
    std::string program;
    std::vector<double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    const int runs = runsAsked(argc, argv, first);
    if (argc - first < 2 || runs < 1) {
        std::fprintf(stderr, "usage: first-frame-benchmark [--runs N] FOLDER PROGRAM...\n");
        return 2;
    }
    const char *named = std::getenv("DISPLAY");
    if (!named || !*named) {
        try {
            virtualDisplay();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "first-frame-benchmark: %s\n", error.what());
            return 1;
        }
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first-frame-benchmark: cannot open the display\n");
        return 1;
    }
    if (floorShowsFog(windowPlace(display))) {
        std::fprintf(stderr, "first-frame-benchmark: the screen shows fog before any run\n");
        return 1;
    }

    const std::string folder = argv[first];
    std::vector<Times> times;
    for (int i = first + 1; i < argc; ++i) {
        // The programs are started from inside the folder.
        char *path = realpath(argv[i], nullptr);
        if (!path) {
            std::fprintf(stderr, "first-frame-benchmark: no program %s\n", argv[i]);
            return 1;
        }
        times.push_back({path, {}});
        std::free(path);
    }
    for (int run = 0; run < runs; ++run) {
        for (Times &program : times) {
            const double ms = timeToFirstFrame(display, folder, program.program);
            if (ms < 0) {
                std::fprintf(stderr, "%s showed no fogged frame within %lld s\n",
                             program.program.c_str(), secondsOf(patience));
                return 1;
            }
            program.ms.push_back(ms);
        }
    }
    XCloseDisplay(display);

    const double reference = median(times.back().ms);
    for (const Times &program : times) {
        std::printf("%s: median %.1f ms, mean %.1f ms, fastest %.1f ms over %d runs; median %.3f "
                    "times the last program's\n",
                    program.program.c_str(), median(program.ms), mean(program.ms),
                    *std::min_element(program.ms.begin(), program.ms.end()), runs,
                    median(program.ms) / reference);
    }
    return 0;
}
