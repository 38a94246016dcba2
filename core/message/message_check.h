// The message check: line breaks in header fields, machine-dependent
// characters, more than 300 lines, lines over 80 bytes, TAB codes and
// forbidden line starts.  It never changes the document; at a finding it
// reports or asks through the sink and, on Yes, tells the window what to
// select and where to put the focus.
#pragma once

#include "core/message/message_document.h"
#include "core/message/templates.h"
#include "core/message/undo_state.h"
#include "core/settings/settings.h"
#include "core/status_sink.h"
#include "core/text/offsets.h"

#include <cstddef>
#include <optional>

namespace rabesko {

enum class CheckContext
{
    Interactive, // the check command
    Saving,      // before a save; a stop abandons the save
    // Before a save with the check turned off: only what the file cannot
    // hold, a line break in a header field, which would break the header.
    SavingUnchecked,
};

struct CheckResult
{
    // True when the check stopped at a problem: a save must not go ahead.
    bool stopped = false;

    enum class Focus
    {
        None,
        Body,
        Field
    };
    Focus focus = Focus::None;
    // With Focus::Field: the document field and the window input showing it.
    HeaderField field = HeaderField::Title;
    HeaderInput input = HeaderInput::ForumTitle;

    // Bytes to select in the focused text; empty when the selection stays.
    struct Selection
    {
        ByteOffset start;
        ByteCount length;
    };
    std::optional<Selection> selection;
};

// The check's report of a line break in `field`.
std::string_view LineBreakText(HeaderField field);

// Checks the header fields that the document's template shows and every body
// line, whole however long.  Status texts carry the document's file name.
CheckResult CheckMessage(const MessageDocument& doc, CheckContext context, const Settings& settings,
                         StatusSink& sink);

} // namespace rabesko
