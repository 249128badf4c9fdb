#include "tests/support/apitraceDump.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The dump's lines are split by hand, not with std::regex, which matches by recursion, about a
// level a character: the longest lines (under Wine, the list that glXGetFBConfigs returns runs to
// thousands of characters) overflow the stack in the sanitizer build.

// Splits a line "<number> <name>(<arguments>)", perhaps followed by " = <returned value>", into
// the call's name and the text of its arguments; false for a line of another shape.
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

// The named values in the text of a call's arguments, "name = value, name = {a, b}, ...": a value
// runs to the next comma or brace, or is a list in braces. Text of another shape between them is
// passed over.
Arguments splitArguments(const std::string &text)
{
    Arguments found;
    size_t at = 0;
    while (at < text.size()) {
        if (!isWordCharacter(text[at])) {
            ++at;
            continue;
        }
        const size_t nameStart = at;
        while (at < text.size() && isWordCharacter(text[at]))
            ++at;
        if (text.compare(at, 3, " = ") != 0)
            continue;
        const size_t valueStart = at + 3;
        size_t valueEnd = valueStart;
        if (valueStart < text.size() && text[valueStart] == '{') {
            valueEnd = text.find('}', valueStart);
            valueEnd = valueEnd == std::string::npos ? valueStart : valueEnd + 1;
        } else {
            valueEnd = text.find_first_of(",{}", valueStart);
            valueEnd = valueEnd == std::string::npos ? text.size() : valueEnd;
        }
        if (valueEnd == valueStart)
            continue;
        found[text.substr(nameStart, at - nameStart)] =
            text.substr(valueStart, valueEnd - valueStart);
        at = valueEnd;
    }
    return found;
}

bool isDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

} // namespace

std::vector<Call> parseDump(const std::string &dump)
{
    std::vector<Call> calls;
    std::istringstream lines(dump);
    std::string line, name, arguments;
    while (std::getline(lines, line)) {
        if (splitCallLine(line, name, arguments))
            calls.push_back({name, splitArguments(arguments)});
    }
    return calls;
}

std::vector<std::string> wholeNumbers(const std::string &list)
{
    if (list.size() < 2 || list.front() != '{' || list.back() != '}')
        return {};
    std::vector<std::string> items;
    const std::string inside = list.substr(1, list.size() - 2);
    size_t at = 0;
    for (;;) {
        const size_t comma = inside.find(", ", at);
        items.push_back(
            inside.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (!isDigits(items.back()))
            return {};
        if (comma == std::string::npos)
            return items;
        at = comma + 2;
    }
}

bool blobFile(const std::string &value, std::string &file)
{
    const std::string opening = "blob(\"", closing = "\")";
    if (value.size() < opening.size() + closing.size() ||
        value.compare(0, opening.size(), opening) != 0 ||
        value.compare(value.size() - closing.size(), closing.size(), closing) != 0)
        return false;
    file = value.substr(opening.size(), value.size() - opening.size() - closing.size());
    return true;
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
