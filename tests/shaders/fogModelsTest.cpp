// The shader companion's fog models, frame by frame on both of Mesa's drivers: each fog
// coordinate through each fog function, from the program's camera, from straight above the pit,
// from inside it, with rays that run level and from behind the wall, held pixel by pixel to the
// test's own ray cast, as are other fog colours and white pictures; the invariants between
// models that hold exactly; the distance and exponential fog held to Mesa's own fixed-function
// fog, drawn by a test program; and keys that change the model between frames, which change
// uniforms alone.

#include "tests/fixedFunction/fixedFunctionProgram.h"
#include "tests/program/mesaDrivers.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/program/tracedRun.h"
#include "tests/scene/fogModelOracle.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/shaders/keyPress.h"
#include "tests/support/apitraceDump.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using namespace expected;

// The frame of a program started with these options on the flat fixture pictures, once it is
// finished; blankAllowed for a frame that may be one colour all over.
Capture frameOf(ProgramOptions options, const std::vector<std::string> &environment,
                bool blankAllowed = false)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(), options.withEnvironment(environment));
    EXPECT_TRUE(program.windowAppeared());
    if (program.window == noWindow)
        return {};
    FinishedFrame finished;
    if (blankAllowed)
        finished.allowBlank();
    return program.frameWhen([&](const Capture &c) { return finished.take(c); });
}

ProgramOptions companionWith(const std::vector<std::string> &arguments)
{
    return ProgramOptions()
        .withCommand(companionCommand())
        .withWindowTitle(companionWindowTitle)
        .withArguments(arguments);
}

const char *optionName(ModelCoordinate coordinate)
{
    const char *names[] = {"depth", "distance", "path", "path-per-vertex", "falloff"};
    return names[static_cast<int>(coordinate)];
}

// The companion's options for a model: the falloff with the coordinate that takes it, and the
// fog's colour where it is not the default.
std::vector<std::string> optionsOf(const FogModel &model)
{
    const char *functions[] = {"linear", "exp", "exp2"};
    char range[64], density[32];
    std::snprintf(range, sizeof range, "--start=%g --end=%g", model.start, model.end);
    std::snprintf(density, sizeof density, "--density=%g", model.density);
    const std::string both = range;
    std::vector<std::string> options = {
        std::string("--coordinate=") + optionName(model.coordinate),
        std::string("--fog=") + functions[static_cast<int>(model.function)],
        both.substr(0, both.find(' ')), both.substr(both.find(' ') + 1), density};
    char option[64];
    if (model.coordinate == ModelCoordinate::falloff) {
        std::snprintf(option, sizeof option, "--falloff=%g", model.falloff);
        options.push_back(option);
    }
    if (!(model.colour == fogColour)) {
        std::snprintf(option, sizeof option, "--fog-color=%g,%g,%g", model.colour.r / 255.0,
                      model.colour.g / 255.0, model.colour.b / 255.0);
        options.push_back(option);
    }
    return options;
}

struct NamedPose {
    const char *name;
    CameraPose pose;
};

void PrintTo(const NamedPose &pose, std::ostream *out)
{
    *out << pose.name;
}

// The tilt that makes the ray through the middles of the pixels of the row just above the
// window's middle run level: down by the angle that row's ray makes with the lens's axis.
const double levelRowTiltDegrees =
    std::atan(1.0 / windowSide * std::tan(lensFieldOfViewDegrees / 2 * std::acos(-1.0) / 180)) *
    180 / std::acos(-1.0);

// The row of pixels whose rays run level from levelRowTiltDegrees.
constexpr int levelRow = windowSide / 2 - 1;

// The program's camera; looking straight down into the pit from 15 units above ground; from
// inside the pit, 5 units down, turned 20 degrees about its axis and looking a little up (its
// sides hide the ground beyond them); with the eye at ground height, 30 units from the wall and
// looking level, where the rays near the window's middle run nearly level; looking with one row
// of level rays at the wall from 5 units above ground, and at the pit's back from 5 units down in
// it; turned round behind the wall, looking down over it onto the ground beyond, where the
// wall hides what is painted after it; and 2.3 units above the ground right of the pit, near its
// open end, looking a little down towards the wall, where the ground's quad below the eye and the
// pit's side beside it reach behind the eye: each crosses the eye's plane and the lens's near
// plane cuts it, so that a value worked out at a corner behind the eye is interpolated into what
// shows in front.
const NamedPose poses[] = {
    {"ProgramsCamera", CameraPose()},
    {"StraightDown", {90, 0, {0, 5, -15}}},
    {"EyeInThePit", {-10, 20, {0, 5, -14}}},
    {"EyeAtGroundHeight", {0, 0, {0, 0, -30}}},
    {"LevelRowOnTheWall", {levelRowTiltDegrees, 0, {0, -5, -30}}},
    {"LevelRowInThePit", {levelRowTiltDegrees, 0, {0, 5, -15}}},
    {"BehindTheWall", {40, 180, {0, -5, -38}}},
    {"QuadsAcrossTheEyesPlane", {20, 0, {-10, 3, -15}}},
};

CameraPose poseNamed(const std::string &name)
{
    for (const NamedPose &pose : poses)
        if (pose.name == name)
            return pose.pose;
    ADD_FAILURE() << "no pose " << name;
    return {};
}

std::vector<std::string> optionsOf(const FogModel &model, const CameraPose &pose)
{
    std::vector<std::string> options = optionsOf(model);
    for (const std::string &option : optionsOf(pose))
        options.push_back(option);
    return options;
}

// Fog that leaves a gradient over the lengths the coordinates take in this scene, 0 to about 45.
// The falloff coordinate's density falls to a third of the ground's at the top of the wall and
// rises to nearly twice it at the pit's floor, and takes values of 2 to 45 here.
FogModel modelOf(ModelCoordinate coordinate, ModelFunction function)
{
    FogModel model;
    model.coordinate = coordinate;
    model.function = function;
    model.start = 2;
    model.end = 30;
    model.density = function == ModelFunction::exp ? 0.08 : 0.05;
    model.falloff = 0.06;
    return model;
}

// How many levels in 255 a pixel of a real frame may lie from the colour the ray cast gives it,
// in every channel, where the drivers round and interpolate in single precision.
constexpr int frameTolerance = 3;

// Whether every pixel that the oracle can tell shows its colour within the frame tests'
// tolerance, for the flat pictures floor and wall; says how many could be told and where the
// first that does not lies. A split frame shows the model right of its divider, whose two
// columns about the window's middle are not told.
testing::AssertionResult showsTheModel(const Capture &frame, const CameraPose &pose,
                                       const FogModel &model, Rgb floor = fixtureFloor,
                                       Rgb wall = fixtureWall,
                                       const FogModel *rightOfTheDivider = nullptr)
{
    if (frame.width != windowSide || frame.height != windowSide)
        return testing::AssertionFailure() << "a frame of " << frame.width << " x " << frame.height;
    size_t told = 0, wrong = 0;
    std::string first;
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            const double fromTheMiddle = column + 0.5 - frame.width / 2.0;
            if (rightOfTheDivider && std::fabs(fromTheMiddle) < 1)
                continue;
            const FogModel &shownModel =
                rightOfTheDivider && fromTheMiddle > 0 ? *rightOfTheDivider : model;
            const ExpectedPixel expected =
                expectedPixel(pose, shownModel, {column, row}, floor, wall);
            if (!expected.told)
                continue;
            ++told;
            const Rgb shown = frame.at(column, row);
            if (!near(shown, expected.colour, frameTolerance) && wrong++ == 0)
                first = "(" + std::to_string(column) + ", " + std::to_string(row) + ") shows " +
                        describe(shown) + " where the model gives " + describe(expected.colour);
        }
    }
    // Masks lie only at edges: nearly every pixel is told.
    if (told < frame.pixels.size() * 9 / 10)
        return testing::AssertionFailure() << "only " << told << " pixels could be told";
    if (wrong > 0)
        return testing::AssertionFailure()
               << wrong << " of " << told << " pixels differ; " << first;
    return testing::AssertionSuccess();
}

class ModelFrame : public testing::TestWithParam<
                       std::tuple<std::string, ModelCoordinate, ModelFunction, NamedPose>> {};

TEST_P(ModelFrame, ShowsEachPixelAsTheRayCastGivesIt)
{
    const auto &[driver, coordinate, function, pose] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const FogModel model = modelOf(coordinate, function);
    const Capture frame = frameOf(companionWith(optionsOf(model, pose.pose)), environment);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(showsTheModel(frame, pose.pose, model));
}

std::string nameOfModelFrame(const testing::TestParamInfo<ModelFrame::ParamType> &named)
{
    const char *functions[] = {"Linear", "Exp", "Exp2"};
    std::string coordinate = optionName(std::get<1>(named.param));
    coordinate.erase(std::remove(coordinate.begin(), coordinate.end(), '-'), coordinate.end());
    return std::get<0>(named.param) + coordinate +
           functions[static_cast<int>(std::get<2>(named.param))] + std::get<3>(named.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Companion, ModelFrame,
    testing::Combine(
        testing::ValuesIn(drivers),
        testing::Values(ModelCoordinate::depth, ModelCoordinate::distance, ModelCoordinate::path,
                        ModelCoordinate::pathPerVertex, ModelCoordinate::falloff),
        testing::Values(ModelFunction::linear, ModelFunction::exp, ModelFunction::exp2),
        testing::ValuesIn(poses)),
    nameOfModelFrame);

// Canaries: models that are wrong by a few levels, tried through the same comparison on the frames
// of right ones. Each is wrong by at most canaryLevels at any pixel, so that a tolerance grown to
// that lets it pass, and by more than twice the tolerance at many, so that the frame tests'
// tolerance tells it from the right model wherever a driver rounds.
struct Canary {
    const char *name;
    FogModel model; // the model the frame is drawn with
    const char *pose;
    FogModel wrong;
    Rgb floor = fixtureFloor, wall = fixtureWall; // the pictures the wrong model takes
};

void PrintTo(const Canary &canary, std::ostream *out)
{
    *out << canary.name;
}

constexpr int canaryLevels = 8;

FogModel withStart(FogModel model, double start)
{
    model.start = start;
    return model;
}

FogModel withDensity(FogModel model, double density)
{
    model.density = density;
    return model;
}

FogModel withColour(FogModel model, Rgb colour)
{
    model.colour = colour;
    return model;
}

Rgb greener(Rgb colour)
{
    return {colour.r, static_cast<unsigned char>(colour.g + canaryLevels), colour.b};
}

const Canary canaries[] = {
    // Linear fog from 1 where it starts at 2: at most 1/29 of the texel apart.
    {"LinearFogStartingAUnitEarly", modelOf(ModelCoordinate::depth, ModelFunction::linear),
     "EyeInThePit", withStart(modelOf(ModelCoordinate::depth, ModelFunction::linear), 1)},
    // A tenth more density: at most a tenth of 1/e of the texel apart.
    {"ExpFogATenthDenser", modelOf(ModelCoordinate::depth, ModelFunction::exp), "ProgramsCamera",
     withDensity(modelOf(ModelCoordinate::depth, ModelFunction::exp), 0.088)},
    {"Exp2FogEightHundredthsDenser", modelOf(ModelCoordinate::depth, ModelFunction::exp2),
     "EyeInThePit", withDensity(modelOf(ModelCoordinate::depth, ModelFunction::exp2), 0.054)},
    // The fog and both pictures canaryLevels greener: every surface that canaryLevels greener.
    {"FogAndPicturesAShadeGreener", modelOf(ModelCoordinate::falloff, ModelFunction::exp2),
     "BehindTheWall",
     withColour(modelOf(ModelCoordinate::falloff, ModelFunction::exp2), greener(fogColour)),
     greener(fixtureFloor), greener(fixtureWall)},
};

// The canary is what it says, by the ray cast alone: never more than canaryLevels from the right
// model, and more than twice the frame tests' tolerance from it at a thousand pixels or more.
TEST(ModelCanary, IsWrongByAFewLevelsAsTheRayCastGivesIt)
{
    for (const Canary &canary : canaries) {
        const CameraPose pose = poseNamed(canary.pose);
        int largest = 0;
        size_t wellApart = 0;
        for (int row = 0; row < windowSide; ++row) {
            for (int column = 0; column < windowSide; ++column) {
                const ExpectedPixel right = expectedPixel(pose, canary.model, {column, row},
                                                          fixtureFloor, fixtureWall),
                                    wrong = expectedPixel(pose, canary.wrong, {column, row},
                                                          canary.floor, canary.wall);
                if (!right.told)
                    continue;
                const int apart = std::max({std::abs(right.colour.r - wrong.colour.r),
                                            std::abs(right.colour.g - wrong.colour.g),
                                            std::abs(right.colour.b - wrong.colour.b)});
                largest = std::max(largest, apart);
                wellApart += apart > 2 * frameTolerance;
            }
        }
        EXPECT_LE(largest, canaryLevels) << canary.name;
        EXPECT_GE(wellApart, 1000u) << canary.name;
    }
}

class ModelCanaryFrame : public testing::TestWithParam<std::tuple<std::string, Canary>> {};

// The frame of the right model shows it and not the canary: a tolerance widened until the
// comparison lets the canary pass would let through a model that is wrong by as much.
TEST_P(ModelCanaryFrame, ShowsTheRightModelAndNotTheCanary)
{
    const auto &[driver, canary] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const CameraPose pose = poseNamed(canary.pose);
    const Capture frame = frameOf(companionWith(optionsOf(canary.model, pose)), environment);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(showsTheModel(frame, pose, canary.model));
    EXPECT_FALSE(showsTheModel(frame, pose, canary.wrong, canary.floor, canary.wall));
}

INSTANTIATE_TEST_SUITE_P(Companion, ModelCanaryFrame,
                         testing::Combine(testing::ValuesIn(drivers), testing::ValuesIn(canaries)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// The poses show what they are there for, as the ray cast gives each pixel: rays that run level,
// and surfaces that hide others painted after them.
struct PoseShows {
    size_t level = 0;  // told pixels whose ray rises or falls by less than the rise given
    size_t hiding = 0; // told pixels where the nearest surface is not the one painted last
    size_t acrossTheEyesPlane = 0; // told pixels on a quad with a corner behind the eye
};

// Whether a corner of the quad that the hit lies on, a square of its surface's grid, lies behind
// the eye.
bool quadReachesBehindTheEye(const CameraPose &pose, const RayHit &hit)
{
    double s, t;
    texCoordsAt(*hit.surface, hit.point, s, t);
    const Point centre = pointAt(*hit.surface, hit.point, 1 - s, 1 - t);
    for (const TexCoord corner : cornerTexCoords)
        if (eyeDepthOf(pose, pointAt(*hit.surface, centre, corner.s, corner.t)) < 0)
            return true;
    return false;
}

PoseShows whatShows(const CameraPose &pose, double rise = 0)
{
    const FogModel model = modelOf(ModelCoordinate::falloff, ModelFunction::linear);
    const Point eye = eyeOf(pose);
    PoseShows shows;
    for (int row = 0; row < windowSide; ++row) {
        for (int column = 0; column < windowSide; ++column) {
            const double x = column + 0.5, y = windowSide - (row + 0.5);
            const RayHit hit = hitAt(pose, x, y);
            if (!hit.surface ||
                !expectedPixel(pose, model, {column, row}, fixtureFloor, fixtureWall).told)
                continue;
            shows.level += std::fabs(hit.point.y - eye.y) < rise;
            shows.hiding +=
                hitAt(pose, x, y, openingWindow, Shown::paintedLast).surface != hit.surface;
            shows.acrossTheEyesPlane += quadReachesBehindTheEye(pose, hit);
        }
    }
    return shows;
}

// The eye at ground height sees the ground edge on; the rays that meet the wall and the pit's
// back within a few rows of the window's middle rise or fall by less than 0.2 over 30 units.
TEST(ModelPose, EyeAtGroundHeightStandsExactlyThereAndSeesNearlyLevelRays)
{
    const CameraPose pose = poseNamed("EyeAtGroundHeight");
    EXPECT_EQ(eyeOf(pose).y, 0);
    EXPECT_GT(whatShows(pose, 0.2).level, size_t(2 * windowSide));
}

// One row of rays runs level, to well within a millionth of a unit, where (1 - e^(-B D)) / (B D)
// worked out as it stands in floats is nothing but rounding; the row meets the wall or the pit's
// back, not an edge.
TEST(ModelPose, LevelRowsShowARowOfToldPixelsWhoseRaysRunLevel)
{
    for (const char *name : {"LevelRowOnTheWall", "LevelRowInThePit"}) {
        const CameraPose pose = poseNamed(name);
        const Point eye = eyeOf(pose);
        EXPECT_GT(whatShows(pose, 1e-6).level, size_t(windowSide / 2)) << name;
        const RayHit middle = hitAt(pose, windowSide / 2, windowSide - (levelRow + 0.5));
        ASSERT_TRUE(middle.surface) << name;
        EXPECT_NEAR(middle.point.y, eye.y, 1e-6) << name;
    }
    EXPECT_LT(eyeOf(poseNamed("LevelRowInThePit")).y, 0);
    EXPECT_GT(eyeOf(poseNamed("LevelRowOnTheWall")).y, 0);
}

// With the depth test on, the nearest surface shows; at these told pixels the surface painted
// last, which would show without it, is another.
TEST(ModelPose, BehindTheWallAndInThePitTheNearestSurfaceIsNotAlwaysTheOnePaintedLast)
{
    EXPECT_GT(whatShows(poseNamed("BehindTheWall")).hiding, size_t(windowSide * windowSide / 10));
    EXPECT_GT(whatShows(poseNamed("EyeInThePit")).hiding, size_t(windowSide * windowSide / 20));
    EXPECT_GT(whatShows(poseNamed("LevelRowInThePit")).hiding, 1000u);
    EXPECT_EQ(whatShows(poseNamed("ProgramsCamera")).hiding, 0u);
}

// Standing over the ground's front quad right of the pit, looking down along the pit, the eye
// sees that quad and the pit's side beside it, each with two corners behind the eye, over much of
// the window: what shows of them is what the lens's near plane leaves, and a value the vertex
// shader works out at a corner behind the eye is interpolated into it.
TEST(ModelPose, QuadsAcrossTheEyesPlaneShowQuadsWithACornerBehindTheEye)
{
    const CameraPose pose = poseNamed("QuadsAcrossTheEyesPlane");
    EXPECT_GT(eyeOf(pose).y, 0);
    EXPECT_GT(whatShows(pose).acrossTheEyesPlane, size_t(windowSide * windowSide / 4));
    EXPECT_EQ(whatShows(poseNamed("ProgramsCamera")).acrossTheEyesPlane, 0u);
}

// Frames in another fog colour and with the pictures drawn white, held to the ray cast like the
// models' frames.
struct ColourCase {
    const char *name;
    FogModel model;
    const char *pose;
    const char *pictures; // --pictures, or null for the default
};

void PrintTo(const ColourCase &c, std::ostream *out)
{
    *out << c.name;
}

FogModel inColour(FogModel model, Rgb colour)
{
    model.colour = colour;
    return model;
}

const Rgb white = {255, 255, 255};

const ColourCase colourCases[] = {
    {"BlueFogFalloffExp",
     inColour(modelOf(ModelCoordinate::falloff, ModelFunction::exp), {51, 102, 204}),
     "ProgramsCamera", nullptr},
    {"YellowFogDepthLinear",
     inColour(modelOf(ModelCoordinate::depth, ModelFunction::linear), {204, 204, 51}),
     "EyeInThePit", nullptr},
    {"WhitePicturesFalloffLinear", modelOf(ModelCoordinate::falloff, ModelFunction::linear),
     "ProgramsCamera", "white"},
    {"WhitePicturesBlueFogPathExp2FromBehindTheWall",
     inColour(modelOf(ModelCoordinate::path, ModelFunction::exp2), {51, 102, 204}), "BehindTheWall",
     "white"},
    {"WhitePicturesDistanceExpInThePit", modelOf(ModelCoordinate::distance, ModelFunction::exp),
     "LevelRowInThePit", "white"},
    {"ShippedPicturesAreThePictureFiles", modelOf(ModelCoordinate::falloff, ModelFunction::exp2),
     "EyeInThePit", "shipped"},
};

class ModelFrameColours : public testing::TestWithParam<std::tuple<std::string, ColourCase>> {};

TEST_P(ModelFrameColours, ShowsEachPixelAsTheRayCastGivesIt)
{
    const auto &[driver, c] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const CameraPose pose = poseNamed(c.pose);
    std::vector<std::string> options = optionsOf(c.model, pose);
    if (c.pictures)
        options.push_back(std::string("--pictures=") + c.pictures);
    const Capture frame = frameOf(companionWith(options), environment);
    ASSERT_FALSE(HasFailure());
    // White pictures are white whatever the files hold; the files hold the flat pictures.
    const bool whitePictures = c.pictures && std::string(c.pictures) == "white";
    EXPECT_TRUE(showsTheModel(frame, pose, c.model, whitePictures ? white : fixtureFloor,
                              whitePictures ? white : fixtureWall));
}

INSTANTIATE_TEST_SUITE_P(Companion, ModelFrameColours,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::ValuesIn(colourCases)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// The invariants, on each driver.
class ModelInvariant : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override
    {
        environment = choosingDriver(GetParam());
        ASSERT_FALSE(HasFailure());
    }

    Capture companionFrame(const std::vector<std::string> &arguments, bool blankAllowed = false)
    {
        return frameOf(companionWith(arguments), environment, blankAllowed);
    }

    std::vector<std::string> environment;
};

// Looking straight down, the ray to the floor's point right below the eye is vertical and its
// path below ground is the depth; elsewhere it leans at angle a from the vertical and its path
// is depth / cos a, where cos a is worked out from the pixel alone.
TEST_P(ModelInvariant, StraightDownPathIsDepthBelowTheEyeAndDepthOverCosineElsewhere)
{
    const CameraPose down = poses[1].pose;
    std::vector<std::string> camera = optionsOf(down);
    const std::vector<std::string> range = {"--start=0", "--end=30"};
    std::vector<std::string> depthOptions = camera, pathOptions = camera;
    depthOptions.insert(depthOptions.end(), range.begin(), range.end());
    pathOptions.insert(pathOptions.end(), range.begin(), range.end());
    pathOptions.push_back("--coordinate=path");
    const Capture depth = companionFrame(depthOptions), path = companionFrame(pathOptions);
    ASSERT_FALSE(HasFailure());

    // The window's middle looks straight down, onto the floor 10 below ground.
    const int middle = windowSide / 2;
    EXPECT_EQ(depth.at(middle, middle), path.at(middle, middle));
    const Rgb atTheFloorsDepth = blendedBy(fixtureFloor, (30 - 10) / 30.0);
    EXPECT_TRUE(near(depth.at(middle, middle), atTheFloorsDepth, 1));

    const double focal = 1 / std::tan(lensFieldOfViewDegrees / 2 * std::acos(-1.0) / 180);
    FogModel linear;
    linear.start = 0;
    linear.end = 30;
    size_t checked = 0;
    for (int row = 0; row < windowSide; row += 7) {
        for (int column = 0; column < windowSide; column += 7) {
            const RayHit hit = hitAt(down, column + 0.5, windowSide - (row + 0.5));
            if (!hit.surface || hit.surface->picture != Picture::floor || !hit.surface->inPit ||
                !expectedPixel(down, linear, {column, row}, fixtureFloor, fixtureWall).told)
                continue;
            const double x = (2 * (column + 0.5) / windowSide - 1) / focal,
                         y = (2 * (windowSide - row - 0.5) / windowSide - 1) / focal;
            const double cosine = 1 / std::sqrt(1 + x * x + y * y);
            const Rgb expected = blendedBy(fixtureFloor, (30 - 10 / cosine) / 30);
            EXPECT_TRUE(near(path.at(column, row), expected, 1))
                << "(" << column << ", " << row << ") shows " << describe(path.at(column, row))
                << " where depth / cos a gives " << describe(expected);
            EXPECT_TRUE(near(depth.at(column, row), atTheFloorsDepth, 1));
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
}

// Linear fog that starts beyond every coordinate leaves every texel as it is: the same frame as
// exponential fog of density 0, whatever the coordinate and the camera.
TEST_P(ModelInvariant, FogEndingBeyondEveryCoordinateGivesTheUnfoggedFrame)
{
    for (const NamedPose &pose : {poses[0], poses[2]}) {
        std::vector<std::string> unfoggedOptions = optionsOf(pose.pose);
        unfoggedOptions.insert(unfoggedOptions.end(), {"--fog=exp", "--density=0"});
        const Capture unfogged = companionFrame(unfoggedOptions);
        ASSERT_FALSE(HasFailure());
        const Pixel floor = pixelShowing(pitFloorPoint);
        if (pose.name == poses[0].name) {
            EXPECT_EQ(unfogged.at(floor.column, floor.row), fixtureFloor);
        }
        for (const char *coordinate : {"depth", "distance", "path", "path-per-vertex", "falloff"}) {
            std::vector<std::string> options = optionsOf(pose.pose);
            options.insert(options.end(), {std::string("--coordinate=") + coordinate, "--start=999",
                                           "--end=1000"});
            if (std::string(coordinate) == "falloff")
                options.push_back("--falloff=0.1");
            const Capture frame = companionFrame(options);
            ASSERT_FALSE(HasFailure());
            EXPECT_TRUE(matchesPixelForPixel(frame, unfogged))
                << coordinate << " from " << pose.name;
        }
    }
}

// The split view's left half is the first coordinate's frame, its right half the second's,
// and between them a divider two pixels wide.
TEST_P(ModelInvariant, SplitHalvesAreTheTwoSingleFramesHalves)
{
    struct Pair {
        const char *left, *right;
        CameraPose pose;
        std::vector<std::string> options;
    };
    for (const Pair &pair : {Pair{"depth", "path", poses[0].pose, {}},
                             Pair{"distance", "path-per-vertex", poses[2].pose, {}},
                             Pair{"path", "falloff", poses[0].pose, {"--falloff=0.1"}}}) {
        std::vector<std::string> leftOptions = optionsOf(pair.pose);
        leftOptions.insert(leftOptions.end(), pair.options.begin(), pair.options.end());
        std::vector<std::string> rightOptions = leftOptions, splitOptions = leftOptions;
        leftOptions.push_back(std::string("--coordinate=") + pair.left);
        rightOptions.push_back(std::string("--coordinate=") + pair.right);
        splitOptions.insert(splitOptions.end(), {"--view=split", leftOptions.back(),
                                                 std::string("--against=") + pair.right});
        const Capture left = companionFrame(leftOptions), right = companionFrame(rightOptions),
                      split = companionFrame(splitOptions);
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(split.width, windowSide);
        size_t differing = 0;
        for (int row = 0; row < windowSide; ++row) {
            for (int column = 0; column < windowSide; ++column) {
                const Rgb shown = split.at(column, row);
                const int divider = windowSide / 2;
                if (column < divider - 1)
                    differing += !(shown == left.at(column, row));
                else if (column > divider)
                    differing += !(shown == right.at(column, row));
                else if (!(left.at(column, row) == Rgb{0, 0, 0}))
                    differing += !(shown == Rgb{255, 255, 255});
            }
        }
        EXPECT_EQ(differing, 0u) << pair.left << " against " << pair.right;
    }
}

// At an odd width the split view's middle falls inside a column: that one column is the divider,
// the columns left of it the first coordinate's and those right of it the second's, each pixel as
// the ray cast gives it at that size.
TEST_P(ModelInvariant, SplitAtAnOddWidthIsDividedByItsMiddleColumn)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(),
                          companionWith({"--view=split", "--coordinate=path", "--against=depth"})
                              .withEnvironment(environment));
    ASSERT_TRUE(program.windowAppeared());
    FinishedFrame first, resized;
    program.frameWhen([&](const Capture &c) { return first.take(c); });
    const WindowSize size = {windowSide + 1, windowSide};
    program.windowSystem.resize(program.window, size.width, size.height);
    const Capture frame = program.frameWhen([&](const Capture &c) {
        return c.width == size.width && c.height == size.height && resized.take(c);
    });
    ASSERT_FALSE(HasFailure());

    FogModel path, depth;
    path.coordinate = ModelCoordinate::path;
    const CameraPose pose;
    const int divider = size.width / 2;
    size_t told = 0, wrong = 0, dividerWhite = 0;
    std::string firstWrong;
    for (int row = 0; row < size.height; ++row) {
        for (int column = 0; column < size.width; ++column) {
            const FogModel &model = column < divider ? path : depth;
            ExpectedPixel expected =
                expectedPixel(pose, model, {column, row}, fixtureFloor, fixtureWall, size);
            if (!expected.told)
                continue;
            if (column == divider && !(expected.colour == Rgb{0, 0, 0}))
                expected.colour = {255, 255, 255};
            ++told;
            const Rgb shown = frame.at(column, row);
            dividerWhite += column == divider && shown == Rgb{255, 255, 255};
            if (!near(shown, expected.colour, frameTolerance) && wrong++ == 0)
                firstWrong = "(" + std::to_string(column) + ", " + std::to_string(row) +
                             ") shows " + describe(shown) + " where " + describe(expected.colour);
        }
    }
    EXPECT_GT(told, frame.pixels.size() * 9 / 10);
    EXPECT_EQ(wrong, 0u) << "of " << told << "; " << firstWrong;
    EXPECT_GT(dividerWhite, size_t(size.height / 2));
}

// The numbers the difference view prints, read from its line.
struct Difference {
    int largest = -1;
    double mean = -1;
};

Difference differenceSaid(const std::string &output)
{
    Difference said;
    const size_t at = output.find("largest difference");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at, "largest difference %d levels, mean %lf", &said.largest,
                    &said.mean);
    return said;
}

// The difference of a coordinate with itself is nothing; of two, in the frame's blue channel,
// the difference of their frames, pixel by pixel, in levels, and the line says its largest and
// mean.
TEST_P(ModelInvariant, DifferenceIsZeroAgainstItselfAndTheSingleFramesDifferenceOtherwise)
{
    {
        ScratchFolder folder;
        writeFlatTextures(folder, fixtureFloor, fixtureWall);
        ProgramWindow program(folder.path(), companionWith({"--view=difference",
                                                            "--coordinate=path", "--against=path"})
                                                 .withEnvironment(environment));
        ASSERT_TRUE(program.windowAppeared());
        const std::string output = program.process.outputAfterFirstLine();
        EXPECT_EQ(output, "path against path: largest difference 0 levels, mean 0.00 levels\n");
        // Fails the test unless the window comes to show black all over.
        program.frameWhen([](const Capture &frame) {
            return !frame.pixels.empty() &&
                   std::all_of(frame.pixels.begin(), frame.pixels.end(), [](Rgb pixel) {
                       return pixel == Rgb{0, 0, 0};
                   });
        });
    }

    const Capture depth = companionFrame({}), path = companionFrame({"--coordinate=path"});
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(
        folder.path(),
        companionWith({"--view=difference", "--against=path"}).withEnvironment(environment));
    ASSERT_TRUE(program.windowAppeared());
    const Difference said = differenceSaid(program.process.outputAfterFirstLine());
    FinishedFrame finished;
    const Capture difference =
        program.frameWhen([&](const Capture &c) { return finished.take(c); });
    ASSERT_FALSE(HasFailure());
    int largest = 0, wrong = 0;
    double sum = 0;
    for (size_t i = 0; i < difference.pixels.size(); ++i) {
        const Rgb a = depth.pixels[i], b = path.pixels[i], shown = difference.pixels[i];
        const int levels =
            std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        wrong += std::abs(shown.b - levels) > 1;
        // A difference of one level already shows.
        wrong += levels > 0 && shown.r < 32;
        largest = std::max<int>(largest, shown.b);
        sum += shown.b;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(largest, 50) << "the path is far longer than the depth down the back wall";
    EXPECT_EQ(said.largest, largest);
    EXPECT_NEAR(said.mean, sum / difference.pixels.size(), 0.006);
}

// The difference view's colour for a difference of levels, in levels: red and green
// min(1, (32 + 8 levels) / 255) of full for any difference, none for none; blue the levels.
Rgb differenceColour(int levels)
{
    const auto plain = static_cast<unsigned char>(levels > 0 ? std::min(255, 32 + 8 * levels) : 0);
    return {plain, plain, static_cast<unsigned char>(levels)};
}

// Each pixel of the difference view is the colour of the levels apart of the two coordinates'
// single frames, and its line names the coordinates in the order given and says the largest and
// mean of those levels over the window, the line whole.
TEST_P(ModelInvariant, DifferenceShowsTheSingleFramesLevelsApartAndSaysThemInItsLine)
{
    for (const auto &[coordinate, against] :
         {std::pair<std::string, std::string>{"depth", "path"}, {"path-per-vertex", "distance"}}) {
        SCOPED_TRACE(coordinate + " against " + against);
        // Fog to 30 leaves a gradient in every coordinate's frame.
        const Capture one = companionFrame({"--coordinate=" + coordinate, "--end=30"}),
                      other = companionFrame({"--coordinate=" + against, "--end=30"});
        ASSERT_FALSE(HasFailure());
        ScratchFolder folder;
        writeFlatTextures(folder, fixtureFloor, fixtureWall);
        ProgramWindow program(folder.path(),
                              companionWith({"--view=difference", "--coordinate=" + coordinate,
                                             "--against=" + against, "--end=30"})
                                  .withEnvironment(environment));
        ASSERT_TRUE(program.windowAppeared());
        const std::string line = program.process.outputAfterFirstLine();
        FinishedFrame finished;
        const Capture difference =
            program.frameWhen([&](const Capture &c) { return finished.take(c); });
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(difference.pixels.size(), one.pixels.size());

        int largest = 0;
        double sum = 0;
        size_t wrong = 0;
        std::string first;
        for (size_t i = 0; i < difference.pixels.size(); ++i) {
            const Rgb a = one.pixels[i], b = other.pixels[i];
            const int levels =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            largest = std::max(largest, levels);
            sum += levels;
            const Rgb expected = differenceColour(levels), shown = difference.pixels[i];
            if (!(shown == expected) && wrong++ == 0)
                first = "pixel " + std::to_string(i) + " shows " + describe(shown) + " for " +
                        std::to_string(levels) + " levels apart, where " + describe(expected);
        }
        EXPECT_EQ(wrong, 0u) << first;
        EXPECT_GT(largest, 20);
        char expected[160];
        std::snprintf(expected, sizeof expected,
                      "%s against %s: largest difference %d levels, mean %.2f levels\n",
                      coordinate.c_str(), against.c_str(), largest, sum / difference.pixels.size());
        EXPECT_EQ(line, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Companion, ModelInvariant, testing::ValuesIn(drivers));

// Mesa's own fixed-function fog beside the companion's: the fragment's depth as source with
// each function, and the exponential functions on the fog coordinates.
struct FixedFunctionCase {
    const char *name;
    std::vector<std::string> companion, fixedFunction;
};

void PrintTo(const FixedFunctionCase &c, std::ostream *out)
{
    *out << c.name;
}

const FixedFunctionCase fixedFunctionCases[] = {
    {"DistanceLinear",
     {"--coordinate=distance", "--start=20", "--end=45"},
     {"--source=depth", "--start=20", "--end=45"}},
    {"DistanceExp",
     {"--coordinate=distance", "--fog=exp", "--density=0.04"},
     {"--source=depth", "--fog=exp", "--density=0.04"}},
    {"DistanceExp2",
     {"--coordinate=distance", "--fog=exp2", "--density=0.03"},
     {"--source=depth", "--fog=exp2", "--density=0.03"}},
    {"DepthExp", {"--fog=exp", "--density=0.2"}, {"--fog=exp", "--density=0.2"}},
    {"DepthExp2", {"--fog=exp2", "--density=0.15"}, {"--fog=exp2", "--density=0.15"}},
};

class AsFixedFunctionFog
    : public testing::TestWithParam<std::tuple<std::string, FixedFunctionCase>> {};

TEST_P(AsFixedFunctionFog, TheCompanionsFrameIsMesasWithinOneLevel)
{
    const auto &[driver, c] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    const Capture companion = frameOf(companionWith(c.companion), environment);
    const Capture fixedFunction =
        frameOf(fixedFunctionFogProgram().withArguments(c.fixedFunction), environment);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(matchesWithin(companion, fixedFunction, 1));
}

INSTANTIATE_TEST_SUITE_P(Companion, AsFixedFunctionFog,
                         testing::Combine(testing::ValuesIn(drivers),
                                          testing::ValuesIn(fixedFunctionCases)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// After the frame that shows a key's change, the companion waits for the window system, using no
// processor time.
TEST(CompanionKeyChange, UsesNoProcessorTimeOnceTheChangeIsDrawn)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ProgramWindow program(folder.path(), companionWith({}));
    ASSERT_TRUE(program.windowAppeared());
    FinishedFrame first, second;
    const Capture before = program.frameWhen([&](const Capture &c) { return first.take(c); });
    // The split view, depth against depth, shows its divider.
    pressKey(program.window, 'v');
    const Capture after = program.frameWhen(
        [&](const Capture &c) { return second.take(c) && !(c.pixels == before.pixels); });
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(after.at(windowSide / 2, windowSide / 4), (Rgb{255, 255, 255}));

    // A measurement over a fixed time, as the program's own start-up test takes it: a companion
    // that redrew or polled all the while would use a good share of two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long ticks = program.process.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(program.process.cpuTicks() - ticks, 2)
        << "ticks of " << sysconf(_SC_CLK_TCK) << " per second";
    EXPECT_TRUE(program.process.running());
}

// Keys that change what the frame shows, each from options where the change shows.
struct KeyCase {
    const char *name;
    std::vector<std::string> options;
    char key;
};

void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.name;
}

const KeyCase keyCases[] = {
    // The fog function goes from linear to exponential, and the pit's fog with it.
    {"FogFunction", {}, 'f'},
    // The falloff coordinate's density falls off faster or slower with height; at a falloff of
    // 0.1 it takes values of about 10 to 45 from the program's camera.
    {"FalloffUp", {"--coordinate=falloff", "--falloff=0.1", "--end=60"}, 'h'},
    {"FalloffDown", {"--coordinate=falloff", "--falloff=0.1", "--end=60"}, 'H'},
    // The flat pictures give way to white ones.
    {"Pictures", {}, 'p'},
};

class CompanionKeyChanges : public testing::TestWithParam<KeyCase> {};

// A key pressed between two frames changes uniforms alone: the calls between the frames set
// uniforms and nothing else, and the one frame drawn after it makes the first frame's calls. Right
// after the first frame, once, the companion builds the program that takes every choice as a
// uniform and draws with it where nothing shows, from a viewport of no pixels until the viewport
// is put back: those calls belong to no key and are not counted between frames.
TEST_P(CompanionKeyChanges, SetOnlyUniformsBetweenFramesAndRedrawWithTheFirstFramesCalls)
{
    const KeyCase &key = GetParam();
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::string trace = folder.file("keys.trace");
    {
        // apitrace's wrapper keeps a copy of each string it hands the program and never frees it.
        ProgramWindow traced(folder.path(),
                             companionWith(key.options)
                                 .withEnvironment({asanOptionsWith("detect_leaks=0")})
                                 .withWrapper({"apitrace", "trace", "-o", trace}));
        ASSERT_TRUE(traced.windowAppeared());
        FinishedFrame first, second;
        const Capture before = traced.frameWhen([&](const Capture &c) { return first.take(c); });
        pressKey(traced.window, key.key);
        traced.frameWhen(
            [&](const Capture &c) { return second.take(c) && !(c.pixels == before.pixels); });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(endedNormallyWithStatusZero(traced.close()));
    }
    const std::vector<Call> calls =
        parseDump(commandOutput({"apitrace", "dump", "--color=never", trace}, {}, folder.path()));

    std::vector<std::vector<std::string>> frames;
    std::vector<std::string> between;
    bool inFrame = false, preparing = false;
    int viewports = 0;
    size_t framesAfterTheChange = 0;
    for (const Call &call : calls) {
        if (preparing) {
            preparing = !(call.name == "glViewport" && ++viewports == 2);
            continue;
        }
        if (call.name == "glClear") {
            inFrame = true;
            frames.emplace_back();
            framesAfterTheChange += !between.empty();
        }
        if (inFrame)
            frames.back().push_back(call.name);
        else if (!frames.empty() && call.name.rfind("glX", 0) != 0)
            between.push_back(call.name);
        if (call.name == "glFlush") {
            preparing = inFrame && frames.size() == 1;
            inFrame = false;
        }
    }
    ASSERT_GE(frames.size(), 2u);
    for (const std::vector<std::string> &frame : frames)
        EXPECT_EQ(frame, frames.front());
    EXPECT_FALSE(between.empty()) << "no call between the frames made the change";
    EXPECT_EQ(framesAfterTheChange, 1u) << "the key must redraw once";
    for (const std::string &name : between)
        EXPECT_EQ(name.rfind("glUniform", 0), 0u) << name << " between two frames";
}

INSTANTIATE_TEST_SUITE_P(Companion, CompanionKeyChanges, testing::ValuesIn(keyCases),
                         testing::PrintToStringParamName());

// What a frame shows, as the test knows it: the model, the camera, the pictures and the view.
struct Shown {
    FogModel model;
    CameraPose pose;
    bool whitePictures = false;
    bool split = false; // the model on the left and against on the right
    FogModel against;
};

std::vector<std::string> optionsOf(const Shown &shown)
{
    std::vector<std::string> options = optionsOf(shown.model, shown.pose);
    if (shown.whitePictures)
        options.push_back("--pictures=white");
    if (shown.split)
        options.insert(options.end(), {"--view=split", std::string("--against=") +
                                                           optionName(shown.against.coordinate)});
    return options;
}

Shown withModel(FogModel model)
{
    Shown shown;
    shown.model = model;
    return shown;
}

// A key pressed in the running companion, from what it shows first, and what it then shows as
// the test works it out: the key's step in single precision, as the settings hold it.
struct KeyFrame {
    const char *name;
    Shown first;
    char key;
    void (*change)(Shown &);
};

void PrintTo(const KeyFrame &c, std::ostream *out)
{
    *out << c.name;
}

FogModel pathModel()
{
    FogModel model;
    model.coordinate = ModelCoordinate::path;
    return model;
}

// The camera's keys with the path coordinate, whose frame depends on where the eye stands as well
// as on the placement; and the keys of the fog, the pictures, the coordinate and the view.
const KeyFrame keyFrames[] = {
    {"TiltUp", withModel(pathModel()), 't', [](Shown &s) { s.pose.tiltDegrees += 5; }},
    {"TiltDown", withModel(pathModel()), 'T', [](Shown &s) { s.pose.tiltDegrees -= 5; }},
    {"TurnUp", withModel(pathModel()), 'r', [](Shown &s) { s.pose.turnDegrees += 5; }},
    {"TurnDown", withModel(pathModel()), 'R', [](Shown &s) { s.pose.turnDegrees -= 5; }},
    {"ShiftXUp", withModel(pathModel()), 'x', [](Shown &s) { s.pose.shift.x += 1; }},
    {"ShiftXDown", withModel(pathModel()), 'X', [](Shown &s) { s.pose.shift.x -= 1; }},
    {"ShiftYUp", withModel(pathModel()), 'y', [](Shown &s) { s.pose.shift.y += 1; }},
    {"ShiftYDown", withModel(pathModel()), 'Y', [](Shown &s) { s.pose.shift.y -= 1; }},
    {"ShiftZUp", withModel(pathModel()), 'z', [](Shown &s) { s.pose.shift.z += 1; }},
    {"ShiftZDown", withModel(pathModel()), 'Z', [](Shown &s) { s.pose.shift.z -= 1; }},
    {"StartUp", withModel(FogModel()), 's', [](Shown &s) { s.model.start += 1; }},
    {"EndUp", withModel(FogModel()), 'e', [](Shown &s) { s.model.end += 1; }},
    {"DensityUp", withModel(modelOf(ModelCoordinate::depth, ModelFunction::exp)), 'd',
     [](Shown &s) { s.model.density = float(s.model.density) + 0.02f; }},
    {"FalloffUp", withModel(modelOf(ModelCoordinate::falloff, ModelFunction::exp)), 'h',
     [](Shown &s) { s.model.falloff = float(s.model.falloff) + 0.05f; }},
    {"Pictures", withModel(FogModel()), 'p', [](Shown &s) { s.whitePictures = true; }},
    {"Coordinate", withModel(modelOf(ModelCoordinate::depth, ModelFunction::linear)), 'c',
     [](Shown &s) { s.model.coordinate = ModelCoordinate::distance; }},
    {"FogFunction", withModel(FogModel()), 'f',
     [](Shown &s) { s.model.function = ModelFunction::exp; }},
    {"View", withModel(pathModel()), 'v', [](Shown &s) { s.split = true; }},
};

class CompanionKeyFrame : public testing::TestWithParam<std::tuple<std::string, KeyFrame>> {};

// The frame after a key is the frame of the options that give its change, started afresh, pixel
// for pixel, and each pixel is as the ray cast gives it for the settings the key leads to.
TEST_P(CompanionKeyFrame, IsTheFrameOfItsOptionsAndOfTheRayCast)
{
    const auto &[driver, c] = GetParam();
    const std::vector<std::string> environment = choosingDriver(driver);
    ASSERT_FALSE(HasFailure());
    Shown after = c.first;
    c.change(after);

    Capture pressed;
    {
        ScratchFolder folder;
        writeFlatTextures(folder, fixtureFloor, fixtureWall);
        ProgramWindow program(folder.path(),
                              companionWith(optionsOf(c.first)).withEnvironment(environment));
        ASSERT_TRUE(program.windowAppeared());
        FinishedFrame first, second;
        const Capture before = program.frameWhen([&](const Capture &f) { return first.take(f); });
        pressKey(program.window, c.key);
        pressed = program.frameWhen(
            [&](const Capture &f) { return second.take(f) && !(f.pixels == before.pixels); });
        ASSERT_FALSE(HasFailure());
    }
    // Started once the first has closed, so that the window found is its own.
    const Capture fresh = frameOf(companionWith(optionsOf(after)), environment);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(matchesPixelForPixel(pressed, fresh)) << testing::PrintToString(optionsOf(after));
    const Rgb floor = after.whitePictures ? white : fixtureFloor,
              wall = after.whitePictures ? white : fixtureWall;
    EXPECT_TRUE(showsTheModel(pressed, after.pose, after.model, floor, wall,
                              after.split ? &after.against : nullptr));
}

INSTANTIATE_TEST_SUITE_P(Companion, CompanionKeyFrame,
                         testing::Combine(testing::ValuesIn(drivers), testing::ValuesIn(keyFrames)),
                         [](const auto &named) {
                             return std::get<0>(named.param) + std::get<1>(named.param).name;
                         });

// A learner can copy each shader file as it stands: on the desktop the driver compiles the files
// themselves, version line and all: the general program, which the companion builds after its
// first frame, from fog.frag as it stands, and the first frame's from fog.frag with #define lines
// for its settings after the version line, and nothing else. Mesa writes each shader it
// compiles to MESA_SHADER_DUMP_PATH, named by its stage.
TEST(CompanionShaders, AreCompiledOnTheDesktopAsTheirFilesStand)
{
    ScratchFolder folder;
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    const std::string dumped = folder.file("dumped");
    std::filesystem::create_directory(dumped);
    std::vector<std::string> vertex, fragment;
    {
        ProgramWindow program(
            folder.path(), companionWith({}).withEnvironment({"MESA_SHADER_DUMP_PATH=" + dumped}));
        ASSERT_TRUE(program.windowAppeared());
        FinishedFrame finished;
        program.frameWhen([&](const Capture &c) { return finished.take(c); });
        // The general program comes once the first frame is drawn.
        for (int tries = 0; tries < 500 && fragment.size() < 2; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            vertex.clear();
            fragment.clear();
            for (const auto &entry : std::filesystem::directory_iterator(dumped)) {
                const std::string stage = entry.path().filename().string().substr(0, 3);
                (stage == "VS_" ? vertex : fragment).push_back(fileContents(entry.path().string()));
            }
        }
    }
    const std::string vertexFile = fileContents(SHADER_SOURCES "/fog.vert"),
                      fragmentFile = fileContents(SHADER_SOURCES "/fog.frag");
    ASSERT_EQ(fragmentFile.rfind("#version 330 core\n", 0), 0u);
    ASSERT_FALSE(vertex.empty());
    for (const std::string &source : vertex)
        EXPECT_EQ(source, vertexFile);
    ASSERT_EQ(fragment.size(), 2u) << "the first frame's variant and the general program";
    EXPECT_EQ(std::count(fragment.begin(), fragment.end(), fragmentFile), 1);
    const size_t versionEnd = fragmentFile.find('\n') + 1;
    for (const std::string &source : fragment) {
        if (source == fragmentFile)
            continue;
        // The version line, then #define lines alone, then the rest of the file.
        ASSERT_EQ(source.substr(0, versionEnd), fragmentFile.substr(0, versionEnd));
        size_t at = versionEnd;
        while (source.compare(at, 8, "#define ") == 0)
            at = source.find('\n', at) + 1;
        EXPECT_GT(at, versionEnd) << "no #define line in the variant";
        EXPECT_EQ(source.substr(at), fragmentFile.substr(versionEnd));
    }
}

} // namespace
