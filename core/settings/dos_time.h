// Packed date-time of the MS-DOS file system, as one 32-bit number: the date
// (year - 1980) * 512 + month * 32 + day in the high 16 bits, the time
// hour * 2048 + minute * 32 + second / 2 in the low 16 bits.  The age of a
// message file is judged in this arithmetic, so the clock offset measured at
// start-up and the reservation test agree.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace rabesko {

// Packs a local broken-down time; 0 when the year lies outside 1980 to 2099.
std::uint32_t PackDosDateTime(const std::tm& local);
// Packs a moment in local time; 0 when its year lies outside 1980 to 2099.
std::uint32_t PackDosDateTime(std::time_t moment);

// The current time, injectable so that tests can set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::time_t Now() const = 0;
};

class SystemClock final : public Clock
{
public:
    std::time_t Now() const override;
};

// Last-modification time of a file, or nothing when it cannot be read.
std::optional<std::time_t> FileModificationTime(const std::string& path);

} // namespace rabesko
