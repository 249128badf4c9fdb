// The shader companion's command line, read without a window: a table of good command lines and
// the settings each gives, a table of bad ones and the one line that names what is wrong; and the
// companion itself, this build's or under Wine the Windows builds', which refuses a bad one with
// status 2 and gives its usage for --help.

#include "shaders/companionOptions.h"

#include "tests/program/programWindow.h"
#include "tests/support/childProcess.h"
#include "tests/support/virtualDisplay.h"

#include <gtest/gtest.h>

namespace {

// Runs the option parser, its key handler and the built companion against fixed expectations. Two
// tables drive the parser tests: a row of GoodLine carries the complete settings its arguments
// must give, and a row of BadLine carries fragments its refusal must contain. Each row becomes a
// separately named test through its own PrintTo. The help and key tests call the functions
// directly with settings they own, so no state passes between tests. The last two start the
// companion as a child process and check its exit status and which stream it wrote to.
struct GoodLine {
    const char *name;
    std::vector<std::string> arguments;
    // Holds every setting, not just those the arguments name, so an option that also disturbs an
    // unrelated setting fails its row.
    FogSettings expected;
};

// GoogleTest finds this overload by argument type, and PrintToStringParamName turns its output
// into the test's name. A row's name must therefore be unique in its table and made of letters and
// digits, without spaces or hyphens.
void PrintTo(const GoodLine &line, std::ostream *out)
{
    *out << line.name;
}

// Begins from the defaults and applies one change, so a row spells out only what differs from
// them. The parameter is a plain function pointer, which a lambda converts to only while it
// captures nothing.
FogSettings with(void (*change)(FogSettings &))
{
    FogSettings settings;
    change(settings);
    return settings;
}

const GoodLine goodLines[] = {
    {"Nothing", {}, FogSettings()},
    {"Path", {"--coordinate=path"}, with([](FogSettings &s) {
         s.coordinate = FogCoordinate::path;
     })},
    {"PathPerVertexAgainstDistanceSplit",
     {"--view=split", "--coordinate=path-per-vertex", "--against=distance"},
     with([](FogSettings &s) {
         s.view = FogView::split;
         s.coordinate = FogCoordinate::pathPerVertex;
         s.against = FogCoordinate::distance;
     })},
    {"Difference", {"--view=difference"}, with([](FogSettings &s) {
         s.view = FogView::difference;
     })},
    {"ExpWithDensity", {"--fog=exp", "--density=0.05"}, with([](FogSettings &s) {
         s.function = FogFunction::exp;
         s.density = 0.05f;
     })},
    {"Exp2WithNoDensity", {"--fog=exp2", "--density=0"}, with([](FogSettings &s) {
         s.function = FogFunction::exp2;
         s.density = 0;
     })},
    {"LinearRange", {"--fog=linear", "--start=-2.5", "--end=1e2"}, with([](FogSettings &s) {
         s.start = -2.5f;
         s.end = 100;
     })},
    {"Camera", {"--tilt=90", "--turn=-30", "--shift=1,-2.5,-40"}, with([](FogSettings &s) {
         s.tiltDegrees = 90;
         s.turnDegrees = -30;
         s.shift[0] = 1;
         s.shift[1] = -2.5f;
         s.shift[2] = -40;
     })},
    {"FalloffFogColourAndWhitePictures",
     {"--coordinate=falloff", "--falloff=0", "--fog-color=0,0.5,1", "--pictures=white"},
     with([](FogSettings &s) {
         s.coordinate = FogCoordinate::falloff;
         s.falloff = 0;
         s.fogColor[0] = 0;
         s.fogColor[1] = 0.5f;
         s.fogColor[2] = 1;
         s.pictures = FogPictures::white;
     })},
    // strtof's rule: spaces before the number, and hexadecimal numbers, are taken.
    {"LeadingSpaceAndHexadecimal", {"--tilt= 5", "--turn=0x10"}, with([](FogSettings &s) {
         s.tiltDegrees = 5;
         s.turnDegrees = 16;
     })},
    {"LaterOptionWins", {"--coordinate=path", "--coordinate=distance"}, with([](FogSettings &s) {
         s.coordinate = FogCoordinate::distance;
     })},
};

class GoodCommandLine : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodCommandLine, GivesItsSettings)
{
    FogSettings settings;
    std::string message = "untouched";
    ASSERT_EQ(parseCompanionOptions(GetParam().arguments, settings, message), Parsed::run)
        << message;
    const FogSettings &expected = GetParam().expected;
    EXPECT_EQ(settings.coordinate, expected.coordinate);
    EXPECT_EQ(settings.against, expected.against);
    EXPECT_EQ(settings.function, expected.function);
    EXPECT_EQ(settings.view, expected.view);
    EXPECT_FLOAT_EQ(settings.start, expected.start);
    EXPECT_FLOAT_EQ(settings.end, expected.end);
    EXPECT_FLOAT_EQ(settings.density, expected.density);
    EXPECT_FLOAT_EQ(settings.falloff, expected.falloff);
    EXPECT_EQ(settings.pictures, expected.pictures);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(settings.fogColor[i], expected.fogColor[i]) << "fog colour " << i;
    EXPECT_FLOAT_EQ(settings.tiltDegrees, expected.tiltDegrees);
    EXPECT_FLOAT_EQ(settings.turnDegrees, expected.turnDegrees);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(settings.shift[i], expected.shift[i]) << "shift " << i;
}

INSTANTIATE_TEST_SUITE_P(Companion, GoodCommandLine, testing::ValuesIn(goodLines),
                         testing::PrintToStringParamName());

// The defaults are the fixed-function program's fog and camera.
TEST(CompanionDefaults, AreTheFixedFunctionProgramsFogAndCamera)
{
    const FogSettings settings;
    EXPECT_EQ(settings.coordinate, FogCoordinate::depth);
    EXPECT_EQ(settings.function, FogFunction::linear);
    EXPECT_EQ(settings.view, FogView::single);
    EXPECT_EQ(settings.start, fogStart);
    EXPECT_EQ(settings.end, fogEnd);
    EXPECT_EQ(settings.tiltDegrees, cameraTiltDegrees);
    EXPECT_EQ(settings.turnDegrees, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(settings.shift[i], cameraShift[i]);
}

struct BadLine {
    const char *name;
    std::vector<std::string> arguments;
    // Each entry is looked for on its own, so their order and the words between them are free.
    std::vector<std::string> said; // what the one line must contain
};

void PrintTo(const BadLine &line, std::ostream *out)
{
    *out << line.name;
}

const BadLine badLines[] = {
    {"UnknownOption", {"--colour=red"}, {"unknown option --colour=red", "--coordinate="}},
    {"NotAnOption", {"nonsense"}, {"unknown option nonsense"}},
    {"UnknownCoordinate",
     {"--coordinate=height"},
     {"--coordinate=height", "depth, distance, path, path-per-vertex or falloff"}},
    {"CoordinateWithoutValue", {"--coordinate"}, {"--coordinate", "path-per-vertex"}},
    {"UnknownAgainst", {"--against=fog"}, {"--against=fog", "depth, distance"}},
    {"UnknownFunction", {"--fog=exp3"}, {"--fog=exp3", "linear, exp or exp2"}},
    {"UnknownView", {"--view=both"}, {"--view=both", "single, split or difference"}},
    {"StartNotANumber", {"--start=near"}, {"--start=near", "a number"}},
    {"EndHalfANumber", {"--end=10x"}, {"--end=10x", "a number"}},
    {"EndEmpty", {"--end="}, {"--end=", "a number"}},
    {"EndInfinite", {"--end=inf"}, {"--end=inf", "a number"}},
    {"NegativeDensity", {"--density=-1"}, {"--density=-1", "0 or more"}},
    {"TiltNotANumber", {"--tilt=up"}, {"--tilt=up", "a number"}},
    {"ShiftOfTwo", {"--shift=1,2"}, {"--shift=1,2", "X,Y,Z"}},
    {"ShiftOfFour", {"--shift=1,2,3,4"}, {"--shift=1,2,3,4", "X,Y,Z"}},
    {"StartAtEnd", {"--start=5", "--end=5"}, {"--start=", "--end=", "apart"}},
    {"BadAfterGood", {"--coordinate=path", "--turn=left"}, {"--turn=left"}},
    {"TrailingSpace", {"--tilt=5 "}, {"--tilt=5 ", "a number"}},
    {"Subnormal", {"--density=1e-40"}, {"--density=1e-40", "a number"}},
    {"BeyondAFloat", {"--end=1e39"}, {"--end=1e39", "a number"}},
    // Named as given, though the two are one float.
    {"TwoNumbersOfOneFloat",
     {"--start=16777216", "--end=16777217"},
     {"--start=16777216 and --end=16777217 are both 16777216"}},
    {"StartAtTheDefaultEnd", {"--start=10"}, {"--start=10 and --end=10 (the default)"}},
    // A terminal's escape sequence is shown, not sent.
    {"EscapeSequence", {"--tilt=\x1b[2J"}, {"--tilt=\\x1b[2J"}},
    {"NegativeFalloff", {"--falloff=-0.1"}, {"--falloff=-0.1", "a number, 0 or more"}},
    {"FogColourAboveOne", {"--fog-color=1,1.5,0"}, {"--fog-color=1,1.5,0", "each from 0 to 1"}},
    {"FogColourOfTwo", {"--fog-color=1,0"}, {"--fog-color=1,0", "R,G,B"}},
    {"UnknownPictures", {"--pictures=grey"}, {"--pictures=grey", "shipped or white"}},
    {"RangeTooWide", {"--start=-3e38", "--end=3e38"}, {"--start=", "--end=", "too far apart"}},
};

class BadCommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsRefusedInOneLineThatNamesItAndWhatIsAccepted)
{
    FogSettings settings;
    std::string message;
    ASSERT_EQ(parseCompanionOptions(GetParam().arguments, settings, message), Parsed::refused);
    // The message carries no line break, not even at its end; the line end appears only in what
    // the program prints.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(message.rfind("volumetric-fog-shaders: ", 0), 0u) << message;
    for (const std::string &part : GetParam().said)
        EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks " << part;
}

INSTANTIATE_TEST_SUITE_P(Companion, BadCommandLine, testing::ValuesIn(badLines),
                         testing::PrintToStringParamName());

// A value of any bytes is said in a line of printable text of a sensible length.
TEST(BadCommandLines, AreSaidInPrintableTextCutToASensibleLength)
{
    std::string hostile = "--coordinate=";
    for (int c = 1; c < 256; ++c)
        hostile += static_cast<char>(c);
    hostile += std::string(2000, 'x');
    FogSettings settings;
    std::string message;
    ASSERT_EQ(parseCompanionOptions({hostile}, settings, message), Parsed::refused);
    EXPECT_LT(message.size(), 300u) << message;
    for (const char c : message)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(static_cast<unsigned char>(c));
    EXPECT_NE(message.find("--coordinate=\\x01\\x02"), std::string::npos) << message;
    EXPECT_NE(message.find("(2268 bytes)"), std::string::npos) << message;
}

// The toolkit's options are left to it; the rest are the companion's, read before a display.
TEST(CompanionArguments, LeaveTheToolkitsOptionsToIt)
{
    const char *given[] = {"volumetric-fog-shaders", "-display", ":1", "--tilt=5", "-sync",
                           "-geometry", "300x300+0+0", "--view=split", "-iconic"};
    std::vector<char *> argv;
    for (const char *argument : given)
        argv.push_back(const_cast<char *>(argument));
    EXPECT_EQ(companionArguments(static_cast<int>(argv.size()), argv.data()),
              (std::vector<std::string>{"--tilt=5", "--view=split"}));
}

TEST(CompanionHelp, ListsEveryOptionAndTheKeys)
{
    FogSettings settings;
    std::string message;
    ASSERT_EQ(parseCompanionOptions({"--coordinate=path", "--help"}, settings, message),
              Parsed::help);
    for (const char *option : {"--coordinate=", "--fog=", "--start=", "--end=", "--density=",
                               "--falloff=", "--fog-color=", "--pictures=", "--view=", "--against=",
                               "--tilt=", "--turn=", "--shift=", "--help"})
        EXPECT_NE(message.find(option), std::string::npos) << option;
    EXPECT_NE(message.find(keysLine()), std::string::npos);
}

// Every key the line names changes something, and '0' brings back what the options set.
TEST(CompanionKeys, EachChangesTheSettingsAndZeroGoesBackToTheStart)
{
    FogSettings start;
    start.coordinate = FogCoordinate::path;
    for (const char key : std::string("cafvtTrRxXyYzZsSeEdDhHp")) {
        FogSettings settings = start;
        EXPECT_TRUE(applyKey(key, settings, start)) << key;
        FogSettings again = settings;
        EXPECT_TRUE(applyKey('0', again, start));
        EXPECT_EQ(again.coordinate, FogCoordinate::path) << key;
        EXPECT_EQ(again.tiltDegrees, start.tiltDegrees) << key;
        EXPECT_EQ(again.shift[2], start.shift[2]) << key;
    }
    FogSettings settings = start;
    EXPECT_FALSE(applyKey('q', settings, start));

    // The coordinate goes round all five, in the shader's order.
    for (const FogCoordinate next :
         {FogCoordinate::pathPerVertex, FogCoordinate::falloff, FogCoordinate::depth,
          FogCoordinate::distance, FogCoordinate::path}) {
        applyKey('c', settings, start);
        EXPECT_EQ(settings.coordinate, next);
    }
    applyKey('Z', settings, start);
    EXPECT_EQ(settings.shift[2], start.shift[2] - 1);
}

// The companion under test, this build's or the Windows build's, with these arguments.
std::vector<std::string> companionWith(const std::string &argument)
{
    // The command can be more than one word, with the program last, so the argument is appended
    // after it.
    std::vector<std::string> command = companionCommand();
    command.push_back(argument);
    return command;
}

TEST(CompanionCommandLine, ABadOptionEndsItWithStatusTwoAndOneLine)
{
    virtualDisplay();
    ScratchFolder folder;
    ChildProcess program(companionWith("--fog=fast"), folder.path());
    // Waiting for the exit comes before reading the streams, so that what is compared is the
    // finished output.
    EXPECT_TRUE(endedNormallyWithStatus(program.waitForExit(), 2));
    const std::string said = program.errorOutputSoFar();
    const std::string line =
        "volumetric-fog-shaders: bad value in --fog=fast: --fog= takes linear, "
        "exp or exp2" +
        lineEnd();
    // Under Wine the toolkit also says that it cannot open DISPLAY as a Windows display device.
    if (programIsWindows())
        EXPECT_NE(said.find(line), std::string::npos) << said;
    else
        EXPECT_EQ(said, line);
    // A refusal goes to standard error alone, whereas the usage asked for with --help goes to
    // standard output.
    EXPECT_EQ(program.outputSoFar(), "");
}

// A bad option is refused with its line and status 2 before any display is asked for.
TEST(CompanionCommandLine, ABadOptionIsRefusedWithStatusTwoWithoutADisplay)
{
    virtualDisplay();
    ScratchFolder folder;
    ChildProcess program(companionWith("--tilt=10x"), folder.path(), {"DISPLAY="});
    EXPECT_TRUE(endedNormallyWithStatus(program.waitForExit(), 2));
    EXPECT_NE(program.errorOutputSoFar().find("volumetric-fog-shaders: bad value in --tilt=10x: "
                                              "--tilt= takes a number" +
                                              lineEnd()),
              std::string::npos)
        << program.errorOutputSoFar();
    EXPECT_EQ(program.errorOutputSoFar().find("display"), std::string::npos)
        << program.errorOutputSoFar();
}

// Without a display to open, as in a terminal with no X server.
TEST(CompanionCommandLine, HelpPrintsTheUsageAndEndsWithStatusZeroWithoutADisplay)
{
    virtualDisplay();
    ScratchFolder folder;
    // The help has to be answered before the toolkit tries to open a display; were the window set
    // up first, this run could not end with status 0 on Linux.
    ChildProcess program(companionWith("--help"), folder.path(), {"DISPLAY="});
    EXPECT_TRUE(endedNormallyWithStatusZero(program.waitForExit()));
    EXPECT_EQ(program.outputSoFar().rfind("Usage: volumetric-fog-shaders", 0), 0u)
        << program.outputSoFar();
}

} // namespace
