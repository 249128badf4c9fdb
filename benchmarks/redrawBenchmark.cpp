// redraw-benchmark [--runs N] FOLDER COMPANION: how long the shader companion takes to show a
// frame after a key changes its fog model, against its first frame after being started. Each of
// N runs (20 unless told) starts COMPANION in FOLDER on the display in DISPLAY, times its first
// finished frame, then presses 'f' (the next fog function) ten times, timing each from the key to
// the finished frame that shows the change, and ends it. Prints the median, mean and fastest of
// each, and the redraw's median as a share of the first frame's. A frame counts as shown at the
// reading of the window before the one that found it finished, so each time is good to about one
// reading of the window, a few milliseconds.
//
// With DISPLAY unset or empty it starts a private Xvfb of its own, as the tests do:
//   DISPLAY= build/benchmarks/redraw-benchmark build build/volumetric-fog-shaders

#include "benchmarks/runTimes.h"
#include "tests/shaders/keyPress.h"
#include "tests/support/childProcess.h"
#include "tests/support/colour.h"
#include "tests/support/patience.h"
#include "tests/support/virtualDisplay.h"
#include "tests/support/window.h"
#include "tools/frameCapture.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char title[] = "OpenGL Demo - Volumetric Fog (shaders, OpenGL 3.3)";
constexpr int changesPerRun = 10;

// Reads the window again and again, without a pause, until it shows a finished frame other than
// before; the time it was first shown, in milliseconds after from, or -1 after the tests'
// patience. The frame shown goes to before.
double msUntilNewFrame(Display *display, WindowId window, Capture &before, Clock::time_point from)
{
    FinishedFrame finished;
    const Clock::time_point end = Clock::now() + patience;
    Clock::time_point last = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        const Capture reading = readWindow(display, window);
        if (reading.width > 0 && finished.take(reading) && !(reading.pixels == before.pixels)) {
            before = reading;
            // The reading before this one showed it already.
            return std::chrono::duration<double, std::milli>(last - from).count();
        }
        if (now > end)
            return -1;
        last = now;
    }
}

void report(const char *what, const std::vector<double> &ms, double reference)
{
    std::printf("%s: median %.1f ms, mean %.1f ms, fastest %.1f ms over %zu; median %.3f times "
                "the first frame's\n",
                what, median(ms), mean(ms), *std::min_element(ms.begin(), ms.end()), ms.size(),
                median(ms) / reference);
}

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    const int runs = runsAsked(argc, argv, first);
    if (argc - first != 2 || runs < 1) {
        std::fprintf(stderr, "usage: redraw-benchmark [--runs N] FOLDER COMPANION\n");
        return 2;
    }
    // The companion is started from inside the folder.
    char *resolved = realpath(argv[first + 1], nullptr);
    if (!resolved) {
        std::fprintf(stderr, "redraw-benchmark: no program %s\n", argv[first + 1]);
        return 1;
    }
    const std::string program = resolved;
    std::free(resolved);
    const char *named = std::getenv("DISPLAY");
    std::vector<double> firstFrames, redraws;
    try {
        if (!named || !*named)
            virtualDisplay();
        WindowSystem windows;
        // Closed when this goes away, on every way out.
        const std::unique_ptr<Display, int (*)(Display *)> connection(XOpenDisplay(nullptr),
                                                                      XCloseDisplay);
        Display *display = connection.get();
        if (!display) {
            std::fprintf(stderr, "redraw-benchmark: cannot open the display\n");
            return 1;
        }
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            // Ended when this goes away.
            ChildProcess companion({program}, argv[first]);
            const WindowId window = windows.find(title);
            Capture frame;
            const double ms =
                window == noWindow ? -1 : msUntilNewFrame(display, window, frame, start);
            if (ms < 0) {
                std::fprintf(stderr, "redraw-benchmark: the companion showed no frame\n");
                return 1;
            }
            firstFrames.push_back(ms);
            for (int change = 0; change < changesPerRun; ++change) {
                const Clock::time_point pressed = Clock::now();
                pressKey(window, 'f');
                const double redraw = msUntilNewFrame(display, window, frame, pressed);
                if (redraw < 0) {
                    std::fprintf(stderr, "redraw-benchmark: a key changed nothing on screen\n");
                    return 1;
                }
                redraws.push_back(redraw);
            }
            companion.terminate();
            windows.waitUntilGone(title);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "redraw-benchmark: %s\n", error.what());
        return 1;
    }
    const double reference = median(firstFrames);
    report("first frame, from start", firstFrames, reference);
    report("redraw, from a key", redraws, reference);
    return 0;
}
