#pragma once

// Reading the text that `apitrace dump` writes of a recorded run: one call a line, each with its
// arguments by name.

#include <map>
#include <set>
#include <string>
#include <vector>

using Arguments = std::map<std::string, std::string>;

struct Call {
    std::string name;
    Arguments arguments;

    // The argument as the dump wrote it, or "missing".
    std::string text(const std::string &argument) const
    {
        const auto found = arguments.find(argument);
        return found == arguments.end() ? "missing" : found->second;
    }

    // The argument read as a number; throws if the call has no such argument.
    double number(const std::string &argument) const
    {
        return std::stod(arguments.at(argument));
    }
};

// Parses `apitrace dump` lines such as "58 glBindTexture(target = GL_TEXTURE_2D, texture = 2)";
// lines of any other shape are passed over.
std::vector<Call> parseDump(const std::string &dump);

// The numbers of a list argument such as "{0.6, 0.2, 0, 1}".
std::vector<double> numbers(const std::string &list);

// The items of a list argument of whole numbers, such as "{1, 2}", as the dump wrote them; none
// unless the list is of that shape.
std::vector<std::string> wholeNumbers(const std::string &list);

// Whether the argument is a blob that `apitrace dump --blobs` wrote to a file, "blob("NAME")",
// and that file's name.
bool blobFile(const std::string &value, std::string &file);

// The flags of a bit mask argument such as "GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT".
std::set<std::string> flags(const std::string &mask);

// The names of the calls, in their order.
std::vector<std::string> namesOf(const std::vector<Call> &calls);
