#include "core/settings/dos_time.h"

#include <sys/stat.h>

namespace rabesko {

std::uint32_t PackDosDateTime(const std::tm& local)
{
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2099)
        return 0;
    const auto date =
        static_cast<std::uint32_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    const auto time =
        static_cast<std::uint32_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    return date << 16 | time;
}

std::uint32_t PackDosDateTime(std::time_t moment)
{
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return 0;
    return PackDosDateTime(local);
}

std::time_t SystemClock::Now() const
{
    return std::time(nullptr);
}

std::optional<std::time_t> FileModificationTime(const std::string& path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_mtime;
}

} // namespace rabesko
