/*
 * Keeps a one-step undo for the body and for each header input, held in UndoState. A snapshot is
 * taken before an edit; undo swaps the live text with that snapshot, so a second undo redoes. Only
 * the body has a flag that offers undo, while a field offers it whenever its backup differs from
 * its text. The restore functions copy the snapshot back without swapping and clear the body flag.
 */
#include "core/message/undo_state.h"

#include <algorithm>

namespace rabesko {

void TakeBodySnapshot(UndoState& undo, std::string_view body, std::size_t selectionStart)
{
    undo.bodyCaret = selectionStart;
    undo.bodySnapshot.assign(body);
    undo.undoFlag = true;
}

void TakeFieldSnapshot(UndoState& undo, HeaderInput input, std::string_view text,
                       std::size_t selectionStart)
{
    FieldBackup& backup = undo.field(input);
    backup.caret = selectionStart;
    backup.text.assign(text);
}

void ResetUndo(UndoState& undo, std::string_view body,
               const std::array<std::string_view, kHeaderInputCount>& inputTexts)
{
    // Each backup is set to its input's current text, so FieldUndoAvailable is false for every
    // input until the next snapshot.
    for (std::size_t i = 0; i < kHeaderInputCount; ++i) {
        undo.fields[i].text.assign(inputTexts[i]);
        undo.fields[i].caret = 0;
    }
    undo.bodyCaret = 0;
    undo.bodySnapshot.assign(body);
    undo.undoFlag = false;
}

bool FieldUndoAvailable(const UndoState& undo, HeaderInput input, std::string_view text)
{
    return undo.field(input).text != text;
}

namespace {
std::size_t Swap(std::string& text, std::string& snapshot, std::size_t& snapshotCaret,
                 std::size_t selectionStart)
{
    // The old caret is read before it is overwritten: it goes back to the caller, and the current
    // selection start is stored for the next swap.
    const std::size_t caret = snapshotCaret;
    snapshotCaret = selectionStart;
    text.swap(snapshot);
    // The caret was taken against the other text, so it is clamped: a caret of 12 with a 5-byte
    // result gives 5.
    return std::min(caret, text.size());
}
} // namespace

std::size_t UndoBody(UndoState& undo, std::string& body, std::size_t selectionStart)
{
    const std::size_t caret = Swap(body, undo.bodySnapshot, undo.bodyCaret, selectionStart);
    undo.undoFlag = true;
    return caret;
}

std::size_t UndoField(UndoState& undo, HeaderInput input, std::string& text,
                      std::size_t selectionStart)
{
    FieldBackup& backup = undo.field(input);
    return Swap(text, backup.text, backup.caret, selectionStart);
}

std::size_t RestoreBody(UndoState& undo, std::string& body)
{
    body = undo.bodySnapshot;
    undo.undoFlag = false;
    return std::min(undo.bodyCaret, body.size());
}

std::size_t RestoreField(UndoState& undo, HeaderInput input, std::string& text)
{
    const FieldBackup& backup = undo.field(input);
    text = backup.text;
    return std::min(backup.caret, text.size());
}

} // namespace rabesko
