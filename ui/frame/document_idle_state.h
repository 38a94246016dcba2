// What a document window hands the idle refresh (DocumentIdleState), read
// from its widgets: the body editor's displayed rows and caret, the focused
// header input and its selection, all in Shift_JIS bytes.
#pragma once

#include "ui/window_rules/command_state.h"

#include <array>

class QLineEdit;
class QWidget;

namespace rabesko {

class BodyRows;

// A document window's whole state for the refresh.  `focused` is the window's
// own focus widget (QWidget::focusWidget(), which stays when the program is
// not the active one); `inputs` are Edit1 to Edit5 in HeaderInput order (null
// for none); `modified`: any of the six inputs modified.
DocumentIdleState
ReadDocumentIdleState(BodyRows& body, const std::array<const QLineEdit*, kHeaderInputCount>& inputs,
                      const QWidget* focused, const UndoState& undo, bool modified);

} // namespace rabesko
