// Bad texture files given to the real executable in place of floor.bmp: each is read without a
// fault, the window opens, nothing is printed, and the ground shows the texels the loader's
// rules give. In the sanitizer build any memory error, undefined behaviour or leak would appear
// on standard error and end the program with a failing status.

#include "texture/textureFile.h"

#include "tests/program/programTest.h"
#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/scenePoints.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace expected;

namespace {

namespace fs = std::filesystem;

// A picture of one colour: in the file, blue 50, green 100, red 200 for every texel.
const Rgb paint = {200, 100, 50};

std::vector<unsigned char> paintedPicture()
{
    return makeBitmap([](int, int) { return paint; });
}

struct HostileFile {
    const char *name;
    std::function<void(const fs::path &file)> make;
    Rgb texels; // what every texel of the floor texture holds, as far as the frame can tell
};

void PrintTo(const HostileFile &file, std::ostream *out)
{
    *out << file.name;
}

// A file that ends inside its header leaves every texel as the holding triple starts, zeros.
// One that ends inside a texel repeats the bytes read so far, 0xFF where the end was met, and
// the previous texel's bytes after that. Failing reads give 0xFF.
const HostileFile hostileFiles[] = {
    {"EmptyFile", [](const fs::path &f) { writePicture(f, {}); }, {0, 0, 0}},
    {"OneByte", [](const fs::path &f) { writePicture(f, {0x42}); }, {0, 0, 0}},
    {"HeaderCutShort",
     [](const fs::path &f) { writePicture(f, std::vector<unsigned char>(30, 0x55)); },
     {0, 0, 0}},
    {"HeaderAndPartOfTheFirstTexel",
     [](const fs::path &f) {
         std::vector<unsigned char> content(textureHeaderBytes, 0x55);
         content.push_back(0x40); // blue
         content.push_back(0x80); // green, and then the file ends
         writePicture(f, content);
     },
     {0xFF, 0x80, 0x40}},
    {"TexelDataCutShort",
     [](const fs::path &f) {
         // Four whole texels and the blue of a fifth; the rest, almost all, repeat that.
         std::vector<unsigned char> content = paintedPicture();
         content.resize(textureHeaderBytes + textureTexelBytes * 4 + 1);
         writePicture(f, content);
     },
     {paint.r, 0xFF, paint.b}},
    {"MuchLongerThanTheLayout",
     [](const fs::path &f) {
         std::vector<unsigned char> content = paintedPicture();
         content.resize(content.size() + 4 * 1024 * 1024, 0xEE);
         writePicture(f, content);
     },
     paint},
    {"DirectoryInItsPlace", [](const fs::path &f) { fs::create_directory(f); }, {255, 255, 255}},
    {"LinkToAnEndlessDevice",
     [](const fs::path &f) { fs::create_symlink("/dev/zero", f); },
     {0, 0, 0}},
};

class HostileFloorFile : public ProgramTest, public testing::WithParamInterface<HostileFile> {};

TEST_P(HostileFloorFile, IsReadSilentlyAndTheGroundShowsWhatTheLoaderMadeOfIt)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    fs::remove(folder.file("floor.bmp"));
    GetParam().make(folder.file("floor.bmp"));

    ASSERT_NO_FATAL_FAILURE(start());
    frame = program->foggedFrame();
    for (const ScenePoint &probed : probedPoints)
        EXPECT_TRUE(showsItsSurfaceFogged(frame, probed.point, GetParam().texels, fixtureWall))
            << probed.place;

    EXPECT_TRUE(endedNormallyWithStatusZero(program->close()));
    EXPECT_EQ(program->process.outputSoFar(), "");
    EXPECT_EQ(program->process.errorOutputSoFar(), "");
}

INSTANTIATE_TEST_SUITE_P(Program, HostileFloorFile, testing::ValuesIn(hostileFiles),
                         testing::PrintToStringParamName());

#if defined(__SANITIZE_ADDRESS__)
// The checks above can only catch a report if the program carries the sanitizers and its standard
// error reaches the test. AddressSanitizer, asked for its help, answers there. Code checked for
// undefined behaviour calls the sanitizer's handlers, and the ones that stop the program.
using SanitizerBuild = ProgramTest;

TEST_F(SanitizerBuild, ProgramCarriesBothSanitizersAndItsReportsReachTheTest)
{
    writeFlatTextures(folder, fixtureFloor, fixtureWall);
    ASSERT_NO_FATAL_FAILURE(start(ProgramOptions().withEnvironment({asanOptionsWith("help=1")})));
    EXPECT_NE(program->process.errorOutputSoFar().find("Available flags for AddressSanitizer"),
              std::string::npos);

    const std::string imports = commandOutput({"nm", "--dynamic", "--undefined-only", FOG_PROGRAM});
    EXPECT_NE(imports.find("__ubsan_handle_out_of_bounds_abort"), std::string::npos) << imports;
}
#endif

} // namespace
