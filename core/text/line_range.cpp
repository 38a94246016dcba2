/*
 * Finds and counts CR LF pairs in body bytes and maps offsets and selections to line spans and
 * line numbers. LineAt and SelectedLines count only pairs lying wholly before an offset, so an
 * offset between CR and LF stays on the line that the CR ends.
 */
#include "core/text/line_range.h"

#include "core/text/sjis.h"

#include <algorithm>

namespace rabesko {

std::size_t FindCrLf(std::string_view text, std::size_t from)
{
    return text.find(kCrLf, from);
}

std::size_t CountCrLf(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t p = text.find(kCrLf); p != std::string_view::npos; p = text.find(kCrLf, p + 2))
        ++count;
    return count;
}

LineSpan LineAt(std::string_view text, std::size_t pos)
{
    pos = std::min(pos, text.size());
    LineSpan line;
    // Searching only text[0, pos) misses a pair whose LF sits at pos. In "ab CR LF cd", pos 3
    // gives line [0, 2) and pos 4 gives line [4, 6).
    const std::size_t before = text.substr(0, pos).rfind(kCrLf);
    line.start = before == std::string_view::npos ? 0 : before + 2;
    const std::size_t brk = FindCrLf(text, line.start);
    line.hasBreak = brk != std::string_view::npos;
    line.end = line.hasBreak ? brk : text.size();
    return line;
}

LineIndexRange SelectedLines(std::string_view text, ByteOffset selectionStart,
                             ByteOffset selectionEnd)
{
    const std::size_t start = std::min(selectionStart.value(), text.size());
    const std::size_t end = std::clamp(selectionEnd.value(), start, text.size());
    LineIndexRange range;
    range.first = LineNumber(CountCrLf(text.substr(0, start)));
    if (end == start) {
        range.last = range.first;
        return range;
    }
    // A pair whose LF lies just past the selection still counts: the selection
    // then ends between CR and LF and takes the next line in.
    std::size_t more = CountCrLf(text.substr(start, end - start + 1));
    // In "ab CR LF cd" with start 0, end 4 finds the pair in [0, 5) and then drops it, so last is
    // 0. End 3 finds it in [0, 4) and keeps it, so last is 1.
    if (end - start >= 2 && text.substr(end - 2, 2) == kCrLf)
        --more;
    range.last = range.first + LineCount(more);
    return range;
}

std::size_t CountLines(std::string_view text)
{
    if (text.empty())
        return 0;
    // "ab" has 1 line, "ab CR LF" has 1, and "ab CR LF cd" has 2.
    return CountCrLf(text) + (text.ends_with(kCrLf) ? 0 : 1);
}

} // namespace rabesko
