#include "shaders/companionOptions.h"

#include "shaders/settingsTable.h"

namespace {

const char programName[] = "volumetric-fog-shaders";

const char usageHead[] =
    "Usage: volumetric-fog-shaders [OPTION]...\n"
    "Height fog with shaders: the fixed-function program's scene, with other fog coordinates,\n"
    "fog functions, views and cameras beside its own.\n";

// Every option's name, as the message for an unknown one lists them.
std::string optionNames()
{
    std::string names;
    for (int i = 0; i < settingCount; ++i)
        names += std::string(i == 0 ? "" : " ") + "--" + settingsTable[i].name + "=";
    return names + " --help";
}

} // namespace

Parsed parseCompanionOptions(const std::vector<std::string> &arguments, FogSettings &settings,
                             std::string &message)
{
    const std::string prefix = std::string(programName) + ": ";
    for (const std::string &argument : arguments) {
        if (argument == "--help") {
            message = std::string(usageHead) + settingsHelp() +
                      "  --help                      this text\n" + "While it runs, " +
                      keysLine() + "\n";
            return Parsed::help;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const Setting *setting = name.rfind("--", 0) == 0 ? settingNamed(name.substr(2)) : nullptr;
        if (!setting) {
            message =
                prefix + "unknown option " + argument + "; the options are " + optionNames();
            return Parsed::refused;
        }
        const std::string taken =
            equals == std::string::npos ? whatItTakes(*setting)
                                        : takeSetting(*setting, argument.substr(equals + 1), settings);
        if (!taken.empty()) {
            message = prefix + "bad value in " + argument + ": " + name + "= takes " + taken;
            return Parsed::refused;
        }
    }
    const std::string fault = faultOfSettings(settings, "--");
    if (!fault.empty()) {
        message = prefix + fault;
        return Parsed::refused;
    }
    return Parsed::run;
}

std::string keysLine()
{
    return settingsKeysLine();
}

bool applyKey(unsigned char key, FogSettings &settings, const FogSettings &start)
{
    if (key == '0') {
        settings = start;
        return true;
    }
    return applySettingKey(key, settings);
}
