// The undo state of a whole document, and which of the window's five header
// inputs shows a document field.
#pragma once

#include "core/message/message_document.h"
#include "core/message/templates.h"
#include "core/message/undo_state.h"

#include <array>
#include <string_view>

namespace rabesko {

// The input that shows `field` under `kind`: the title has one input on the
// forum/board panel and one on the mail panel.
HeaderInput HeaderInputOf(TemplateKind kind, HeaderField field);

// The texts of the five inputs in HeaderInput order, as the window shows them
// for the document (both title inputs show the one title).
std::array<std::string_view, kHeaderInputCount> HeaderInputTexts(const MessageDocument& doc);

// After every template switch: nothing left to undo, each backup equal to its
// input's text, every caret 0.
void ResetUndo(MessageDocument& doc);

} // namespace rabesko
