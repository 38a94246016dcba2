// The reservation-list scanner meets whatever bytes todolst2.dat holds: it
// must never read outside the list, and every path it yields must be a run of
// the list ending in a message extension.
#include "core/message/reservation_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A buffer of exactly the input's size, so that the sanitizer sees any
    // read past its end.
    char* copy = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    if (size != 0)
        std::memcpy(copy, data, size);
    const std::string_view list(copy, size);
    const auto next = rabesko::ScanReservationList(list, rabesko::ReservationScope::Next);
    const auto all = rabesko::ScanReservationList(list, rabesko::ReservationScope::All);
    if (next.size() > all.size())
        std::abort();
    for (const auto& path : all) {
        if (path.size() < 5 || path.front() != '/' || path[path.size() - 4] != '.' ||
            list.find(path) == std::string_view::npos)
            std::abort();
        for (char c : path) {
            if (static_cast<unsigned char>(c) < 0x20)
                std::abort();
        }
    }
    std::free(copy);
    return 0;
}
