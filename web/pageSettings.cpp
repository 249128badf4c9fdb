// The page's settings, taken by the desktop companion's own option parser, so that the page's
// address and controls accept exactly the values that the companion's command line does: a query
// name=value is the option --name=value. The page's script calls the fogPage* functions below
// (web/page.html.in) as its controls change.

#include "web/pageSettings.h"

#include "shaders/companionOptions.h"
#include "shaders/shaderScene.h"

#include <cmath>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <string>
#include <vector>

// The page's query as name=value options: how many, each one's length in UTF-8 bytes, and its
// bytes, copied with a NUL into size bytes at into.
EM_JS(int, queryOptionCount, (), { return fogPage.queryOptions().length; });
EM_JS(int, queryOptionLength, (int index),
      { return lengthBytesUTF8(fogPage.queryOptions()[index]); });
EM_JS(void, copyQueryOption, (int index, char *into, int size),
      { stringToUTF8(fogPage.queryOptions()[index], into, size); });
// Says on the page that the query's option was refused, and why.
EM_JS(void, showQueryFault, (const char *message),
      { fogPage.showQueryFault(UTF8ToString(message)); });

namespace {

// What the page shows now.
FogSettings settings;

// What the last call from the page answers, kept until the next.
std::string answer;

// The parser's message as the page says it: the names as the query spells them, without the
// companion's name and the dashes of its options.
std::string inPageTerms(std::string message)
{
    const std::string companion = "volumetric-fog-shaders: ";
    if (message.rfind(companion, 0) == 0)
        message.erase(0, companion.size());
    for (size_t dashes; (dashes = message.find(" --help")) != std::string::npos;)
        message.erase(dashes, 7);
    for (size_t dashes; (dashes = message.find("--")) != std::string::npos;)
        message.erase(dashes, 2);
    return message;
}

// Takes one name=value into settings as the companion takes --name=value; false, with the
// message, where it is refused. The page has no --help.
bool take(const std::string &option, FogSettings &into, std::string &message)
{
    if (option.rfind("help", 0) == 0) {
        message = "unknown option " + option;
        return false;
    }
    if (parseCompanionOptions({"--" + option}, into, message) == Parsed::run)
        return true;
    message = inPageTerms(message);
    return false;
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The names in the order the page writes them into its address.
const char *const settingNames[] = {"coordinate", "against", "fog",  "start", "end",
                                    "density",    "view",    "tilt", "turn",  "shift"};

// The value of one setting, as the query spells it; "" for no setting of that name.
std::string valueOf(const std::string &name, const FogSettings &of)
{
    if (name == "coordinate")
        return nameOf(of.coordinate);
    if (name == "against")
        return nameOf(of.against);
    if (name == "fog")
        return nameOf(of.function);
    if (name == "view")
        return nameOf(of.view);
    if (name == "start")
        return number(of.start);
    if (name == "end")
        return number(of.end);
    if (name == "density")
        return number(of.density);
    if (name == "tilt")
        return number(of.tiltDegrees);
    if (name == "turn")
        return number(of.turnDegrees);
    if (name == "shift")
        return number(of.shift[0]) + "," + number(of.shift[1]) + "," + number(of.shift[2]);
    return "";
}

template <size_t count> std::string joined(const char *const (&names)[count])
{
    std::string text;
    for (const char *name : names)
        text += (text.empty() ? "" : ",") + std::string(name);
    return text;
}

} // namespace

FogSettings pageSettingsFromQuery()
{
    std::vector<std::string> taken;
    std::string message;
    for (int i = 0, count = queryOptionCount(); i < count; ++i) {
        std::string option(static_cast<size_t>(queryOptionLength(i)) + 1, '\0');
        copyQueryOption(i, option.data(), static_cast<int>(option.size()));
        option.pop_back();
        // Each option judged on its own value first: against a fog range of no number, which
        // no start or end equals, so that start=20&end=30 is not refused halfway.
        FogSettings alone;
        alone.start = alone.end = NAN;
        if (take(option, alone, message))
            taken.push_back(option);
        else
            showQueryFault(message.c_str());
    }
    // Then together, which refuses only a start equal to the end: both are left at their
    // defaults.
    FogSettings chosen;
    std::vector<std::string> arguments;
    for (const std::string &option : taken)
        arguments.push_back("--" + option);
    if (parseCompanionOptions(arguments, chosen, message) != Parsed::run) {
        showQueryFault(inPageTerms(message).c_str());
        chosen = FogSettings();
        for (const std::string &option : taken)
            if (option.rfind("start=", 0) != 0 && option.rfind("end=", 0) != 0)
                take(option, chosen, message);
    }
    settings = chosen;
    return settings;
}

extern "C" {

// Takes one name=value from a control and draws the frame it asks for: uniforms change, and
// nothing is uploaded or compiled. Answers "" or, where it is refused, why, leaving the frame.
EMSCRIPTEN_KEEPALIVE const char *fogPageChange(const char *option)
{
    FogSettings changed = settings;
    if (!take(option, changed, answer))
        return answer.c_str();
    settings = changed;
    showFogSettings(settings);
    displayShaderScene();
    answer.clear();
    return answer.c_str();
}

// The setting of that name, as the query spells it.
EMSCRIPTEN_KEEPALIVE const char *fogPageValue(const char *name)
{
    answer = valueOf(name, settings);
    return answer.c_str();
}

// The query that asks for what the page shows: the settings apart from their defaults, as
// name=value joined by "&" ("" for the defaults).
EMSCRIPTEN_KEEPALIVE const char *fogPageQuery()
{
    const FogSettings defaults;
    answer.clear();
    for (const char *name : settingNames) {
        const std::string value = valueOf(name, settings);
        if (value != valueOf(name, defaults))
            answer += (answer.empty() ? "" : "&") + std::string(name) + "=" + value;
    }
    return answer.c_str();
}

// The values a choice accepts, joined by ",", in the order the options name them; "" for a
// setting that is a number.
EMSCRIPTEN_KEEPALIVE const char *fogPageChoices(const char *name)
{
    const std::string setting = name;
    answer = setting == "coordinate" || setting == "against" ? joined(coordinateNames)
             : setting == "fog"                              ? joined(functionNames)
             : setting == "view"                             ? joined(viewNames)
                                                             : "";
    return answer.c_str();
}

} // extern "C"
