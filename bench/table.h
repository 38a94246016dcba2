// The rows of the benchmark's one table, printed tab-separated by each
// benchmark program and lined up by bench.sh: measure, reference, Rabesko,
// ratio (or difference), target, whether it is met.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <random>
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

// The 90% interval of the ratio of medians, by resampling the runs: run i
// of `value` and of `reference` ran side by side, so they are drawn together
// and a stretch in which the machine was slow weighs on both.  A fixed seed,
// so that the same runs give the same interval.
inline std::string RatioInterval(const std::vector<double>& value,
                                 const std::vector<double>& reference)
{
    const std::size_t n = std::min(value.size(), reference.size());
    if (n < 2)
        return "-";
    std::mt19937 random(20240401u);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    std::vector<double> ratios, a(n), b(n);
    for (int draw = 0; draw < 2000; ++draw) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = pick(random);
            a[k] = value[i];
            b[k] = reference[i];
        }
        const double median = Median(b);
        if (median > 0)
            ratios.push_back(Median(a) / median);
    }
    if (ratios.empty())
        return "-";
    std::sort(ratios.begin(), ratios.end());
    char text[32];
    std::snprintf(text, sizeof text, "%.2f-%.2f", ratios[ratios.size() / 20],
                  ratios[ratios.size() - 1 - ratios.size() / 20]);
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
