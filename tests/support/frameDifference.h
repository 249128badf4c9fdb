#pragma once

// How two frames of one size differ, pixel by pixel, for a test that holds a frame to another:
// the same frame drawn again, the same scene drawn by another program or another build. A pixel's
// difference is the largest of its three channels' differences, in levels of 255.

#include "tools/frameCapture.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>

// One pixel of a comparison: its place (row 0 at the top) and the colour of each frame there.
struct ComparedPixel {
    int column = -1, row = -1;
    Rgb shown = {0, 0, 0}, reference = {0, 0, 0};
};

struct FrameDifference {
    // Whether the frames have the same size; if not, no pixel was compared.
    bool sameSize = false;
    int width = 0, height = 0;                   // of the frame
    int referenceWidth = 0, referenceHeight = 0; // of the reference
    size_t pixels = 0;                           // how many were compared
    size_t differing = 0;                        // how many differ at all
    int largest = 0;                             // the largest pixel difference
    double mean = 0;     // the mean difference of a channel, over every channel of every pixel
    ComparedPixel first; // the first pixel that differs, in reading order
    ComparedPixel worst; // the first pixel that differs by largest
    // pixelsDifferingBy[d]: how many pixels differ by d.
    std::array<size_t, 256> pixelsDifferingBy = {};

    // How many pixels differ by more than levels.
    size_t differingByMoreThan(int levels) const;
};

// How frame differs from reference.
FrameDifference frameDifference(const Capture &frame, const Capture &reference);

// The difference in a line: the sizes, how many pixels differ, the largest and mean difference,
// and where the first and the worst pixel lie with the colours of both frames there.
std::string describe(const FrameDifference &difference);

// Whether frame has reference's size and differs from it by at most levels at every pixel (0: is
// the same pixel for pixel); the message describes the difference.
testing::AssertionResult matchesWithin(const Capture &frame, const Capture &reference, int levels);
testing::AssertionResult matchesPixelForPixel(const Capture &frame, const Capture &reference);
