// The table of settings, row by row, without a window: each row's values written and read back,
// each key's exact change, --help with every row and its default; and the shaders held to it: the
// GLSL's named choices are the table's, in its order, and the function that both of the lesson's
// stages need is the same in both.

#include "shaders/settingsTable.h"
#include "shaders/companionOptions.h"

#include "tests/support/text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

std::string shaderFile(const std::string &name)
{
    const std::string text = fileContents(std::string(SHADER_SOURCES) + "/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// Whether two settings are the same in every member.
testing::AssertionResult sameSettings(const FogSettings &a, const FogSettings &b)
{
    for (int i = 0; i < settingCount; ++i) {
        const Setting &setting = settingsTable[i];
        if (valueOf(setting, a) != valueOf(setting, b))
            return testing::AssertionFailure() << setting.name << " is " << valueOf(setting, a)
                                               << " against " << valueOf(setting, b);
    }
    return testing::AssertionSuccess();
}

// Every row takes back what it writes, its default and a value of its own; the page's address
// and --help write values this way.
TEST(SettingRows, TakeBackTheValuesTheyWrite)
{
    FogSettings changed;
    changed.coordinate = FogCoordinate::falloff;
    changed.against = FogCoordinate::pathPerVertex;
    changed.function = FogFunction::exp2;
    changed.view = FogView::difference;
    changed.pictures = FogPictures::white;
    // Numbers that six digits would round: 1.000001 is not 1.
    changed.start = 1;
    changed.end = 1.000001f;
    changed.density = 0.123456789f;
    changed.falloff = 1e-7f;
    changed.fogColor[1] = 0.3333333f;
    changed.tiltDegrees = -12.5f;
    changed.turnDegrees = 16777216.0f;
    changed.shift[2] = -31.99999f;
    for (const FogSettings &given : {FogSettings(), changed}) {
        FogSettings taken;
        taken.start = -5; // apart from both ends, so that no order of taking meets them
        for (int i = 0; i < settingCount; ++i) {
            const Setting &setting = settingsTable[i];
            const std::string value = valueOf(setting, given);
            EXPECT_EQ(takeSetting(setting, value, taken), "") << setting.name << "=" << value;
        }
        EXPECT_TRUE(sameSettings(taken, given));
        EXPECT_EQ(taken.end, given.end);
        EXPECT_EQ(taken.density, given.density);
    }
}

// --help gives a line for every row, with its default as the settings start.
TEST(SettingRows, EachHasALineInTheHelpWithItsDefault)
{
    FogSettings settings;
    std::string help;
    ASSERT_EQ(parseCompanionOptions({"--help"}, settings, help), Parsed::help);
    for (const char *line : {"  --coordinate=depth|distance|path|path-per-vertex|falloff\n",
                             "the fog coordinate (depth)\n", "  --falloff=NUMBER ", "(0.5)\n",
                             "  --fog-color=R,G,B ", "(0.6,0.2,0)\n", "  --pictures=shipped|white ",
                             "  --shift=X,Y,Z ", "(0,-3,-32)\n", "  --density=NUMBER ", "(0.2)\n"})
        EXPECT_NE(help.find(line), std::string::npos) << "lacks: " << line << "\n" << help;
    for (int i = 0; i < settingCount; ++i)
        EXPECT_NE(help.find(std::string("  --") + settingsTable[i].name + "="), std::string::npos)
            << settingsTable[i].name;
}

// What each key does to the program's own settings, apart from which nothing changes.
struct KeyChange {
    char key;
    void (*change)(FogSettings &);
};

void PrintTo(const KeyChange &change, std::ostream *out)
{
    *out << "key " << change.key;
}

const KeyChange keyChanges[] = {
    {'c', [](FogSettings &s) { s.coordinate = FogCoordinate::distance; }},
    {'a', [](FogSettings &s) { s.against = FogCoordinate::distance; }},
    {'f', [](FogSettings &s) { s.function = FogFunction::exp; }},
    {'v', [](FogSettings &s) { s.view = FogView::split; }},
    {'p', [](FogSettings &s) { s.pictures = FogPictures::white; }},
    {'s', [](FogSettings &s) { s.start = 1; }},
    {'S', [](FogSettings &s) { s.start = -1; }},
    {'e', [](FogSettings &s) { s.end = 11; }},
    {'E', [](FogSettings &s) { s.end = 9; }},
    {'d', [](FogSettings &s) { s.density += 0.02f; }},
    {'D', [](FogSettings &s) { s.density -= 0.02f; }},
    {'h', [](FogSettings &s) { s.falloff += 0.05f; }},
    {'H', [](FogSettings &s) { s.falloff -= 0.05f; }},
    {'t', [](FogSettings &s) { s.tiltDegrees = 15; }},
    {'T', [](FogSettings &s) { s.tiltDegrees = 5; }},
    {'r', [](FogSettings &s) { s.turnDegrees = 5; }},
    {'R', [](FogSettings &s) { s.turnDegrees = -5; }},
    {'x', [](FogSettings &s) { s.shift[0] = 1; }},
    {'X', [](FogSettings &s) { s.shift[0] = -1; }},
    {'y', [](FogSettings &s) { s.shift[1] = -2; }},
    {'Y', [](FogSettings &s) { s.shift[1] = -4; }},
    {'z', [](FogSettings &s) { s.shift[2] = -31; }},
    {'Z', [](FogSettings &s) { s.shift[2] = -33; }},
};

class SettingKey : public testing::TestWithParam<KeyChange> {};

TEST_P(SettingKey, ChangesItsOwnSettingByItsStepAndNothingElse)
{
    const FogSettings start;
    FogSettings pressed = start, expected = start;
    GetParam().change(expected);
    ASSERT_TRUE(applyKey(static_cast<unsigned char>(GetParam().key), pressed, start));
    EXPECT_TRUE(sameSettings(pressed, expected));
    // Named in the keys line that --help and the terminal show.
    EXPECT_NE(keysLine().find(std::string(" ") + GetParam().key + " "), std::string::npos)
        << keysLine();
    EXPECT_TRUE(applyKey('0', pressed, start));
    EXPECT_TRUE(sameSettings(pressed, start));
}

INSTANTIATE_TEST_SUITE_P(Companion, SettingKey, testing::ValuesIn(keyChanges),
                         [](const auto &named) {
                             const char key = named.param.key;
                             return std::string(std::isupper(key) ? "Upper" : "Lower") + key;
                         });

// A key that would take a setting beyond what it takes, or the fog's range to nothing, changes
// nothing; so does a key that is no setting's.
TEST(SettingKeys, ChangeNothingBeyondWhatTheSettingsTake)
{
    const FogSettings start;
    struct Stop {
        const char *situation;
        char key;
        void (*set)(FogSettings &);
    } stops[] = {
        {"density at 0", 'D', [](FogSettings &s) { s.density = 0; }},
        {"falloff at 0", 'H', [](FogSettings &s) { s.falloff = 0; }},
        {"start one below the end", 's', [](FogSettings &s) { s.start = 9; }},
        {"end one above the start", 'E', [](FogSettings &s) { s.end = 1; }},
        {"no key of a setting", 'q', [](FogSettings &) {}},
        {"a choice's key in upper case", 'C', [](FogSettings &) {}},
    };
    for (const Stop &stop : stops) {
        FogSettings settings = start;
        stop.set(settings);
        const FogSettings before = settings;
        EXPECT_FALSE(applyKey(static_cast<unsigned char>(stop.key), settings, start))
            << stop.situation;
        EXPECT_TRUE(sameSettings(settings, before)) << stop.situation;
    }
    // A step that would go below 0 stops at 0.
    FogSettings settings = start;
    settings.density = 0.01f;
    ASSERT_TRUE(applyKey('D', settings, start));
    EXPECT_EQ(settings.density, 0);
}

// The constants a shader names its choices by: "const int name = value;".
std::map<std::string, int> namedConstants(const std::string &source)
{
    std::map<std::string, int> constants;
    const std::string opening = "const int ";
    for (size_t at = source.find(opening); at != std::string::npos;
         at = source.find(opening, at + 1)) {
        char name[64];
        int value;
        if (std::sscanf(source.c_str() + at, "const int %63[A-Za-z0-9_] = %d;", name, &value) == 2)
            constants[name] = value;
    }
    return constants;
}

// "path-per-vertex" as GLSL names it: pathPerVertex; with a prefix, capitalised: byPathPerVertex.
std::string glslName(const std::string &prefix, std::string choice, const std::string &suffix)
{
    std::string name;
    bool capital = !prefix.empty();
    for (const char c : choice) {
        if (c == '-') {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(c)) : c;
        capital = false;
    }
    return prefix + name + suffix;
}

// The shaders choose by named constants, whose values are the table's order of choices: the
// value the program sets as a uniform.
TEST(ShaderChoices, AreNamedConstantsInTheTablesOrder)
{
    struct Naming {
        const char *file, *setting, *prefix, *suffix;
    } namings[] = {
        {"fog.frag", "coordinate", "by", ""}, {"fog.frag", "fog", "", "Fog"},
        {"fog.frag", "view", "", "View"},     {"fog.frag", "pictures", "", "Pictures"},
        {"simpleFog.frag", "fog", "", "Fog"},
    };
    for (const Naming &naming : namings) {
        const std::map<std::string, int> constants = namedConstants(shaderFile(naming.file));
        const Setting *setting = settingNamed(naming.setting);
        ASSERT_NE(setting, nullptr) << naming.setting;
        ASSERT_EQ(setting->kind, SettingKind::choice);
        for (int i = 0; i < setting->choiceCount; ++i) {
            const std::string name = glslName(naming.prefix, setting->choices[i], naming.suffix);
            const auto found = constants.find(name);
            ASSERT_NE(found, constants.end()) << naming.file << " lacks " << name;
            EXPECT_EQ(found->second, i) << naming.file << ": " << name;
        }
    }
    // Nothing chooses by a bare number.
    for (const char *file : {"fog.frag", "simpleFog.frag"}) {
        const std::string source = shaderFile(file);
        for (const char *chooser :
             {"coordinate", "against", "which", "fogFunction", "view", "pictures"}) {
            for (const char *comparison : {" == ", " != "}) {
                const std::string compared = std::string(chooser) + comparison;
                for (size_t at = source.find(compared); at != std::string::npos;
                     at = source.find(compared, at + 1))
                    EXPECT_FALSE(
                        std::isdigit(static_cast<unsigned char>(source[at + compared.size()])))
                        << file << ": " << source.substr(at, compared.size() + 2);
            }
        }
    }
}

// The text of a GLSL function, from its signature to its closing brace at the line's start.
std::string functionText(const std::string &source, const std::string &signature)
{
    const size_t from = source.find(signature);
    if (from == std::string::npos)
        return "";
    const size_t to = source.find("\n}\n", from);
    return to == std::string::npos ? "" : source.substr(from, to + 3 - from);
}

// The eye ray's path below ground is worked out by both stages, at each corner and at each
// fragment, by the same lines.
TEST(ShaderFunctions, PathBelowGroundIsTheSameInBothStages)
{
    const std::string vertex =
        functionText(shaderFile("fog.vert"), "float pathBelowGround(vec3 p)");
    const std::string fragment =
        functionText(shaderFile("fog.frag"), "float pathBelowGround(vec3 p)");
    ASSERT_NE(vertex, "");
    EXPECT_EQ(vertex, fragment);
}

} // namespace
