// A clock that says what it is told, and the local times the tests tell it.
#pragma once

#include "core/settings/dos_time.h"

#include <ctime>

namespace rabesko::test {

class FixedClock final : public Clock
{
public:
    FixedClock() = default;
    explicit FixedClock(std::time_t at) : now(at) {}

    std::time_t now = 0;
    std::time_t Now() const override { return now; }
};

// A local time; tests pick one in the middle of a minute, so that short ages
// stay ages in seconds in the packed arithmetic.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace rabesko::test
