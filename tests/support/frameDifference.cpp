/*
 * Compares two frames pixel by pixel and turns the result into gtest verdicts. frameDifference
 * makes a single pass that fills the counts, the extremes and a histogram of differences.
 * differingByMoreThan later answers from that histogram without going back to the frames.
 * matchesWithin decides from the size check and the largest difference, and attaches the text from
 * describe whether it passes or fails.
 */
#include "tests/support/frameDifference.h"

#include "tests/support/colour.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

size_t FrameDifference::differingByMoreThan(int levels) const
{
    size_t count = 0;
    // The sum starts one past levels, so a pixel that differs by exactly levels is left out. A
    // negative levels starts at bucket 0 and so counts equal pixels too; 255 gives 0.
    for (size_t d = static_cast<size_t>(std::max(levels + 1, 0)); d < pixelsDifferingBy.size(); ++d)
        count += pixelsDifferingBy[d];
    return count;
}

FrameDifference frameDifference(const Capture &frame, const Capture &reference)
{
    FrameDifference difference;
    difference.width = frame.width;
    difference.height = frame.height;
    difference.referenceWidth = reference.width;
    difference.referenceHeight = reference.height;
    difference.sameSize = frame.width == reference.width && frame.height == reference.height &&
                          frame.pixels.size() == reference.pixels.size();
    // The loop below indexes both frames with one i, so it relies on equal pixel counts as well as
    // equal sides.
    if (!difference.sameSize)
        return difference;
    difference.pixels = frame.pixels.size();
    long summed = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const Rgb a = frame.pixels[i], b = reference.pixels[i];
        const int channels[] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)};
        const int pixelDifference = *std::max_element(std::begin(channels), std::end(channels));
        summed += channels[0] + channels[1] + channels[2];
        // Equal pixels land in bucket 0, so the buckets add up to pixels.
        ++difference.pixelsDifferingBy[static_cast<size_t>(pixelDifference)];
        if (pixelDifference == 0)
            continue;
        const ComparedPixel here = {static_cast<int>(i % static_cast<size_t>(frame.width)),
                                    static_cast<int>(i / static_cast<size_t>(frame.width)), a, b};
        if (difference.differing++ == 0)
            difference.first = here;
        // Strictly greater, so a tie keeps the earlier pixel: differences of 1, 7, 7 leave worst
        // at the second.
        if (pixelDifference > difference.largest) {
            difference.largest = pixelDifference;
            difference.worst = here;
        }
    }
    // Two empty frames have the same size; their mean stays 0 instead of dividing by zero.
    if (difference.pixels > 0)
        difference.mean =
            static_cast<double>(summed) / (3.0 * static_cast<double>(difference.pixels));
    return difference;
}

namespace {

std::string describe(const ComparedPixel &pixel)
{
    return "(" + std::to_string(pixel.column) + ", " + std::to_string(pixel.row) + ") shows " +
           describe(pixel.shown) + " where the reference shows " + describe(pixel.reference);
}

} // namespace

std::string describe(const FrameDifference &difference)
{
    std::ostringstream text;
    if (!difference.sameSize) {
        text << "the frame is " << difference.width << " x " << difference.height
             << ", the reference " << difference.referenceWidth << " x "
             << difference.referenceHeight;
        return text.str();
    }
    text << difference.differing << " of " << difference.pixels << " pixels differ";
    if (difference.differing == 0)
        return text.str();
    text << ", by at most " << difference.largest << " in 255, by " << difference.mean
         << " in 255 a channel on average; the first, " << describe(difference.first);
    // When the first pixel is also the worst, it is told only once.
    if (difference.worst.column != difference.first.column ||
        difference.worst.row != difference.first.row)
        text << "; the first that differs the most, " << describe(difference.worst);
    return text.str();
}

testing::AssertionResult matchesWithin(const Capture &frame, const Capture &reference, int levels)
{
    const FrameDifference difference = frameDifference(frame, reference);
    // largest is still 0 when the sizes differ, so without sameSize such frames would pass.
    if (difference.sameSize && difference.largest <= levels)
        return testing::AssertionSuccess() << describe(difference);
    return testing::AssertionFailure() << describe(difference);
}

testing::AssertionResult matchesPixelForPixel(const Capture &frame, const Capture &reference)
{
    return matchesWithin(frame, reference, 0);
}
