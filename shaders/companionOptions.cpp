/*
 * Turns command-line words and key presses into changes to one FogSettings. At start-up the parser
 * walks the arguments once, matching choices against the name tables and reading numbers through
 * strict helpers, and reports trouble through its result and a message without printing anything.
 * Later each key steps one field, and its true or false tells the caller whether to redraw. Both
 * ways in keep linear fog's start and end apart and the density at 0 or more, and the key handler
 * relies on the parser having established that.
 */
#include "shaders/companionOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

const char programName[] = "volumetric-fog-shaders";

// The defaults in brackets are plain text, not taken from FogSettings, so a changed default has to
// be changed here too.
const char usage[] =
    "Usage: volumetric-fog-shaders [OPTION]...\n"
    "Height fog with shaders: the fixed-function program's scene, with other fog coordinates,\n"
    "fog functions, views and cameras beside its own.\n"
    "  --coordinate=depth|distance|path|path-per-vertex   the fog coordinate (depth)\n"
    "  --fog=linear|exp|exp2       the fog function (linear)\n"
    "  --start=NUMBER --end=NUMBER linear fog's start and end (0 and 10)\n"
    "  --density=NUMBER            the exponential functions' density (0.2)\n"
    "  --view=single|split|difference   one coordinate, two side by side, or their difference\n"
    "  --against=COORDINATE        the other side of split and difference (depth)\n"
    "  --tilt=DEGREES --turn=DEGREES --shift=X,Y,Z   the camera (10, 0 and 0,-3,-32)\n"
    "  --help                      this text\n";

// The accepted value of a choice, as its index in names; -1 for none.
template <size_t count> int indexIn(const char *const (&names)[count], const std::string &value)
{
    // The match is exact and case-sensitive. The index can be cast straight to the enum because
    // the name tables list their entries in the enum's order.
    for (size_t i = 0; i < count; ++i)
        if (value == names[i])
            return static_cast<int>(i);
    return -1;
}

// Joins the names for a message: three names come out as "linear, exp or exp2".
template <size_t count> std::string alternatives(const char *const (&names)[count])
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + names[i];
    return text;
}

// A whole finite number, or false.
bool readNumber(const std::string &text, float &number)
{
    // strtof would leave end on the terminator of an empty text, which the test below would take
    // for a complete number 0.
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // Refuses leftovers such as "10x" and out-of-range values such as "1e99"; "inf" and "nan"
    // parse without an error, so isfinite has to catch them.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value))
        return false;
    number = value;
    return true;
}

// Takes exactly three numbers. The last piece runs to the end of the text, so in "1,2,3,4" it is
// "3,4", which readNumber refuses at the comma.
bool readShift(const std::string &text, float shift[3])
{
    float read[3];
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = i < 2 ? text.find(',', from) : text.size();
        if (comma == std::string::npos || !readNumber(text.substr(from, comma - from), read[i]))
            return false;
        from = comma + 1;
    }
    // Copied only once all three have been read, so a refused text leaves the caller's shift as it
    // was.
    for (int i = 0; i < 3; ++i)
        shift[i] = read[i];
    return true;
}

// The unnamed array only supplies the count. The last choice wraps to the first: index 3 of 4
// gives (3 + 4 + 1) % 4 = 0. Adding count keeps a step of -1 from going below zero.
template <typename Choice, size_t count>
void step(Choice &choice, const char *const (&)[count], int by)
{
    choice = static_cast<Choice>((static_cast<int>(choice) + count + by) % count);
}

} // namespace

// Options are written to settings as they are read, left to right: a repeated option's last value
// wins, and a refusal leaves the earlier ones applied.
Parsed parseCompanionOptions(const std::vector<std::string> &arguments, FogSettings &settings,
                             std::string &message)
{
    const std::string prefix = std::string(programName) + ": ";
    for (const std::string &argument : arguments) {
        if (argument == "--help") {
            message = std::string(usage) + "While it runs, " + keysLine + "\n";
            return Parsed::help;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
        const bool hasValue = equals != std::string::npos;
        // Returns the result as well as setting the message, so a branch can refuse in one
        // statement.
        auto refuse = [&](const std::string &accepted) {
            message = prefix + "bad value in " + argument + ": " + name + "= takes " + accepted;
            return Parsed::refused;
        };

        if (name == "--coordinate" || name == "--against") {
            const int index = indexIn(coordinateNames, value);
            if (!hasValue || index < 0)
                return refuse(alternatives(coordinateNames));
            (name == "--coordinate" ? settings.coordinate : settings.against) =
                static_cast<FogCoordinate>(index);
        } else if (name == "--fog") {
            const int index = indexIn(functionNames, value);
            if (!hasValue || index < 0)
                return refuse(alternatives(functionNames));
            settings.function = static_cast<FogFunction>(index);
        } else if (name == "--view") {
            const int index = indexIn(viewNames, value);
            if (!hasValue || index < 0)
                return refuse(alternatives(viewNames));
            settings.view = static_cast<FogView>(index);
        } else if (name == "--start" || name == "--end" || name == "--tilt" || name == "--turn") {
            float number;
            if (!hasValue || !readNumber(value, number))
                return refuse("a number");
            (name == "--start"  ? settings.start
             : name == "--end"  ? settings.end
             : name == "--tilt" ? settings.tiltDegrees
                                : settings.turnDegrees) = number;
        } else if (name == "--density") {
            float number;
            if (!hasValue || !readNumber(value, number) || number < 0)
                return refuse("a number, 0 or more");
            settings.density = number;
        } else if (name == "--shift") {
            if (!hasValue || !readShift(value, settings.shift))
                return refuse("three numbers, X,Y,Z");
        } else {
            message = prefix + "unknown option " + argument +
                      "; the options are --coordinate= --fog= --start= --end= --density= "
                      "--view= --against= --tilt= --turn= --shift=X,Y,Z --help";
            return Parsed::refused;
        }
    }
    // Linear fog divides by end - start.
    if (settings.start == settings.end) {
        // Checked after the loop, because --start=10 --end=20 may pass through an equal pair on
        // the way. It holds for every fog function, since a key can switch to linear later.
        message = prefix + "--start= and --end= are both " + std::to_string(settings.start) +
                  ": linear fog needs them apart";
        return Parsed::refused;
    }
    return Parsed::run;
}

// The header's extern declaration gives this const array external linkage; without it the name
// would be private to this file.
const char keysLine[] =
    "keys: c coordinate, a against, f fog, v view, t T tilt, r R turn, x X y Y z Z shift, "
    "s S start, e E end, d D density (lower case up, upper case down), 0 back to the start";

bool applyKey(unsigned char key, FogSettings &settings, const FogSettings &start)
{
    // Five degrees a turn, one scene unit a move, and a step of the fog's range or density.
    const float degrees = 5, unit = 1, densityStep = 0.02f;
    switch (key) {
    case 'c':
        step(settings.coordinate, coordinateNames, 1);
        break;
    case 'a':
        step(settings.against, coordinateNames, 1);
        break;
    case 'f':
        step(settings.function, functionNames, 1);
        break;
    case 'v':
        step(settings.view, viewNames, 1);
        break;
    case 't':
        settings.tiltDegrees += degrees;
        break;
    case 'T':
        settings.tiltDegrees -= degrees;
        break;
    case 'r':
        settings.turnDegrees += degrees;
        break;
    case 'R':
        settings.turnDegrees -= degrees;
        break;
    case 'x':
    case 'X':
    case 'y':
    case 'Y':
    case 'z':
    case 'Z': {
        // In ASCII, setting bit 0x20 turns upper case into lower: 'Y' (0x59) becomes 'y' (0x79),
        // and less 'x' (0x78) that is axis 1. The same bit then picks the direction.
        const int axis = (key | 0x20) - 'x';
        settings.shift[axis] += (key & 0x20) ? unit : -unit;
        break;
    }
    case 's':
    case 'S': {
        const float moved = settings.start + (key == 's' ? unit : -unit);
        // A step landing exactly on the end is dropped: with start 9 and end 10, 's' leaves 9.
        // From 9.5 it goes on to 10.5, past the end.
        if (moved == settings.end)
            return false;
        settings.start = moved;
        break;
    }
    case 'e':
    case 'E': {
        const float moved = settings.end + (key == 'e' ? unit : -unit);
        if (moved == settings.start)
            return false;
        settings.end = moved;
        break;
    }
    case 'd':
        settings.density += densityStep;
        break;
    case 'D':
        // At 0 there is nothing left to take away, so no redraw is asked for. Above it, fmax stops
        // a last partial step, such as 0.01 - 0.02, at 0.
        if (settings.density <= 0)
            return false;
        settings.density = std::fmax(0.0f, settings.density - densityStep);
        break;
    case '0':
        settings = start;
        break;
    default:
        return false;
    }
    return true;
}
