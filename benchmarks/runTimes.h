#pragma once

// What the first-frame benchmarks share: how many runs they are asked for, and the median and
// mean of their times.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Reads an optional "--runs N" at the start of the arguments: the number of runs (20 unless
// told, 0 or less for a number that is not one), and in first the index of the first argument
// after it.
inline int runsAsked(int argc, char **argv, int &first)
{
    first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        first = 3;
        return std::atoi(argv[2]);
    }
    return 20;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / values.size();
}
