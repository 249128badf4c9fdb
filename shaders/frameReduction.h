#pragma once

// Sums and extremes of a value at every pixel, worked out on the GPU: a texture of two numbers a
// texel is brought down pass by pass, each texel of a pass combining a block of 4 by 4 of the one
// before, until one texel is left, and only that texel is read back. Reading back the whole
// window instead waits for every pixel to cross to the processor, a few milliseconds a frame for
// a large window.

#include "platform/glHeaders.h"

// How a channel's numbers combine, in reduce.frag's order.
enum class ReductionRule { largest, least, sum };

// The two numbers a reduction leaves: its first channel's, combined by its first rule, and its
// second's.
struct ReducedPair {
    unsigned first = 0, second = 0;
};

// Compiles and links the reductions' programs without waiting for the driver's answer, so that
// their first use finds them built. Needs the current context; once per context.
void prepareReductions();

// Whether prepareReductions was called in this context.
bool reductionsPrepared();

// Whether the reductions' programs linked; where they did not, their driver's log is printed,
// once, and the caller counts another way.
bool reductionsLinked();

// The largest and the sum of the frame's blue channel in levels, 0 to 255, over its width by
// height pixels from the lower left corner, read from the framebuffer the frame was drawn into.
// Leaves the default framebuffer bound, the viewport on the last pass and unit 0's texture
// changed, for the caller to set again.
ReducedPair largestAndSumOfBlue(int width, int height);

// Where the reductions' programs were built: a context that was lost and given back holds none.
void forgetReductions();
