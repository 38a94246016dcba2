// Left, centre and right alignment and indentation of whole body lines, and
// the format command.  Widths and counts are bytes.
#pragma once

#include "core/message/undo_state.h"
#include "core/settings/settings.h"
#include "core/status_sink.h"
#include "core/tools/text_edit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

enum class AlignMode
{
    Left,
    Centre,
    Right,
    Indent
};

// One line without its line break: leading and trailing blanks trimmed and
// the mode's spaces put in front.  Empty when the line stays as it is (a blank
// line in every mode but Indent).
std::optional<std::string> AlignLine(std::string_view line, AlignMode mode, std::uint8_t width,
                                     std::uint8_t indent);

// Rewrites the body lines that the selection takes in (the caret's line when
// nothing is selected), always on the body whatever has the focus.  Takes the
// body snapshot first, reports progress with `fileName` through `sink`, ends
// every line with CR LF and leaves the caret where the selection began.
// Lines are handled whole, however long.
EditResult AlignLines(const FocusedText& body, AlignMode mode, const Settings& settings,
                      UndoState& undo, StatusSink& sink, std::string_view fileName);

// A placeholder: shows its notice and changes nothing.
void FormatCommand(StatusSink& sink);

} // namespace rabesko
