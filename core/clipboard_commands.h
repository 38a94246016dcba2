// The document's editing commands on its focused text control: undo, cut,
// copy, paste, quoted paste and select all.  The clipboard comes in and goes
// out as Shift_JIS bytes whose line breaks are CR LF; the window converts.
#pragma once

#include "core/settings.h"
#include "core/text_edit.h"
#include "core/undo_state.h"

#include <string_view>

namespace rabesko {

// Swaps the focused text with its snapshot, so that a second undo redoes.
// Does nothing while no undo is available.
EditResult Undo(const FocusedText& target, UndoState& undo);

// Undo while the focused text holds a character Shift_JIS cannot hold: the
// snapshot comes back, but as that text cannot be kept for a redo, undo is
// not offered again until the next snapshot.  Does nothing while no undo is
// available for the body.
EditResult UndoUnholdable(bool isBody, HeaderInput input, UndoState& undo);

// With a selection: moves it to the clipboard.  With none, in the body: the
// caret's whole line and CR LF go to the clipboard and the line is deleted
// with its line break; in a header input: the whole input is cut.
EditResult Cut(const FocusedText& target, UndoState& undo);

// As Cut, without changing anything; a header input with nothing selected
// gives its whole text, without CR LF.
EditResult Copy(const FocusedText& target);

// The clipboard text replaces the selection and the caret follows it.  In a
// header input a CR LF that ends the input's whole text afterwards is dropped.
// An empty clipboard inserts nothing; the snapshot is taken all the same.
EditResult Paste(const FocusedText& target, std::string_view clipboard, UndoState& undo);

// Always into the body (`body` is the body, whatever has the focus): each
// clipboard line, with the quotation string in front and CR LF after it,
// replaces the selection; the caret ends after the insertion.
EditResult QuotedPaste(const FocusedText& body, std::string_view clipboard,
                       const Settings& settings, UndoState& undo);

EditResult SelectAll(const FocusedText& target);

} // namespace rabesko
