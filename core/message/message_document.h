// One message being composed: its template, header fields, body, file and
// flags.  A document window binds its inputs to these fields; loading, saving
// and template conversion work on this value alone.
#pragma once

#include "core/message/templates.h"
#include "core/message/undo_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

struct ModifiedFlags
{
    bool title = false;
    bool commentTo = false;
    bool destinationId = false;
    bool handle = false;
    bool body = false;
};

struct MessageDocument
{
    TemplateKind templateKind = TemplateKind::Plain;
    // Shift_JIS text.  The typing limits (40, 5, 16 bytes) bind only what the
    // user types; values taken from a file or the body are kept whole.
    std::string title;
    std::string commentTo;
    std::string destinationId;
    std::string handle;
    std::string body; // lines separated by CR LF
    // Absolute file-system name of the message file, exactly as given; empty
    // until the document is first loaded or saved.
    std::string fileName;
    bool pendingReservation = false;
    // Number shown after "無題 " while the document has neither a shown title
    // nor a file; 0 until first needed.  Kept for the document's whole life.
    unsigned untitledNumber = 0;
    ModifiedFlags modified;
    UndoState undo;

    std::string& field(HeaderField f);
    const std::string& field(HeaderField f) const;
    bool& fieldModified(HeaderField f);
    bool fieldModified(HeaderField f) const;
};

// The field a header input edits (both titles edit the one title).
HeaderField FieldOfInput(HeaderInput input);

bool IsModified(const MessageDocument& doc);
void ClearModified(MessageDocument& doc);
// After header lines moved between body and fields: the document stays
// modified exactly when it was (`wasModified`, taken before the move).
void FoldModified(MessageDocument& doc, bool wasModified);

// The run-wide source of untitled numbers, owned by the main frame and 0 at
// start-up.  It counts on past 255 so that numbers stay unique in a run.
class UntitledCounter
{
public:
    unsigned Next() { return ++value_; }
    unsigned value() const { return value_; }
    void Reset() { value_ = 0; }

private:
    unsigned value_ = 0;
};

// Caption form of a path's file name: the part after the last "/" as
// Shift_JIS text, ASCII letters lower-cased, then its first byte upper-cased
// when that is an ASCII letter.
std::string DisplayFileName(std::string_view path);

// The caption a document has by its own content: the shown title, else the
// file's display name; nothing for an untitled document.
std::optional<std::string> NamedCaption(const MessageDocument& doc);

// The text of the document's window caption: the shown title, else the file's
// display name, else "無題 N" (drawing N from `counter` the first time).
std::string CaptionText(MessageDocument& doc, UntitledCounter& counter);

} // namespace rabesko
