// Shift_JIS (code page 932) character helpers.  Every width, offset and column
// in this program is a byte count; these are the only places that decide where
// a character starts.
#pragma once

#include "core/text/offsets.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

// Lead bytes of code page 932: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsDBCSLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Byte length of the character starting at `pos`: a lead byte takes the byte
// after it, as long as there is one.
constexpr ByteCount CharLength(std::string_view text, ByteOffset pos)
{
    const std::size_t p = pos.value();
    if (p + 1 < text.size() && IsDBCSLeadByte(static_cast<unsigned char>(text[p])))
        return ByteCount(2);
    return ByteCount(1);
}

// Offset of the character after the one at `pos`.
constexpr ByteOffset NextCharPos(std::string_view text, ByteOffset pos)
{
    return pos + CharLength(text, pos);
}

// True when `pos` starts a character (or is the end of the text) walking from
// the start of `text`.
bool IsCharBoundary(std::string_view text, ByteOffset pos);

// Offset of the last character boundary at or before `pos`.
ByteOffset CharStartAtOrBefore(std::string_view text, ByteOffset pos);

// Offset of the start of the last character of `text` (text.size() when empty).
ByteOffset LastCharPos(std::string_view text);

// Finds `needle` at or after `from`, counting only matches that start on a
// character boundary.  Nothing when there is none.
std::optional<ByteOffset> FindOnBoundary(std::string_view text, std::string_view needle,
                                         ByteOffset from = ByteOffset(0));

// ANSI case mapping: single-byte letters A-Z/a-z only; double-byte characters
// (including their second bytes) are left whole.
std::string AnsiUpper(std::string_view text);
std::string AnsiLower(std::string_view text);

constexpr std::string_view kCrLf = "\r\n";
// Full-width space and full-width greater-than sign, tested by their bytes.
constexpr std::string_view kFullWidthSpace = "\x81\x40";
constexpr std::string_view kFullWidthGreater = "\x81\x84";

} // namespace rabesko
