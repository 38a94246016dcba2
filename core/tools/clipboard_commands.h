// The document's editing commands on its focused text control: undo, cut,
// copy, paste, quoted paste and select all.  The clipboard comes in and goes
// out as Shift_JIS bytes whose line breaks are CR LF; the window converts.
#pragma once

#include "core/message/undo_state.h"
#include "core/settings/settings.h"
#include "core/tools/text_edit.h"

#include <cstddef>
#include <string>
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

// The paste rules over either kind of text: the commands above use them on
// Shift_JIS bytes, the window on the UTF-16 text of a paste that holds a
// character Shift_JIS cannot hold.

// A quoted paste's insertion: each line of `clipboard` (split at `lineBreak`;
// a final empty line after the last break is none) with `quotation` in front
// and `lineBreak` after it.
template <typename Char>
std::basic_string<Char> QuotedLines(std::basic_string_view<Char> clipboard,
                                    std::basic_string_view<Char> quotation,
                                    std::basic_string_view<Char> lineBreak)
{
    constexpr std::size_t npos = std::basic_string_view<Char>::npos;
    std::size_t lines = 1;
    for (std::size_t p = clipboard.find(lineBreak); p != npos;
         p = clipboard.find(lineBreak, p + lineBreak.size()))
        ++lines;
    std::basic_string<Char> insert;
    insert.reserve(clipboard.size() + (quotation.size() + lineBreak.size()) * lines);
    for (std::size_t pos = 0; pos < clipboard.size();) {
        const std::size_t brk = clipboard.find(lineBreak, pos);
        const std::size_t lineEnd = brk == npos ? clipboard.size() : brk;
        insert.append(quotation);
        insert.append(clipboard.substr(pos, lineEnd - pos));
        insert.append(lineBreak);
        pos = brk == npos ? clipboard.size() : brk + lineBreak.size();
    }
    return insert;
}

// A header input's text after a paste: a line break that ends the whole text
// is dropped, and the caret goes to the end.  Gives the caret.
template <typename Char>
std::size_t DropFinalLineBreak(std::basic_string<Char>& text, std::size_t caret,
                               std::basic_string_view<Char> lineBreak)
{
    if (!text.ends_with(lineBreak))
        return caret;
    text.resize(text.size() - lineBreak.size());
    return text.size();
}

} // namespace rabesko
