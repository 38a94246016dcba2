#include "core/machine_dependent.h"

#include "core/sjis.h"

#include <bitset>

namespace rabesko {

MachineDependentTable BuildMachineDependentTable(std::string_view unCompatible)
{
    MachineDependentTable table;
    for (std::size_t pos = 0; pos < unCompatible.size();) {
        const std::size_t len = CharLength(unCompatible, ByteOffset(pos)).value();
        table.push_back(unCompatible.substr(pos, len));
        pos += len;
    }
    return table;
}

namespace {

// The first place where `entry` is written as one whole character: bytes that
// match across two characters, or only the first byte of a double-byte one,
// are not that character.
std::size_t FindWholeCharacter(std::string_view text, std::string_view entry)
{
    for (ByteOffset at; at.value() < text.size(); at = NextCharPos(text, at)) {
        if (CharLength(text, at) == ByteCount(entry.size()) &&
            text.compare(at.value(), entry.size(), entry) == 0)
            return at.value();
    }
    return std::string_view::npos;
}

} // namespace

std::size_t FindMachineDependent(std::string_view text, const MachineDependentTable& table)
{
    std::size_t result = 0;
    for (const std::string_view entry : table) {
        if (entry.empty())
            continue;
        const std::size_t at = FindWholeCharacter(text, entry);
        if (at != std::string_view::npos)
            result = at + 1;
    }
    return result;
}

std::vector<std::size_t> FindEachMachineDependent(std::string_view text,
                                                  const MachineDependentTable& table)
{
    std::vector<std::size_t> found;
    // Most characters share no first byte with any entry.
    std::bitset<256> firstBytes;
    for (const std::string_view entry : table) {
        if (!entry.empty())
            firstBytes.set(static_cast<unsigned char>(entry[0]));
    }
    for (ByteOffset pos; pos.value() < text.size(); pos = NextCharPos(text, pos)) {
        if (!firstBytes.test(static_cast<unsigned char>(text[pos.value()])))
            continue;
        const std::string_view ch = text.substr(pos.value(), CharLength(text, pos).value());
        for (const std::string_view entry : table) {
            if (entry == ch) {
                found.push_back(pos.value());
                break;
            }
        }
    }
    return found;
}

} // namespace rabesko
