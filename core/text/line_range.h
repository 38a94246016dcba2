// Lines of a body: the text between CR LF pairs.  Only a CR directly followed
// by LF breaks a line; a wrapped display row is never a line of its own.
#pragma once

#include "core/text/offsets.h"

#include <cstddef>
#include <string_view>

namespace rabesko {

// Offset of the first CR LF pair at or after `from`, or npos.
std::size_t FindCrLf(std::string_view text, std::size_t from = 0);

// Number of CR LF pairs lying wholly inside `text`.
std::size_t CountCrLf(std::string_view text);

// The line that holds offset `pos` (clamped to the text): [start, end) without
// its line break; `hasBreak` tells whether a CR LF follows it.  An offset
// between CR and LF belongs to the line that the CR ends.
struct LineSpan
{
    std::size_t start = 0;
    std::size_t end = 0;
    bool hasBreak = false;
};
LineSpan LineAt(std::string_view text, std::size_t pos);

// The lines that a selection [start, end) takes in, as 0-based indices
// first..last: the line of `start`, up to the line where the selection ends.
// A selection ending just after a CR LF does not take the next line in; one
// ending between CR and LF does.
struct LineIndexRange
{
    LineNumber first;
    LineNumber last;
};
LineIndexRange SelectedLines(std::string_view text, ByteOffset selectionStart,
                             ByteOffset selectionEnd);

// Number of lines as a user counts them: a final empty line after a trailing
// CR LF does not count, and an empty text has none.
std::size_t CountLines(std::string_view text);

} // namespace rabesko
