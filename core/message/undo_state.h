// A document's one-step undo: a snapshot of the body and a backup of each of
// the five header inputs.  Undo swaps text and snapshot, so undo and redo
// alternate.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace rabesko {

// The five header inputs of a document window, in the window's order: the
// forum/board panel's title and comment-to number, the mail panel's title,
// destination ID and handle.
enum class HeaderInput
{
    ForumTitle,
    CommentTo,
    MailTitle,
    DestinationId,
    Handle
};
constexpr std::size_t kHeaderInputCount = 5;

// Carets are full-width offsets: a body or a field value read from a file may
// be longer than any small counter, and a wrapped caret would land elsewhere.
struct FieldBackup
{
    std::string text;
    std::size_t caret = 0;
};

struct UndoState
{
    std::string bodySnapshot;
    std::size_t bodyCaret = 0;
    bool undoFlag = false;
    std::array<FieldBackup, kHeaderInputCount> fields;

    FieldBackup& field(HeaderInput f) { return fields[static_cast<std::size_t>(f)]; }
    const FieldBackup& field(HeaderInput f) const { return fields[static_cast<std::size_t>(f)]; }
};

// The body's snapshot: taken by the body commands that change text in one go.
void TakeBodySnapshot(UndoState& undo, std::string_view body, std::size_t selectionStart);

// A header input's backup: taken by cut and paste in that input.
void TakeFieldSnapshot(UndoState& undo, HeaderInput input, std::string_view text,
                       std::size_t selectionStart);

// After a template switch: nothing to undo, every backup equal to its text.
// `inputTexts` are the texts of the five inputs in HeaderInput order.
void ResetUndo(UndoState& undo, std::string_view body,
               const std::array<std::string_view, kHeaderInputCount>& inputTexts);

// Whether undo is offered: for the body the flag, for an input a backup that
// differs from its text.
inline bool BodyUndoAvailable(const UndoState& undo)
{
    return undo.undoFlag;
}
bool FieldUndoAvailable(const UndoState& undo, HeaderInput input, std::string_view text);

// Undo as a swap of text and snapshot; the snapshot's caret is returned and the
// current selection start is kept for the next swap.  The returned caret never
// lies past the end of the new text.
std::size_t UndoBody(UndoState& undo, std::string& body, std::size_t selectionStart);
std::size_t UndoField(UndoState& undo, HeaderInput input, std::string& text,
                      std::size_t selectionStart);

// Undo of a text that cannot be kept as bytes (it holds a character Shift_JIS
// cannot hold): `text` becomes the snapshot, which stays as it is, so there is
// nothing to redo afterwards.  Returns the snapshot's caret.
std::size_t RestoreBody(UndoState& undo, std::string& body);
std::size_t RestoreField(UndoState& undo, HeaderInput input, std::string& text);

} // namespace rabesko
