#pragma once

// The web page that the web build made, opened from the file system in a fresh headless Chromium
// by tests/support/headlessChromium.mjs, and what the browser made of it.

#include "tests/support/window.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// The page this build tests, or "" where it was given no web build or found no Emscripten.
extern const std::string webPage;

// What is wrong with the page this build was given (none at its place, or one older than a file
// it is made from: the web build has not been run since), or "" when nothing is. A build that
// found Emscripten is given its page, which its tests then fail without.
std::string webPageFault();

// Why the page cannot be opened here (no web build or no Emscripten, no browser or no Node.js),
// or "" when it can.
std::string whyNoWebPage();

// The fixture of every test of the page: fails where the build was given a page that is missing
// or stale, and skips, saying why, where the page cannot be opened here.
class WebPageTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const std::string fault = webPageFault();
        if (!fault.empty())
            FAIL() << fault;
        const std::string reason = whyNoWebPage();
        if (!reason.empty())
            GTEST_SKIP() << reason;
    }
};

// What the browser made of a page, as the driver reports it.
struct PageReport {
    std::vector<std::string> console, exceptions, log; // one line each: level or text, then text
    std::map<std::string, bool> shown; // for each element with an id, whether it is shown
    std::string text;                  // the page's visible text on one line
    std::string mark;                  // first-frame once the frame is drawn, no-frame if none
    double markMilliseconds = -1;      // when the page made it, from navigation's start
    std::string url;                   // the page's address once the driver's input is done
    // The page's performance measures, in order, each name with its milliseconds.
    std::vector<std::pair<std::string, double>> measures;
    // For each WebGL2 function counted (--count-calls), its calls by the mark and by the end.
    std::map<std::string, std::pair<int, int>> calls;
    Capture frame;    // the canvas as shown, where it is
    Capture readBack; // the canvas as a script reads it back after the frame

    bool isShown(const std::string &id) const
    {
        const auto element = shown.find(id);
        return element != shown.end() && element->second;
    }
};

// Opens page, a file, in a fresh headless browser, with the driver's further options, and returns
// what it saw once the page has marked its first frame or that there is none, waiting for that
// for one patience. The text of each element of elementTexts' ids is put in the map. Throws, for
// the test to report, where the driver fails.
PageReport openPage(const std::string &page, const std::vector<std::string> &options = {},
                    std::map<std::string, std::string> *elementTexts = nullptr);

// Reads a binary PPM, as the driver writes the canvas; throws where it cannot.
Capture readPpm(const std::string &path);

// Times the pages' first frames in one headless browser, warmed up by one load of each: the
// milliseconds from the start of navigation until each page has marked its first frame, runs
// times for each page, the pages taking turns.
std::vector<std::vector<double>> timeFirstFrames(const std::vector<std::string> &pages, int runs);
