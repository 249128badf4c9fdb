/*
 * Turns arguments and key presses into settings, and settings back into text for titles and
 * messages. Arguments first pass a filter that drops the toolkit's own options, then go one by one
 * through the settings table's parser, and the finished settings are checked as a whole. Option
 * parsing, help and most key handling are left to the table, so this code supplies the order of
 * steps and the wording.
 */
#include "shaders/companionOptions.h"

#include "shaders/settingsTable.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

const char programName[] = "volumetric-fog-shaders";

const char usageHead[] =
    "Usage: volumetric-fog-shaders [OPTION]...\n"
    "Height fog with shaders: the fixed-function program's scene, with other fog coordinates,\n"
    "fog functions, views and cameras beside its own.\n";

std::string fogOf(const FogSettings &settings)
{
    const std::string function = nameOf(settings.function);
    if (settings.function == FogFunction::linear)
        return "linear fog from " + numberText(settings.start) + " to " + numberText(settings.end);
    return function + " fog of density " + numberText(settings.density);
}

std::string coordinateOf(FogCoordinate coordinate, const FogSettings &settings)
{
    return std::string(nameOf(coordinate)) +
           (coordinate == FogCoordinate::falloff ? " " + numberText(settings.falloff) : "");
}

} // namespace

Parsed parseCompanionOptions(const std::vector<std::string> &arguments, FogSettings &settings,
                             std::string &message)
{
    const std::string prefix = std::string(programName) + ": ";
    // The fog's ends as they were last given, for a fault of the two together.
    std::string givenStart, givenEnd;
    for (const std::string &argument : arguments) {
        // Help ends the reading at once: an argument refused before it wins, and those after it
        // are not looked at.
        if (argument == "--help") {
            message = std::string(usageHead) + settingsHelp() +
                      "  --help                      this text\n" + "While it runs, " + keysLine() +
                      "\n";
            return Parsed::help;
        }
        const std::string refused = takeOption(argument, "--", settings, " --help");
        if (!refused.empty()) {
            message = prefix + refused;
            return Parsed::refused;
        }
        // rfind from position 0 can match only at the front, so this tests a prefix. An option
        // given twice overwrites the text, so a fault quotes the last one.
        if (argument.rfind("--start=", 0) == 0)
            givenStart = argument;
        if (argument.rfind("--end=", 0) == 0)
            givenEnd = argument;
    }
    // The two ends are judged together only after the loop, because one alone may clash with the
    // other's default: --start=20 --end=30 passes through 20 to 10 before it becomes 20 to 30.
    const std::string fault =
        faultOfSettings(settings, settingAsGiven("start", shownAsText(givenStart), "--"),
                        settingAsGiven("end", shownAsText(givenEnd), "--"));
    if (!fault.empty()) {
        message = prefix + fault;
        return Parsed::refused;
    }
    return Parsed::run;
}

std::vector<std::string> companionArguments(int argc, char **argv)
{
    const std::string withValue[] = {"-display", "-geometry"};
    const std::string alone[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option with a value drops two arguments, so -geometry 300x300 --start=2 leaves just
        // --start=2. As the last argument it simply ends the loop.
        if (std::find(std::begin(withValue), std::end(withValue), argument) != std::end(withValue))
            ++i;
        else if (std::find(std::begin(alone), std::end(alone), argument) == std::end(alone))
            arguments.push_back(argument);
    }
    return arguments;
}

std::string whatIsShown(const FogSettings &settings)
{
    const std::string coordinate = coordinateOf(settings.coordinate, settings),
                      against = coordinateOf(settings.against, settings);
    std::string shown;
    switch (settings.view) {
    case FogView::single:
        shown = coordinate;
        break;
    case FogView::split:
        shown = "left " + coordinate + ", right " + against;
        break;
    case FogView::difference:
        shown = "|" + coordinate + " - " + against +
                "| in levels of 255, dark yellow 1, yellow 28 or more";
        break;
    }
    return shown + "; " + fogOf(settings) +
           (settings.pictures == FogPictures::white ? "; white pictures" : "");
}

std::string settingsAsOptions(const FogSettings &settings)
{
    const std::string options = settingsApartFromDefaults(settings, "--", " ");
    return options.empty() ? "the defaults" : options;
}

std::string keysLine()
{
    return settingsKeysLine();
}

bool applyKey(unsigned char key, FogSettings &settings, const FogSettings &start)
{
    // The table's function is not given the starting settings, so '0' is handled before it. It
    // reports a change even when settings already equal start.
    if (key == '0') {
        settings = start;
        return true;
    }
    return applySettingKey(key, settings);
}
