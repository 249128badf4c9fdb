#pragma once

// Text as the tests read it: a whole file, and words in lower case.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

// The bytes of the file at path, or "" if it cannot be read.
inline std::string fileContents(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
