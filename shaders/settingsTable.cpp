/*
 * Turns one table of rows into the code that reads, writes, explains and steps a FogSettings. The
 * builders choice, number and triple fill the rows, and the functions after the table loop over
 * them or look one up by name. Text coming in passes from takeOption through settingNamed to
 * takeSetting, and text going out is put together by valueOf and numberText. Values are worked out
 * in temporaries first, so that a refusal leaves the caller's settings alone. takeOption judges
 * one setting at a time and does not call faultOfSettings, which weighs start against end and so
 * belongs after the last option; applySettingKey calls it at each step.
 */
#include "shaders/settingsTable.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace {

// Infinity marks an open end: inRange lets every finite number past it, the clamp in
// applySettingKey leaves numbers alone there, and rangeText tests for it to leave that end unsaid.
constexpr float unbounded = std::numeric_limits<float>::infinity();
constexpr ValueRange anyNumber = {-unbounded, unbounded};
constexpr ValueRange noLessThanZero = {0, unbounded};
constexpr ValueRange zeroToOne = {0, 1};

// The member is a template argument, not a captured value, so each member gets a plain function
// whose address fits the row's chosen pointer.
template <auto member> int chosenOf(const FogSettings &settings)
{
    return static_cast<int>(settings.*member);
}

// The index is cast unchecked: callers keep it from 0 to choiceCount - 1, and the enum's values
// have to run from 0 in the order of the names. The type is taken from the member itself; decltype
// of that expression is a reference, which has to be stripped before the cast.
template <auto member> void chooseFor(FogSettings &settings, int index)
{
    using Choice = std::remove_reference_t<decltype(settings.*member)>;
    settings.*member = static_cast<Choice>(index);
}

// A choice among names, held in member, its key stepping to the next.
template <auto member, size_t count>
Setting choice(const char *name, const char *const (&names)[count], const char *key,
               const char *label, const char *help)
{
    // The empty braces matter: name, kind, label and help have no defaults of their own, and the
    // fields of the other kinds stay null, so a row must be used by its kind.
    Setting setting{};
    setting.name = name;
    setting.kind = SettingKind::choice;
    setting.label = label;
    setting.help = help;
    setting.choices = names;
    // Deduced from the array, so a name added there is counted here without another edit.
    setting.choiceCount = static_cast<int>(count);
    setting.chosen = chosenOf<member>;
    setting.choose = chooseFor<member>;
    setting.keys = key;
    return setting;
}

// A number held in member, taking the values in taken, its slider reaching control in steps of
// controlStep, and its key moving it by keyStep.
Setting number(const char *name, float FogSettings::*member, ValueRange taken, ValueRange control,
               float controlStep, const char *key, float keyStep, const char *label,
               const char *help)
{
    Setting setting{};
    setting.name = name;
    setting.kind = SettingKind::number;
    setting.label = label;
    setting.help = help;
    setting.number = member;
    setting.taken = taken;
    // A number uses the first slider range alone; the other two stay empty.
    setting.control[0] = control;
    setting.controlStep = controlStep;
    setting.keys = key;
    setting.keyStep = keyStep;
    return setting;
}

// Three numbers held in member, named by parts ("X,Y,Z"), each taking the values in taken, with
// a slider each.
Setting triple(const char *name, float (FogSettings::*member)[3], const char *parts,
               ValueRange taken, const ValueRange (&control)[3], float controlStep,
               const char *keys, float keyStep, const char *label, const char *help)
{
    Setting setting{};
    setting.name = name;
    setting.kind = SettingKind::triple;
    setting.label = label;
    setting.help = help;
    setting.numbers = member;
    setting.parts = parts;
    setting.taken = taken;
    for (int i = 0; i < 3; ++i)
        setting.control[i] = control[i];
    setting.controlStep = controlStep;
    setting.keys = keys;
    setting.keyStep = keyStep;
    return setting;
}

// A number as strtof reads it, and nothing after it: spaces before it are taken, and a
// hexadecimal number (0x10); a number beyond a float's range, a subnormal one that has lost its
// precision, infinity and not-a-number are not, nor a NUL inside the text.
bool readNumber(const std::string &text, float &number)
{
    // Empty text has to go first, as strtof would stop at its terminator and look like a full
    // read. A NUL inside would end c_str() early, and what follows it would be dropped unseen.
    if (text.empty() || text.find('\0') != std::string::npos)
        return false;
    char *end = nullptr;
    // strtof sets errno on failure but does not clear it on success, so an old ERANGE would refuse
    // a good number.
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // Text with no number in it, such as "abc", leaves end at its first character and fails the
    // first test. Whether a subnormal result sets ERANGE is left to the library, so its size is
    // tested as well; a plain 0 passes.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value) ||
        (value != 0 && std::fabs(value) < std::numeric_limits<float>::min()))
        return false;
    number = value;
    return true;
}

bool inRange(float value, ValueRange range)
{
    return value >= range.least && value <= range.most;
}

// Points into settings itself, at one float or at the first of three, as countOf says. Not for a
// choice, whose two member pointers are null.
float *numbersIn(const Setting &setting, FogSettings &settings)
{
    return setting.kind == SettingKind::triple ? settings.*setting.numbers
                                               : &(settings.*setting.number);
}

int countOf(const Setting &setting)
{
    return setting.kind == SettingKind::triple ? 3 : 1;
}

// Of the range, as refusals say it: ", 0 or more", " from 0 to 1" or nothing.
std::string rangeText(ValueRange range, const char *each)
{
    // The order of the tests counts: a range open at both ends also passes the second one. With
    // "each " before it, zeroToOne gives ", each from 0 to 1".
    if (range.least == -unbounded && range.most == unbounded)
        return "";
    if (range.most == unbounded)
        return std::string(", ") + each + numberText(range.least) + " or more";
    return std::string(", ") + each + "from " + numberText(range.least) + " to " +
           numberText(range.most);
}

} // namespace

// The fog coordinate and the one set against it, the fog function with its numbers and colour,
// the pictures, the view and the camera: the order of --help, of the page's controls and of the
// settings in its address.
const Setting settingsTable[] = {
    choice<&FogSettings::coordinate>("coordinate", coordinateNames, "c", "Fog coordinate",
                                     "the fog coordinate"),
    choice<&FogSettings::against>("against", coordinateNames, "a", "Against",
                                  "the other coordinate, of split and difference"),
    choice<&FogSettings::function>("fog", functionNames, "f", "Fog function", "the fog function"),
    number("start", &FogSettings::start, anyNumber, {-10, 30}, 0.5f, "s", 1, "Fog start",
           "linear fog's start, where it is clear"),
    number("end", &FogSettings::end, anyNumber, {0, 40}, 0.5f, "e", 1, "Fog end",
           "linear fog's end, where it is solid"),
    number("density", &FogSettings::density, noLessThanZero, {0, 1}, 0.01f, "d", 0.02f, "Density",
           "the exponential functions' density"),
    number("falloff", &FogSettings::falloff, noLessThanZero, {0, 1}, 0.01f, "h", 0.05f, "Falloff",
           "how fast falloff's fog thins with height, per unit"),
    triple("fog-color", &FogSettings::fogColor, "R,G,B", zeroToOne, {{0, 1}, {0, 1}, {0, 1}}, 0.01f,
           nullptr, 0, "Fog colour", "the fog's colour"),
    choice<&FogSettings::pictures>("pictures", pictureNames, "p", "Pictures",
                                   "as shipped, or every texel white"),
    choice<&FogSettings::view>("view", viewNames, "v", "View",
                               "one coordinate, two side by side, or their difference"),
    number("tilt", &FogSettings::tiltDegrees, anyNumber, {-90, 90}, 1, "t", 5, "Tilt (°)",
           "the camera's tilt about x, in degrees"),
    number("turn", &FogSettings::turnDegrees, anyNumber, {-180, 180}, 1, "r", 5, "Turn (°)",
           "the camera's turn about the pit's axis, in degrees"),
    triple("shift", &FogSettings::shift, "X,Y,Z", anyNumber, {{-30, 30}, {-30, 30}, {-80, 10}},
           0.5f, "xyz", 1, "Shift", "the camera's shift, after the tilt"),
};

// A row added to the table is counted by itself. The table is filled by functions that are not
// constexpr, so static initialisers in other files cannot rely on finding it ready.
const int settingCount = sizeof settingsTable / sizeof settingsTable[0];

const Setting *settingNamed(const std::string &name)
{
    for (const Setting &setting : settingsTable)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

// Tries 6 digits first and adds one until the text reads back equal; 9 are enough for any finite
// float. So 0.1f stays "0.1", while 16777216 fails at 6 digits (1.67772e+07) and at 7, and is
// written in full at 8.
std::string numberText(float value)
{
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

std::string whatItTakes(const Setting &setting)
{
    switch (setting.kind) {
    case SettingKind::choice: {
        std::string text;
        // The first name has nothing before it, the last " or " and those between a comma: three
        // names give "linear, exp or exp2", two give "a or b".
        for (int i = 0; i < setting.choiceCount; ++i)
            text += std::string(i == 0                         ? ""
                                : i + 1 == setting.choiceCount ? " or "
                                                               : ", ") +
                    setting.choices[i];
        return text;
    }
    case SettingKind::number:
        return "a number" + rangeText(setting.taken, "");
    case SettingKind::triple:
        return std::string("three numbers, ") + setting.parts + rangeText(setting.taken, "each ");
    }
    // Reached only by a kind outside the enum's names. With no default in the switch, a compiler
    // can warn when a new kind has no case.
    return "";
}

std::string takeSetting(const Setting &setting, const std::string &value, FogSettings &settings)
{
    if (setting.kind == SettingKind::choice) {
        for (int i = 0; i < setting.choiceCount; ++i) {
            if (value == setting.choices[i]) {
                setting.choose(settings, i);
                return "";
            }
        }
        return whatItTakes(setting);
    }
    // One number, or three between commas.
    const int count = countOf(setting);
    // The numbers wait here until all have passed, so "1,2,x" does not leave a triple half
    // changed.
    float read[3];
    size_t from = 0;
    for (int i = 0; i < count; ++i) {
        // The last number runs to the end of the text, extra commas included. "1,2,3" is cut at 1,
        // 3 and 5; "1,2" finds no second comma and is refused; "1,2,3,4" leaves "3,4" for the last
        // number, which readNumber refuses.
        const size_t comma = i + 1 < count ? value.find(',', from) : value.size();
        if (comma == std::string::npos || !readNumber(value.substr(from, comma - from), read[i]) ||
            !inRange(read[i], setting.taken))
            return whatItTakes(setting);
        from = comma + 1;
    }
    float *numbers = numbersIn(setting, settings);
    for (int i = 0; i < count; ++i)
        numbers[i] = read[i];
    return "";
}

std::string takeOption(const std::string &option, const std::string &dashes, FogSettings &settings,
                       const std::string &otherNames)
{
    // The first '=' splits the option. Without one, the whole text is the name, and a known name
    // is answered with what it takes.
    const size_t equals = option.find('=');
    const std::string name = option.substr(0, equals);
    // rfind from position 0 matches at the start alone, so it is a prefix test; empty dashes match
    // every name.
    const Setting *setting =
        name.rfind(dashes, 0) == 0 ? settingNamed(name.substr(dashes.size())) : nullptr;
    if (!setting) {
        std::string names;
        for (const Setting &each : settingsTable)
            names += (names.empty() ? "" : " ") + dashes + each.name + "=";
        return "unknown option " + shownAsText(option) + "; the options are " + names + otherNames;
    }
    const std::string taken = equals == std::string::npos
                                  ? whatItTakes(*setting)
                                  : takeSetting(*setting, option.substr(equals + 1), settings);
    // For example "bad value in --density=-1: --density= takes a number, 0 or more".
    return taken.empty() ? ""
                         : "bad value in " + shownAsText(option) + ": " + name + "= takes " + taken;
}

std::string settingsApartFromDefaults(const FogSettings &settings, const std::string &dashes,
                                      const std::string &between)
{
    const FogSettings defaults;
    std::string apart;
    for (const Setting &setting : settingsTable) {
        // Values are compared as text, which works for all three kinds and is exact, since
        // numberText keeps different numbers apart.
        const std::string value = valueOf(setting, settings);
        if (value != valueOf(setting, defaults))
            apart += (apart.empty() ? "" : between) + dashes + setting.name + "=" + value;
    }
    return apart;
}

std::string faultOfSettings(const FogSettings &settings, const std::string &start,
                            const std::string &end)
{
    // Linear fog divides by end - start.
    const std::string range = start + " and " + end;
    // Compared as floats, not as typed: 16777216 and 16777217 are different texts but the same
    // float. A start beyond the end is accepted.
    if (settings.start == settings.end)
        return range + " are both " + numberText(settings.start) +
               " as a float: linear fog needs them apart";
    // Both ends can be finite and their difference not: from -3e38 to 3e38 is 6e38, past a float's
    // largest, about 3.4e38.
    if (!std::isfinite(settings.end - settings.start))
        return range + " are too far apart: linear fog divides by end - start, which overflows " +
               "a float";
    return "";
}

std::string shownAsText(const std::string &argument)
{
    const size_t longest = 60;
    std::string shown;
    // The limit counts bytes of the argument, not of the result, where an escaped byte takes four
    // characters: a newline becomes \x0a. The full length is added only when something was cut.
    for (size_t i = 0; i < argument.size() && i < longest; ++i) {
        const unsigned char c = static_cast<unsigned char>(argument[i]);
        if (c < 0x20 || c >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return argument.size() > longest ? shown + "... (" + std::to_string(argument.size()) + " bytes)"
                                     : shown;
}

std::string settingAsGiven(const char *name, const std::string &given, const std::string &dashes)
{
    if (!given.empty())
        return given;
    // The name has to be a row's, as the lookup is used without a test for nullptr.
    return dashes + name + "=" + valueOf(*settingNamed(name), FogSettings()) + " (the default)";
}

std::string valueOf(const Setting &setting, const FogSettings &settings)
{
    if (setting.kind == SettingKind::choice)
        return setting.choices[setting.chosen(settings)];
    // numbersIn needs settings it may write to, so a copy stands in for the const ones.
    FogSettings copy = settings;
    const float *numbers = numbersIn(setting, copy);
    std::string text;
    for (int i = 0; i < countOf(setting); ++i)
        text += (i == 0 ? "" : ",") + numberText(numbers[i]);
    return text;
}

std::string settingsHelp()
{
    const FogSettings defaults;
    std::string help;
    for (const Setting &setting : settingsTable) {
        std::string form;
        if (setting.kind == SettingKind::choice) {
            for (int i = 0; i < setting.choiceCount; ++i)
                form += (i == 0 ? "" : "|") + std::string(setting.choices[i]);
        } else {
            form = setting.kind == SettingKind::triple ? setting.parts : "NUMBER";
        }
        std::string line = std::string("  --") + setting.name + "=" + form;
        // The help in a column of its own, on the next line after a long option.
        const size_t column = 30;
        // "  --tilt=NUMBER" is 15 characters and gets 15 spaces; a form of 30 or more moves the
        // help to the next line, so that the two never touch.
        line += line.size() < column ? std::string(column - line.size(), ' ')
                                     : "\n" + std::string(column, ' ');
        help += line + setting.help + " (" + valueOf(setting, defaults) + ")\n";
    }
    return help;
}

std::string settingsKeysLine()
{
    std::string line = "keys:";
    for (const Setting &setting : settingsTable) {
        // fog-color has no keys and is left out.
        if (!setting.keys)
            continue;
        line += " ";
        for (const char *key = setting.keys; *key; ++key) {
            line += *key;
            // Only numbers go down as well as up, so a choice shows its one letter: " c
            // coordinate," but " s S start," and " x X y Y z Z shift,".
            if (setting.kind != SettingKind::choice)
                line += std::string(" ") + static_cast<char>(std::toupper(*key));
            line += " ";
        }
        line += setting.name + std::string(",");
    }
    // Each row leaves a comma after its name; this drops the last one, before the closing words.
    line.pop_back();
    return line + " (lower case up, upper case down), 0 back to the start";
}

bool applySettingKey(unsigned char key, FogSettings &settings)
{
    const unsigned char lower = static_cast<unsigned char>(std::tolower(key));
    for (const Setting &setting : settingsTable) {
        if (!setting.keys)
            continue;
        // The letter's place in keys is also the number's place in the triple: 'Y' finds part 1 of
        // "xyz" and lowers the second shift. The first row with the letter ends the search, so a
        // letter can serve one row only.
        for (int part = 0; setting.keys[part]; ++part) {
            if (static_cast<unsigned char>(setting.keys[part]) != lower)
                continue;
            if (setting.kind == SettingKind::choice) {
                // A choice steps one way, wrapping from its last value to its first, so its upper
                // case letter does nothing.
                if (key != lower)
                    return false;
                setting.choose(settings, (setting.chosen(settings) + 1) % setting.choiceCount);
                return true;
            }
            // Up or down by a step, held within what the setting takes: a key that can move it
            // no further changes nothing.
            FogSettings moved = settings;
            float &number = numbersIn(setting, moved)[part];
            const float before = number;
            number += key == lower ? setting.keyStep : -setting.keyStep;
            // The clamp is to what the setting takes, not to the slider's reach: density at 0.01
            // goes down to 0, while turn steps on from 180 to 185.
            number = std::fmin(std::fmax(number, setting.taken.least), setting.taken.most);
            // A number may also stand still when it is too large for its step: 16777216 + 1 is
            // 16777216 as a float. The fault is looked for whatever fog function is chosen, so
            // with end at 10, start steps from 8 to 9 and is refused at 10.
            if (number == before || !faultOfSettings(moved, "start", "end").empty())
                return false;
            settings = moved;
            return true;
        }
    }
    // No row has this key; '0', which settingsKeysLine names, also ends here.
    return false;
}
