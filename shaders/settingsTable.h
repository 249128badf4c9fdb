#pragma once

// Every setting of the shader companion and its page, each declared once, as one row: its name
// (--name=value on the command line, name=value in the page's address), the values it takes, the
// member of FogSettings it sets, its keys, its control on the page and its line of help. The
// option parser, --help, the keys, the page's controls and its address are all made from these
// rows; the defaults are FogSettings' own. Needs no OpenGL.

#include "shaders/fogSettings.h"

#include <string>

enum class SettingKind { choice, number, triple };

// A range of values: the least and the most, both taken.
struct ValueRange {
    float least, most;
};

struct Setting {
    const char *name;
    SettingKind kind;
    const char *label; // the page's label for its control
    const char *help;  // what it sets, in --help

    // A choice: the names of its values in the enum's order, and the member that holds it.
    const char *const *choices = nullptr;
    int choiceCount = 0;
    int (*chosen)(const FogSettings &) = nullptr;
    void (*choose)(FogSettings &, int) = nullptr;

    // A number, or three (triple) with the names of the three (X,Y,Z): its member, and the
    // values it takes.
    float FogSettings::*number = nullptr;
    float (FogSettings::*numbers)[3] = nullptr;
    const char *parts = nullptr;
    ValueRange taken = {0, 0};

    // The page's slider for each number: its reach and its step. A value set beyond the reach
    // widens it.
    ValueRange control[3] = {};
    float controlStep = 0;

    // The keys while the companion runs: a choice's one key steps to its next value; a number's
    // two (or a triple's one for each of its numbers, in lower case) move it up by keyStep, and
    // the same letter in upper case down. nullptr for none.
    const char *keys = nullptr;
    float keyStep = 0;
};

// The settings, in the order --help lists them and the page shows them.
extern const Setting settingsTable[];
extern const int settingCount;

// The row of that name, or nullptr.
const Setting *settingNamed(const std::string &name);

// Takes value as the setting's new value into settings: "" where it is taken, otherwise what the
// setting takes ("a number, 0 or more"), leaving settings as they were.
std::string takeSetting(const Setting &setting, const std::string &value, FogSettings &settings);

// Takes one option, dashes + "name=value" ("--tilt=5" on the command line, "tilt=5" in the page's
// address), into settings: "" where it is taken, otherwise one line saying why not, an unknown
// name with every setting's name and then otherNames (the options the caller takes itself), or a
// bad value with what its setting takes. A refused option leaves settings as they were.
std::string takeOption(const std::string &option, const std::string &dashes, FogSettings &settings,
                       const std::string &otherNames = "");

// The settings that differ from the defaults, each as dashes + "name=value", joined by between:
// "" for the defaults.
std::string settingsApartFromDefaults(const FogSettings &settings, const std::string &dashes,
                                      const std::string &between);

// Why the settings as a whole cannot be drawn, or "": start and end name the fog's two ends as
// they were given ("--start=16777216", "end=10 (the default)").
std::string faultOfSettings(const FogSettings &settings, const std::string &start,
                            const std::string &end);

// An option as a message shows it: control bytes and bytes past ASCII as \xNN, so that no
// terminal takes them as commands, and cut short after 60 of them.
std::string shownAsText(const std::string &option);

// How a fault of the settings names a setting: as given ("--end=16777217"), or where it was not
// given, with dashes, its name, its value and "(the default)".
std::string settingAsGiven(const char *name, const std::string &given, const std::string &dashes);

// The setting's value in settings as it would be given: a choice's name, a number written so that
// reading it back gives the same number, three numbers joined by commas.
std::string valueOf(const Setting &setting, const FogSettings &settings);

// What the setting takes, as refusals say it: "linear, exp or exp2", "a number, 0 or more".
std::string whatItTakes(const Setting &setting);

// A number written so that reading it back as a float gives the same float.
std::string numberText(float value);

// The settings' lines of --help, each with its default, and the keys in one line.
std::string settingsHelp();
std::string settingsKeysLine();

// Changes settings as the key does; false where the key changes nothing or its change would give
// settings that cannot be drawn.
bool applySettingKey(unsigned char key, FogSettings &settings);
