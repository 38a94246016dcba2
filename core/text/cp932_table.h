// The frozen code page 932 mapping used by the codec (codec.h).  The data in
// cp932_table.cpp is generated once by tools/gen_cp932_table.py and committed,
// so that no converter of the system is consulted at run time and nothing is
// built at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rabesko::cp932 {

// Single bytes are regular and need no table: 0x00-0x7F are ASCII (0x5C is the
// backslash, 0x7E the tilde), 0xA1-0xDF are U+FF61-U+FF9F.
constexpr char16_t kHalfWidthKatakanaBase = 0xFF61;

// Double-byte characters, indexed by LeadIndex(lead) and trail - kTrailFirst.
// `alternative` is 0 for the canonical code of a character, 1 or 2 for the
// second or third code of a character that has several.
struct DoubleByte
{
    char16_t codePoint; // 0: the pair is unassigned
    std::uint8_t alternative;
};

constexpr int kLeadCount = 60;              // 0x81-0x9F and 0xE0-0xFC
constexpr unsigned char kTrailFirst = 0x40; // trail bytes are 0x40-0xFC (not 0x7F)
constexpr unsigned char kTrailLast = 0xFC;
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

constexpr int LeadIndex(unsigned char lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}

extern const DoubleByte kDoubleBytes[kLeadCount][kTrailCount];

// Canonical code of a code point from U+0080 up: page kEncodePageIndex[cp >> 8]
// of kEncodePages, entry cp & 0xFF.  0 means code page 932 cannot hold it; a
// value below 0x100 is a single byte.  A few JIS code points that code page 932
// writes as another code point (U+301C wave dash and the like) are accepted here
// too; they never come out of decoding.
extern const std::uint8_t kEncodePageIndex[256];
extern const std::uint16_t kEncodePages[][256];

// The other codes of the characters that have several, sorted by `base`.
// `second` is 0 where there is only one other code.
struct Alternatives
{
    char16_t base;
    std::uint16_t first;
    std::uint16_t second;
};
extern const Alternatives kAlternatives[];
extern const std::size_t kAlternativeCount;

} // namespace rabesko::cp932
