// The rows of the benchmark's one table, printed tab-separated by each
// benchmark program and lined up by bench.sh: measure, reference, Rabesko,
// ratio (or difference), target, whether it is met.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace rabesko::bench {

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline std::string Format(double value, const char* unit, bool sign = false)
{
    char text[64];
    const int decimals = value != 0 && value < 1 && value > -1 ? 3 : value < 100 ? 1 : 0;
    std::snprintf(text, sizeof text, sign ? "%+.*f %s" : "%.*f %s", decimals, value, unit);
    return text;
}

inline std::string Ratio(double value, double reference)
{
    if (reference <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value / reference);
    return text;
}

inline std::string Met(bool met)
{
    return met ? "yes" : "NO";
}

inline void PrintRow(std::initializer_list<std::string> cells)
{
    bool first = true;
    for (const std::string& cell : cells) {
        std::fputs(first ? "" : "\t", stdout);
        std::fputs(cell.c_str(), stdout);
        first = false;
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace rabesko::bench
