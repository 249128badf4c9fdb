#pragma once

// The web page that the web build made, opened from the file system in a fresh headless Chromium
// by tests/support/headlessChromium.mjs, and what the browser made of it.

#include "tests/support/window.h"

#include <string>
#include <vector>

// The page this build tests, or "" where it was given no web build.
extern const std::string webPage;

// Why the page cannot be opened here (no web build, no page, no browser or no Node.js), or ""
// when it can.
std::string whyNoWebPage();

// What the browser made of a page, as the driver reports it.
struct PageReport {
    std::vector<std::string> console, exceptions, log; // one line each: level or text, then text
    bool canvasShown = false, messageShown = false;    // the elements canvas and no-webgl2
    std::string text;                                  // the page's visible text on one line
    double markMilliseconds = -1; // when the program's main returned, from navigation's start
    Capture frame;                // the canvas as shown, where it is
};

// Opens page, a file, in a fresh headless browser, with the driver's further options, and returns
// what it saw once the page's main has returned, waiting for that for one patience. Throws, for the test to report, where the
// driver fails.
PageReport openPage(const std::string &page, const std::vector<std::string> &options = {});

// Reads a binary PPM, as the driver writes the canvas; throws where it cannot.
Capture readPpm(const std::string &path);

// Times the pages' first frames in one headless browser, warmed up by one load of each: the
// milliseconds from the start of navigation until each page's main has returned, runs times for
// each page, the pages taking turns.
std::vector<std::vector<double>> timeFirstFrames(const std::vector<std::string> &pages, int runs);
