/*
 * Finds character boundaries in Shift_JIS bytes by walking from offset 0 with NextCharPos, since a
 * byte alone cannot tell a lead from a trail. Boundary tests, bounded search and ANSI case mapping
 * all follow that walk. Each call walks from the start, so its cost grows with the offset.
 */
#include "core/text/sjis.h"

namespace rabesko {

bool IsCharBoundary(std::string_view text, ByteOffset pos)
{
    if (pos.value() > text.size())
        return false;
    // A step is 2 bytes only when a byte follows the lead, so the walk never passes the end and
    // the end is always a boundary.
    ByteOffset p;
    while (p < pos)
        p = NextCharPos(text, p);
    return p == pos;
}

ByteOffset CharStartAtOrBefore(std::string_view text, ByteOffset pos)
{
    const ByteOffset textEnd(text.size());
    if (pos > textEnd)
        pos = textEnd;
    ByteOffset p;
    ByteOffset last;
    while (p <= pos && p < textEnd) {
        last = p;
        p = NextCharPos(text, p);
    }
    // p equals pos only when pos is a boundary or the end. Otherwise `last` is the start of the
    // character that holds pos, e.g. pos 2 in 'A' followed by a pair gives 1.
    return p == pos ? pos : last;
}

ByteOffset LastCharPos(std::string_view text)
{
    const ByteOffset textEnd(text.size());
    if (text.empty())
        return textEnd;
    ByteOffset p;
    ByteOffset last;
    while (p < textEnd) {
        last = p;
        p = NextCharPos(text, p);
    }
    return last;
}

std::optional<ByteOffset> FindOnBoundary(std::string_view text, std::string_view needle,
                                         ByteOffset from)
{
    const ByteOffset textEnd(text.size());
    if (needle.empty())
        return from <= textEnd ? std::optional<ByteOffset>(from) : std::nullopt;
    ByteOffset p;
    // When from lies inside a character, the search starts at the next boundary instead.
    while (p < from && p < textEnd)
        p = NextCharPos(text, p);
    for (; p + ByteCount(needle.size()) <= textEnd; p = NextCharPos(text, p)) {
        if (text.compare(p.value(), needle.size(), needle) == 0)
            return p;
    }
    return std::nullopt;
}

namespace {
template <typename Map> std::string MapSingleByte(std::string_view text, Map map)
{
    std::string out(text);
    for (std::size_t p = 0; p < out.size();) {
        const std::size_t len = CharLength(out, ByteOffset(p)).value();
        // A byte after a lead byte is never mapped, even when its value is a letter's.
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
