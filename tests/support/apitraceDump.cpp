#include "tests/support/apitraceDump.h"

#include <regex>
#include <sstream>

std::vector<Call> parseDump(const std::string &dump)
{
    static const std::regex callLine(R"(^\d+ (\w+)\((.*)\)(?: = .*)?$)");
    static const std::regex argument(R"((\w+) = ([^,{}]+|\{[^}]*\}))");
    std::vector<Call> calls;
    std::istringstream lines(dump);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (!std::regex_match(line, match, callLine))
            continue;
        Call call{match[1], {}};
        const std::string arguments = match[2];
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
