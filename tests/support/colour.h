#pragma once

#include "tools/bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

inline bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Whether two colours differ by at most tolerance in every channel.
inline bool near(Rgb a, Rgb b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(Rgb colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", colour.r, colour.g, colour.b);
    return text;
}

// Lets gtest print colours in its failure messages.
inline void PrintTo(Rgb colour, std::ostream *out)
{
    *out << describe(colour);
}
