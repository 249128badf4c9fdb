#pragma once

// The fog coordinates that a frame shows, worked out without OpenGL: the rays through a grid of
// the window's pixels cast into the scene table, the nearest quad each meets, and the fog
// coordinate there as the shaders work it out. With them, why a frame of linear fog shows one
// colour, which a person would otherwise take for a fault.

#include "shaders/fogSettings.h"

#include <string>

struct CoordinatesInView {
    int seen = 0; // how many of the rays met a quad
    double least = 0, greatest = 0;
};

// The least and greatest fog coordinate of the frame, each half of the split view with its own
// coordinate, from 128 by 128 rays evenly over the window (a sliver of a surface between them may
// be missed). The lens stretches the same view over a window of any size, so the size does not
// matter.
CoordinatesInView coordinatesInView(const FogSettings &settings);

// "" where the frame is not one colour; otherwise, for linear fog whose range the coordinates in
// view do not reach, one line: that the frame is all fog or all clear, why, and the range that
// would show them, with the options named as dashes + name + "=".
std::string whyOneColour(const FogSettings &settings, const CoordinatesInView &inView,
                         const std::string &dashes);
