// Machine-dependent characters: the list of characters that other systems
// show differently, and finding one in a text.
#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>
#include <vector>

namespace rabesko {

// Entries of the list in the order of the setting they are read from: a lead
// byte and the byte after it form a 2-byte entry, any other byte is a 1-byte
// entry.  The views point into that setting's text.
class MachineDependentTable
{
public:
    MachineDependentTable() = default;
    explicit MachineDependentTable(std::vector<std::string_view> entries);

    const std::vector<std::string_view>& entries() const { return entries_; }
    // Whether some entry starts with byte `b`.  Known once for the table, as
    // the check asks it of every line.
    bool MayStart(char b) const { return firstBytes_.test(static_cast<unsigned char>(b)); }

private:
    std::vector<std::string_view> entries_;
    std::bitset<256> firstBytes_;
};

MachineDependentTable BuildMachineDependentTable(std::string_view unCompatible);

// The 1-based byte position of a machine-dependent character in `text`, or 0.
// Each entry counts at its first occurrence as a whole character of the
// entry's length (bytes matching across two characters are skipped); of the
// entries found, the one latest in table order gives the position, which need
// not be the leftmost one.
std::size_t FindMachineDependent(std::string_view text, const MachineDependentTable& table);

// The offsets of every character of `text` that is an entry of the list, in
// text order (walking the text from its start, so only whole characters).
std::vector<std::size_t> FindEachMachineDependent(std::string_view text,
                                                  const MachineDependentTable& table);

} // namespace rabesko
