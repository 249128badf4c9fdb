// The one test of a finished frame, which run.sh's capture-frame, the tests' window reader and the
// first-frame benchmark share, on readings made up for each case: a window shows its finished
// frame once two readings in a row are the same picture of more than one colour, or of one colour
// where the program has said that it cannot draw.

#include "tools/frameCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const Rgb black = {0, 0, 0}, fog = {178, 76, 51}, white = {255, 255, 255};

// A 4 x 4 reading of one colour, with another in its top left pixel unless that is the same.
Capture reading(Rgb colour, Rgb corner)
{
    Capture capture;
    capture.width = capture.height = 4;
    capture.pixels.assign(16, colour);
    capture.pixels[0] = corner;
    return capture;
}

const Capture noReading;
const Capture blackWindow = reading(black, black), whiteWindow = reading(white, white);
const Capture drawn = reading(black, fog), drawnOtherwise = reading(white, fog);

Capture smaller(Capture capture)
{
    capture.width = capture.height = 2;
    capture.pixels.resize(4);
    return capture;
}

struct Readings {
    std::string name;
    std::vector<Capture> readings;
    bool blankAllowed;
    bool finishedAtTheLast; // and at no reading before it
};

void PrintTo(const Readings &readings, std::ostream *out)
{
    *out << readings.name;
}

const Readings cases[] = {
    {"TheSameDrawnPictureTwice", {drawn, drawn}, false, true},
    {"ADrawnPictureOnce", {drawn}, false, false},
    {"TwoDifferentPictures", {drawn, drawnOtherwise}, false, false},
    {"AHalfDrawnPictureThenTheWholeOneTwice", {drawnOtherwise, drawn, drawn}, false, true},
    {"TheWindowMissingThenDrawnTwice", {noReading, drawn, drawn}, false, true},
    {"TheWindowMissingTwice", {noReading, noReading}, false, false},
    {"TheWindowMissingTwiceWhereBlankCounts", {noReading, noReading}, true, false},
    {"AClearedWindowTwice", {blackWindow, blackWindow}, false, false},
    {"TheScreensBackgroundTwice", {whiteWindow, whiteWindow}, false, false},
    {"AClearedWindowTwiceFromAProgramThatCannotDraw", {blackWindow, blackWindow}, true, true},
    {"TheSamePixelsAtAnotherSize", {smaller(drawn), drawn}, false, false},
};

class FinishedFrameTest : public testing::TestWithParam<Readings> {};

TEST_P(FinishedFrameTest, IsSeenOnlyAtTheReadingThatCompletesIt)
{
    FinishedFrame finished;
    if (GetParam().blankAllowed)
        finished.allowBlank();
    const std::vector<Capture> &readings = GetParam().readings;
    for (size_t i = 0; i < readings.size(); ++i) {
        const bool last = i + 1 == readings.size();
        EXPECT_EQ(finished.take(readings[i]), last && GetParam().finishedAtTheLast)
            << "at reading " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(FinishedFrame, FinishedFrameTest, testing::ValuesIn(cases),
                         testing::PrintToStringParamName());

TEST(FinishedFrame, OneColourAllOverIsBlankAndTwoAreNot)
{
    EXPECT_TRUE(isBlank(blackWindow));
    EXPECT_TRUE(isBlank(noReading));
    EXPECT_FALSE(isBlank(drawn));
}

} // namespace
