/*
 * Position helpers for Shift_JIS text held as bytes, plus case mapping of its single-byte
 * characters. Each function walks forward from the start with NextCharPos or CharLength, because a
 * byte taken alone does not show whether it begins a character, so a call costs time in proportion
 * to the position it reaches.
 */
#include "core/sjis.h"

namespace rabesko {

bool IsCharBoundary(std::string_view text, std::size_t pos)
{
    if (pos > text.size())
        return false;
    std::size_t p = 0;
    while (p < pos)
        p = NextCharPos(text, p);
    return p == pos;
}

std::size_t CharStartAtOrBefore(std::string_view text, std::size_t pos)
{
    if (pos > text.size())
        pos = text.size();
    std::size_t p = 0;
    std::size_t last = 0;
    while (p <= pos && p < text.size()) {
        last = p;
        p = NextCharPos(text, p);
    }
    // Example: with a one-byte character at 0 and a two-byte one at 1 and 2, pos 2 gives 1, and
    // pos 3 (the end) gives 3.
    return p == pos ? pos : last;
}

std::size_t LastCharPos(std::string_view text)
{
    if (text.empty())
        return text.size();
    std::size_t p = 0;
    std::size_t last = 0;
    while (p < text.size()) {
        last = p;
        p = NextCharPos(text, p);
    }
    return last;
}

std::size_t FindOnBoundary(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    std::size_t p = 0;
    while (p < from && p < text.size())
        p = NextCharPos(text, p);
    // Matches are tried only at character starts, so a trail byte joined with the following byte
    // is never taken as a hit.
    for (; p + needle.size() <= text.size(); p = NextCharPos(text, p)) {
        if (text.compare(p, needle.size(), needle) == 0)
            return p;
    }
    return std::string_view::npos;
}

namespace {
template <typename Map> std::string MapSingleByte(std::string_view text, Map map)
{
    std::string out(text);
    for (std::size_t p = 0; p < out.size();) {
        std::size_t len = CharLength(out, p);
        // Two-byte characters are skipped whole, so a trail byte in the ASCII letter range keeps
        // its case.
        if (len == 1)
            out[p] = map(out[p]);
        p += len;
    }
    return out;
}
} // namespace

std::string AnsiUpper(std::string_view text)
{
    return MapSingleByte(text, [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
}

std::string AnsiLower(std::string_view text)
{
    return MapSingleByte(text, [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
}

} // namespace rabesko
