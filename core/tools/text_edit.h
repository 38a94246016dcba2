// What a text command is given and what it gives back.  The window reads the
// focused control into a FocusedText (Shift_JIS bytes; the body's line breaks
// as CR LF) and writes an EditResult back; nothing here knows a widget.
#pragma once

#include "core/message/undo_state.h"
#include "core/text/offsets.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

struct FocusedText
{
    bool isBody = true;
    HeaderInput input = HeaderInput::ForumTitle; // which input, when not the body
    std::string_view text;
    ByteOffset selectionStart;
    ByteOffset selectionEnd; // equal to selectionStart when nothing is selected

    static FocusedText Body(std::string_view text, ByteOffset start, ByteOffset end)
    {
        return {true, HeaderInput::ForumTitle, text, start, end};
    }
    static FocusedText Field(HeaderInput input, std::string_view text, ByteOffset start,
                             ByteOffset end)
    {
        return {false, input, text, start, end};
    }

    // The selection put in order and inside the text.
    ByteOffset start() const
    {
        return std::min({selectionStart, selectionEnd, ByteOffset(text.size())});
    }
    ByteOffset end() const
    {
        return std::min(std::max(selectionStart, selectionEnd), ByteOffset(text.size()));
    }
};

struct EditResult
{
    // The control's new text; empty when the text did not change.
    std::optional<std::string> text;
    // The selection to show afterwards (a caret when both are equal).
    ByteOffset selectionStart;
    ByteOffset selectionEnd;
    // Set the control's modified flag.
    bool markModified = false;
    // Text to put on the clipboard: Shift_JIS with CR LF line breaks.
    std::optional<std::string> clipboard;

    // Nothing changes; the selection stays as it was.
    static EditResult Unchanged(const FocusedText& target)
    {
        EditResult r;
        r.selectionStart = target.selectionStart;
        r.selectionEnd = target.selectionEnd;
        return r;
    }
};

} // namespace rabesko
