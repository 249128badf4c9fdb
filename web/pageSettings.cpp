// The page's settings, taken by the rows of the desktop companion's table of settings, so that the
// page's address and controls accept exactly the values that the companion's command line does:
// a query name=value is the option --name=value. The page's script makes its controls from the
// same table and calls the fogPage* functions below (web/page.html.in) as they change.

#include "web/pageSettings.h"

#include "shaders/fogInView.h"
#include "shaders/settingsTable.h"
#include "shaders/shaderScene.h"

#include <cctype>
#include <emscripten/emscripten.h>
#include <string>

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

bool pageDrawsWithWebGL2 = true;

namespace {

// What the page shows now.
FogSettings settings;

// What the last call from the page answers, kept until the next.
std::string answer;

// A JSON string: the table's texts hold no quote, backslash or control character.
std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

} // namespace

const FogSettings &pageSettingsShown()
{
    return settings;
}

FogSettings pageSettingsFromQuery()
{
    FogSettings chosen;
    // The fog's ends as the address last gave them, for a fault of the two together.
    std::string givenStart, givenEnd;
    for (int i = 0, count = queryOptionCount(); i < count; ++i) {
        std::string option(static_cast<size_t>(queryOptionLength(i)) + 1, '\0');
        copyQueryOption(i, option.data(), static_cast<int>(option.size()));
        option.pop_back();
        const std::string fault = takeOption(option, "", chosen);
        if (!fault.empty())
            showQueryFault(fault.c_str());
        else if (option.rfind("start=", 0) == 0)
            givenStart = shownAsText(option);
        else if (option.rfind("end=", 0) == 0)
            givenEnd = shownAsText(option);
    }
    // A fog range that cannot be drawn is said, and both its ends keep their defaults.
    const std::string fault = faultOfSettings(chosen, settingAsGiven("start", givenStart, ""),
                                              settingAsGiven("end", givenEnd, ""));
    if (!fault.empty()) {
        showQueryFault(fault.c_str());
        const FogSettings defaults;
        chosen.start = defaults.start;
        chosen.end = defaults.end;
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
    answer = takeOption(option, "", changed);
    if (answer.empty())
        answer = faultOfSettings(changed, "start=" + valueOf(*settingNamed("start"), changed),
                                 "end=" + valueOf(*settingNamed("end"), changed));
    if (!answer.empty())
        return answer.c_str();
    settings = changed;
    if (pageDrawsWithWebGL2) {
        showFogSettings(settings);
        displayShaderScene();
    }
    return answer.c_str();
}

// The setting of that name, as the address spells it; "" for none.
EMSCRIPTEN_KEEPALIVE const char *fogPageValue(const char *name)
{
    const Setting *setting = settingNamed(name);
    answer = setting ? valueOf(*setting, settings) : "";
    return answer.c_str();
}

// Why the frame shows one colour, all fog or none, or "" where it does not.
EMSCRIPTEN_KEEPALIVE const char *fogPageOneColour()
{
    answer = whyOneColour(settings, coordinatesInView(settings), "");
    return answer.c_str();
}

// Where the eye stands with the page's camera, in scene units: "x,y,z".
EMSCRIPTEN_KEEPALIVE const char *fogPageEye()
{
    float eye[3];
    eyeOf(settings, eye);
    answer = numberText(eye[0]) + "," + numberText(eye[1]) + "," + numberText(eye[2]);
    return answer.c_str();
}

// The query that asks for what the page shows: the settings apart from their defaults, as
// name=value joined by "&" ("" for the defaults).
EMSCRIPTEN_KEEPALIVE const char *fogPageQuery()
{
    answer = settingsApartFromDefaults(settings, "", "&");
    return answer.c_str();
}

// The table of settings as JSON, from which the page makes its controls: for each setting its
// name, kind and label, and a choice's values or, for a number or three, a slider each with its
// reach and step.
EMSCRIPTEN_KEEPALIVE const char *fogPageSettings()
{
    const char *kinds[] = {"choice", "number", "triple"};
    answer = "[";
    for (int i = 0; i < settingCount; ++i) {
        const Setting &setting = settingsTable[i];
        answer += std::string(answer.size() > 1 ? "," : "") + "{\"name\":" + quoted(setting.name) +
                  ",\"kind\":" + quoted(kinds[static_cast<int>(setting.kind)]) +
                  ",\"label\":" + quoted(setting.label) + ",\"help\":" + quoted(setting.help);
        if (setting.kind == SettingKind::choice) {
            answer += ",\"choices\":[";
            for (int c = 0; c < setting.choiceCount; ++c)
                answer += (c == 0 ? "" : ",") + quoted(setting.choices[c]);
            answer += "]}";
            continue;
        }
        // A triple's parts by their names in lower case ("x"), a number's one without a name.
        std::string names = setting.parts ? setting.parts : "";
        for (char &c : names)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer += ",\"step\":" + numberText(setting.controlStep) + ",\"parts\":[";
        for (int part = 0; part < (setting.kind == SettingKind::triple ? 3 : 1); ++part)
            answer += std::string(part == 0 ? "" : ",") +
                      "{\"name\":" + quoted(setting.parts ? names.substr(2 * part, 1) : "") +
                      ",\"least\":" + numberText(setting.control[part].least) +
                      ",\"most\":" + numberText(setting.control[part].most) + "}";
        answer += "]}";
    }
    answer += "]";
    return answer.c_str();
}

} // extern "C"
