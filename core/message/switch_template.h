// Converting a document from the header template it shows to another one, so
// that no header value is lost: values the new template has no field for go
// to the top of the body as header lines, and header lines at the top of the
// body that it has a field for come out into the fields.
#pragma once

#include "core/message/message_document.h"
#include "core/message/templates.h"

namespace rabesko {

// Moves the header values for a switch from doc.templateKind to `target` and
// sets doc.templateKind.  The document stays modified exactly when it was, and
// its undo state starts afresh.  Switching to the template already shown only
// pulls header lines into empty fields.  The window then shows the panels and
// sets the caption (CaptionText).
void SwitchTemplate(MessageDocument& doc, TemplateKind target);

// Pulls header lines from the top of the body into the empty fields of
// `kind`, in passes until one takes nothing.  Returns whether anything moved.
bool PullHeaderLines(MessageDocument& doc, TemplateKind kind);

} // namespace rabesko
