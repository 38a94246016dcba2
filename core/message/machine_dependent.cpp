#include "core/message/machine_dependent.h"

#include "core/text/sjis.h"

#include <algorithm>
#include <utility>

namespace rabesko {

MachineDependentTable::MachineDependentTable(std::vector<std::string_view> entries)
    : entries_(std::move(entries))
{
    for (const std::string_view entry : entries_) {
        if (!entry.empty())
            firstBytes_.set(static_cast<unsigned char>(entry[0]));
    }
}

MachineDependentTable BuildMachineDependentTable(std::string_view unCompatible)
{
    std::vector<std::string_view> entries;
    for (std::size_t pos = 0; pos < unCompatible.size();) {
        const std::size_t len = CharLength(unCompatible, ByteOffset(pos)).value();
        entries.push_back(unCompatible.substr(pos, len));
        pos += len;
    }
    return MachineDependentTable(std::move(entries));
}

namespace {

// Calls `found(pos, i)` for every whole character of `text` that is entry `i`
// of the table: bytes that match across two characters, or only the first
// byte of a double-byte one, are not the character.
template <class Found>
void ForEachEntry(std::string_view text, const MachineDependentTable& table, Found found)
{
    // Most characters start none of the entries, and a text none of whose
    // bytes starts one holds none: a byte scan is cheaper than the walk from
    // character to character.
    if (std::none_of(text.begin(), text.end(), [&table](char b) { return table.MayStart(b); }))
        return;
    const std::vector<std::string_view>& entries = table.entries();
    for (ByteOffset pos; pos.value() < text.size(); pos = NextCharPos(text, pos)) {
        if (!table.MayStart(text[pos.value()]))
            continue;
        const std::string_view ch = text.substr(pos.value(), CharLength(text, pos).value());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == ch && !found(pos.value(), i))
                break;
        }
    }
}

} // namespace

std::size_t FindMachineDependent(std::string_view text, const MachineDependentTable& table)
{
    // Each entry's first place; the entry latest in the list that occurs
    // gives the result.
    constexpr std::size_t kNone = std::string_view::npos;
    std::vector<std::size_t> first(table.entries().size(), kNone);
    ForEachEntry(text, table, [&first](std::size_t pos, std::size_t i) {
        if (first[i] == kNone)
            first[i] = pos;
        return true;
    });
    std::size_t result = 0;
    for (const std::size_t at : first) {
        if (at != kNone)
            result = at + 1;
    }
    return result;
}

std::vector<std::size_t> FindEachMachineDependent(std::string_view text,
                                                  const MachineDependentTable& table)
{
    std::vector<std::size_t> found;
    ForEachEntry(text, table, [&found](std::size_t pos, std::size_t) {
        found.push_back(pos);
        return false; // one finding per character
    });
    return found;
}

} // namespace rabesko
