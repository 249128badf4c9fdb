/*
 * Checks the comparison on tiny grey frames whose differences can be worked out by hand. greyFrame
 * builds both sides of each comparison, and the tests look at the numbers, at the wording of the
 * message and at the pass or fail verdict. They cover equal frames, a few changed pixels, the edge
 * of a tolerance and frames of unequal size.
 */
#include "tests/support/frameDifference.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A 4 x 3 frame of one grey, with the pixels at the given places in other colours.
struct Changed {
    int column, row;
    Rgb colour;
};

Capture greyFrame(std::initializer_list<Changed> changes = {})
{
    Capture frame;
    frame.width = 4;
    frame.height = 3;
    frame.pixels.assign(12, Rgb{100, 100, 100});
    // Places are column first, stored row by row: (3, 2) is index 2 * 4 + 3 = 11, the last pixel.
    for (const Changed &change : changes)
        frame.pixels[static_cast<size_t>(change.row * frame.width + change.column)] = change.colour;
    return frame;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(FrameDifference, OfAFrameAndItselfIsNone)
{
    const FrameDifference difference = frameDifference(greyFrame(), greyFrame());
    EXPECT_TRUE(difference.sameSize);
    EXPECT_EQ(difference.pixels, 12u);
    EXPECT_EQ(difference.differing, 0u);
    EXPECT_EQ(difference.largest, 0);
    EXPECT_EQ(difference.mean, 0);
    EXPECT_TRUE(matchesPixelForPixel(greyFrame(), greyFrame()));
}

// Three pixels differ: (2, 0) by 1 in red, (1, 1) by 7 in blue and 2 in green, (3, 2) by 7 in
// green. The first in reading order is (2, 0), the worst the first by 7, (1, 1); the channels'
// differences add up to 1 + 9 + 7 = 17 over 36 channels.
TEST(FrameDifference, CountsThePixelsThatDifferAndFindsTheFirstAndTheWorst)
{
    const Capture frame =
        greyFrame({{2, 0, {101, 100, 100}}, {1, 1, {100, 98, 107}}, {3, 2, {100, 93, 100}}});
    const FrameDifference difference = frameDifference(frame, greyFrame());
    EXPECT_EQ(difference.differing, 3u);
    EXPECT_EQ(difference.largest, 7);
    EXPECT_DOUBLE_EQ(difference.mean, 17.0 / 36);
    EXPECT_EQ(difference.first.column, 2);
    EXPECT_EQ(difference.first.row, 0);
    EXPECT_EQ(difference.worst.column, 1);
    EXPECT_EQ(difference.worst.row, 1);
    // The pixel differences are 1, 7 and 7. More than 1 drops the first, and more than 7 drops all
    // three because the bound itself does not count.
    EXPECT_EQ(difference.differingByMoreThan(0), 3u);
    EXPECT_EQ(difference.differingByMoreThan(1), 2u);
    EXPECT_EQ(difference.differingByMoreThan(7), 0u);

    const std::string said = describe(difference);
    EXPECT_TRUE(contains(said, "3 of 12 pixels differ")) << said;
    EXPECT_TRUE(contains(said, "at most 7 in 255")) << said;
    EXPECT_TRUE(contains(said, "(2, 0) shows (101, 100, 100) where the reference shows "
                               "(100, 100, 100)"))
        << said;
    EXPECT_TRUE(contains(said, "(1, 1) shows (100, 98, 107)")) << said;
}

TEST(FrameDifference, HoldsAFrameToItsTolerance)
{
    // Red and blue are each off by 3, in opposite directions, so the pixel's difference is 3: a
    // tolerance of 2 fails and 3, the bound itself, passes.
    const Capture frame = greyFrame({{0, 2, {103, 100, 97}}});
    EXPECT_FALSE(matchesPixelForPixel(frame, greyFrame()));
    EXPECT_FALSE(matchesWithin(frame, greyFrame(), 2));
    EXPECT_TRUE(matchesWithin(frame, greyFrame(), 3));
}

TEST(FrameDifference, OfFramesOfTwoSizesComparesNothingAndFails)
{
    // 6 x 2 holds 12 pixels, just as 4 x 3 does, so only the comparison of width and height can
    // tell these frames apart.
    Capture wider = greyFrame();
    wider.width = 6;
    wider.height = 2;
    const FrameDifference difference = frameDifference(wider, greyFrame());
    EXPECT_FALSE(difference.sameSize);
    EXPECT_EQ(difference.pixels, 0u);
    const testing::AssertionResult matched = matchesPixelForPixel(wider, greyFrame());
    EXPECT_FALSE(matched);
    EXPECT_TRUE(contains(matched.message(), "6 x 2")) << matched.message();
}
