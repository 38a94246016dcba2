/*
 * Tests for the undo record of a message editor: one backup for the body and one for each header
 * input, each holding a text and a caret offset. TakeBodySnapshot and TakeFieldSnapshot fill a
 * backup, and ResetUndo makes every backup equal to the current texts. Undo swaps the focused text
 * with its backup, so a second undo redoes. UndoUnholdable restores a snapshot without keeping the
 * text it replaces, and the Available checks tell whether an undo would change anything.
 */
#include "core/message/undo_state.h"
#include "core/tools/clipboard_commands.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

TEST(UndoState, SnapshotsRecordTextAndSelectionStart)
{
    // A fresh UndoState offers no body undo until a snapshot is taken.
    UndoState undo;
    EXPECT_FALSE(BodyUndoAvailable(undo));
    TakeBodySnapshot(undo, "ab\r\ncd", 3);
    EXPECT_EQ(undo.bodySnapshot, "ab\r\ncd");
    EXPECT_EQ(undo.bodyCaret, 3u);
    EXPECT_TRUE(BodyUndoAvailable(undo));

    // Field snapshots are kept per header input, so taking one for Handle leaves ForumTitle's
    // backup empty.
    TakeFieldSnapshot(undo, HeaderInput::Handle, "\x83\x6e\x83\x93", 2);
    EXPECT_EQ(undo.field(HeaderInput::Handle).text, "\x83\x6e\x83\x93");
    EXPECT_EQ(undo.field(HeaderInput::Handle).caret, 2u);
    EXPECT_EQ(undo.field(HeaderInput::ForumTitle).text, "");
}

TEST(UndoState, ResetMakesEveryBackupEqualToItsTextAndOffersNoUndo)
{
    UndoState undo;
    TakeBodySnapshot(undo, "old", 2);
    TakeFieldSnapshot(undo, HeaderInput::CommentTo, "12", 1);
    // The braced list gives one text per header input, in index order, as the loop below checks.
    ResetUndo(undo, "body\r\n", {"T", "123", "T", "ABC12345", "H"});
    EXPECT_FALSE(BodyUndoAvailable(undo));
    EXPECT_EQ(undo.bodySnapshot, "body\r\n");
    EXPECT_EQ(undo.bodyCaret, 0u);
    const char* texts[] = {"T", "123", "T", "ABC12345", "H"};
    for (std::size_t i = 0; i < kHeaderInputCount; ++i) {
        EXPECT_EQ(undo.fields[i].text, texts[i]);
        EXPECT_EQ(undo.fields[i].caret, 0u);
        // A field whose text equals its backup offers no undo, while "1234" against the backup
        // "123" does.
        EXPECT_FALSE(FieldUndoAvailable(undo, HeaderInput(i), texts[i]));
    }
    EXPECT_TRUE(FieldUndoAvailable(undo, HeaderInput::CommentTo, "1234"));
}

TEST(UndoState, BodyUndoSwapsSoThatASecondUndoRedoes)
{
    UndoState undo;
    TakeBodySnapshot(undo, "before\r\n", 2); // e.g. by an alignment with the selection at 2
    std::string body = "  after\r\n";

    // Undo returns the snapshot text with a collapsed caret at the snapshot caret, 2. The current
    // text, with this call's selection start 5, becomes the new snapshot.
    EditResult first = Undo(FocusedText::Body(body, ByteOffset(5), ByteOffset(7)), undo);
    ASSERT_TRUE(first.text);
    EXPECT_EQ(*first.text, "before\r\n");
    EXPECT_EQ(first.selectionStart, ByteOffset(2u));
    EXPECT_EQ(first.selectionEnd, ByteOffset(2u));
    EXPECT_TRUE(first.markModified);
    EXPECT_TRUE(BodyUndoAvailable(undo));
    EXPECT_EQ(undo.bodySnapshot, "  after\r\n");

    // The snapshot is now "  after\r\n" at caret 5, so that text comes back. "before\r\n" is
    // stored with caret 1, taken from this call's selection.
    EditResult second = Undo(FocusedText::Body(*first.text, ByteOffset(1), ByteOffset(1)), undo);
    ASSERT_TRUE(second.text);
    EXPECT_EQ(*second.text, "  after\r\n");
    EXPECT_EQ(second.selectionStart, ByteOffset(5u)); // where the selection began at the first undo
    EXPECT_EQ(undo.bodySnapshot, "before\r\n");
    EXPECT_EQ(undo.bodyCaret, 1u);
}

TEST(UndoState, BodyUndoIsNotOfferedAfterAReset)
{
    UndoState undo;
    ResetUndo(undo, "typed before", {});
    // A reset leaves nothing to undo, so no text comes back, nothing is marked modified and the
    // selection stays at 3.
    EditResult r =
        Undo(FocusedText::Body("typed before and after", ByteOffset(3), ByteOffset(3)), undo);
    EXPECT_FALSE(r.text);
    EXPECT_FALSE(r.markModified);
    EXPECT_EQ(r.selectionStart, ByteOffset(3u));
}

TEST(UndoState, FieldNeverCutOrPastedUndoesTypingToEmptyAndBack)
{
    UndoState undo;
    const HeaderInput in = HeaderInput::MailTitle;
    // A field never snapshotted has an empty backup, so undo is offered only while its text is
    // non-empty.
    EXPECT_FALSE(FieldUndoAvailable(undo, in, ""));
    ASSERT_TRUE(FieldUndoAvailable(undo, in, "typed"));

    // Undo of "typed" gives the empty backup with caret 0 and keeps "typed" with caret 5 for the
    // redo.
    EditResult first = Undo(FocusedText::Field(in, "typed", ByteOffset(5), ByteOffset(5)), undo);
    ASSERT_TRUE(first.text);
    EXPECT_EQ(*first.text, "");
    EXPECT_EQ(first.selectionStart, ByteOffset(0u));
    EXPECT_TRUE(first.markModified);

    EditResult second =
        Undo(FocusedText::Field(in, *first.text, ByteOffset(0), ByteOffset(0)), undo);
    ASSERT_TRUE(second.text);
    EXPECT_EQ(*second.text, "typed");
    EXPECT_EQ(second.selectionStart, ByteOffset(5u));
    EXPECT_FALSE(BodyUndoAvailable(undo)); // a field's undo leaves the body's alone
}

TEST(UndoState, FieldWhoseTextEqualsItsBackupOffersNoUndo)
{
    UndoState undo;
    // The backup "same" equals the field text, so Undo returns no text and leaves the stored caret
    // at 1.
    TakeFieldSnapshot(undo, HeaderInput::Handle, "same", 1);
    EditResult r =
        Undo(FocusedText::Field(HeaderInput::Handle, "same", ByteOffset(4), ByteOffset(4)), undo);
    EXPECT_FALSE(r.text);
    EXPECT_EQ(undo.field(HeaderInput::Handle).caret, 1u);
}

TEST(UndoState, TextThatCannotBeKeptUndoesToTheSnapshotWithoutRedo)
{
    UndoState undo;
    // With nothing snapshotted, UndoUnholdable has nothing to restore and returns no text.
    EXPECT_FALSE(UndoUnholdable(true, HeaderInput::ForumTitle, undo).text);

    TakeBodySnapshot(undo, "ab\r\n", 1); // a paste at 1 of text Shift_JIS cannot hold
    EditResult body = UndoUnholdable(true, HeaderInput::ForumTitle, undo);
    ASSERT_TRUE(body.text);
    EXPECT_EQ(*body.text, "ab\r\n");
    EXPECT_EQ(body.selectionStart, ByteOffset(1u));
    EXPECT_EQ(body.selectionEnd, ByteOffset(1u));
    EXPECT_TRUE(body.markModified);
    // Unlike Undo, UndoUnholdable does not store the replaced text. Afterwards neither body undo
    // nor a second UndoUnholdable is offered.
    EXPECT_FALSE(BodyUndoAvailable(undo));
    EXPECT_FALSE(UndoUnholdable(true, HeaderInput::ForumTitle, undo).text);
    EXPECT_FALSE(Undo(FocusedText::Body(*body.text, ByteOffset(0), ByteOffset(0)), undo).text);

    TakeFieldSnapshot(undo, HeaderInput::Handle, "name", 9);
    // The stored caret 9 lies past the end of "name", so the result clamps it to the text size, 4.
    EditResult field = UndoUnholdable(false, HeaderInput::Handle, undo);
    ASSERT_TRUE(field.text);
    EXPECT_EQ(*field.text, "name");
    EXPECT_EQ(field.selectionStart, ByteOffset(4u)); // never past the text
    // After the restore the field offers no further undo for the restored text.
    EXPECT_FALSE(FieldUndoAvailable(undo, HeaderInput::Handle, *field.text));
}

TEST(UndoState, CaretsBeyondSixteenBitsComeBackWhole)
{
    // A body (or a field read from a file) may be longer than a small counter.
    UndoState undo;
    // Caret 69999 is above 65535, the largest 16-bit value, so only a wider caret returns it
    // unchanged.
    const std::string big(70000, 'a');
    TakeBodySnapshot(undo, big, 69999);
    EditResult r = Undo(FocusedText::Body("short", ByteOffset(0), ByteOffset(0)), undo);
    EXPECT_EQ(r.selectionStart, ByteOffset(69999u));

    // The field check uses caret 290 in a 300-byte text and verifies both the caret and the
    // restored size.
    TakeFieldSnapshot(undo, HeaderInput::DestinationId, std::string(300, 'x'), 290);
    r = Undo(FocusedText::Field(HeaderInput::DestinationId, "", ByteOffset(0), ByteOffset(0)),
             undo);
    EXPECT_EQ(r.selectionStart, ByteOffset(290u));
    EXPECT_EQ(r.text->size(), 300u);
}

} // namespace
} // namespace rabesko
