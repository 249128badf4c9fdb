#include "tests/support/apitraceDump.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace {

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits a line "<number> <name>(<arguments>)", perhaps followed by " = <returned value>", into
// the call's name and the text of its arguments; false for a line of another shape. The split is
// done by hand because std::regex matches by recursion, about a level a character, and the longest
// lines (under Wine, the list that glXGetFBConfigs returns runs to thousands of characters)
// overflow the stack in the sanitizer build.
bool splitCallLine(const std::string &line, std::string &name, std::string &arguments)
{
    size_t at = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
        ++at;
    if (at == 0 || at == line.size() || line[at] != ' ')
        return false;
    const size_t nameStart = ++at;
    while (at < line.size() && isWordCharacter(line[at]))
        ++at;
    if (at == nameStart || at == line.size() || line[at] != '(')
        return false;
    // The arguments end at the last ')' that the end of the line or a returned value follows.
    for (size_t close = line.rfind(')'); close != std::string::npos && close > at;
         close = line.rfind(')', close - 1)) {
        if (close + 1 == line.size() || line.compare(close + 1, 3, " = ") == 0) {
            name = line.substr(nameStart, at - nameStart);
            arguments = line.substr(at + 1, close - at - 1);
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<Call> parseDump(const std::string &dump)
{
    static const std::regex argument(R"((\w+) = ([^,{}]+|\{[^}]*\}))");
    std::vector<Call> calls;
    std::istringstream lines(dump);
    std::string line, name, arguments;
    while (std::getline(lines, line)) {
        if (!splitCallLine(line, name, arguments))
            continue;
        Call call{name, {}};
        for (std::sregex_iterator a(arguments.begin(), arguments.end(), argument), end; a != end;
             ++a)
            call.arguments[(*a)[1]] = (*a)[2];
        calls.push_back(call);
    }
    return calls;
}

std::vector<double> numbers(const std::string &list)
{
    std::vector<double> values;
    std::istringstream items(list.substr(1));
    for (std::string item; std::getline(items, item, ',');)
        values.push_back(std::stod(item));
    return values;
}

std::set<std::string> flags(const std::string &mask)
{
    std::set<std::string> names;
    std::istringstream words(mask);
    for (std::string word; words >> word;)
        if (word != "|")
            names.insert(word);
    return names;
}

std::vector<std::string> namesOf(const std::vector<Call> &calls)
{
    std::vector<std::string> names;
    for (const Call &call : calls)
        names.push_back(call.name);
    return names;
}
