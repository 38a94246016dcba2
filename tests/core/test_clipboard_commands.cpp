/*
 * Checks the clipboard commands Cut, Copy, Paste, QuotedPaste and SelectAll, both on the message
 * body and on single header fields, each given a FocusedText built from a text and a byte
 * selection. Each result comes back as an EditResult, which carries the new text or nothing, the
 * clipboard text or nothing, the selection, and whether the message is marked modified. Body edits
 * store a whole-body snapshot and set the undo flag in UndoState. Field edits store that field's
 * text and caret and leave the flag unset. The tests check both sides for each command that takes
 * an UndoState.
 */
#include "core/tools/clipboard_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rabesko {
namespace {

// Concatenates n copies of s; n of zero or less gives an empty string.
std::string Repeat(std::string_view s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out.append(s);
    return out;
}

// A line of 300 bytes: longer than any short-string buffer, ending in
// double-byte characters.
const std::string kLong300 = std::string(150, 'x') + Repeat("\x82\xa0", 75);

// selStart and selEnd may come in either order. cutText is nullopt when Cut leaves the body
// unchanged, and caretAfterCut is where the collapsed selection lands.
struct CutCopyCase
{
    const char* name;
    std::string text;
    std::size_t selStart, selEnd;
    std::optional<std::string> cutText; // body after cut; empty: unchanged
    std::string clipboard;
    std::size_t caretAfterCut;
};

void PrintTo(const CutCopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BodyCutCopy : public ::testing::TestWithParam<CutCopyCase>
{};

TEST_P(BodyCutCopy, TakesTheSelectionOrTheWholeCurrentLine)
{
    const CutCopyCase& c = GetParam();
    UndoState undo;
    EditResult cut =
        Cut(FocusedText::Body(c.text, ByteOffset(c.selStart), ByteOffset(c.selEnd)), undo);
    EXPECT_EQ(cut.text, c.cutText);
    // Cut marks the message modified exactly when the body text changes.
    EXPECT_EQ(cut.markModified, c.cutText.has_value());
    ASSERT_TRUE(cut.clipboard);
    EXPECT_EQ(*cut.clipboard, c.clipboard);
    EXPECT_EQ(cut.selectionStart, ByteOffset(c.caretAfterCut));
    EXPECT_EQ(cut.selectionEnd, ByteOffset(c.caretAfterCut));
    // The snapshot is taken, so the cut can be undone.
    EXPECT_TRUE(undo.undoFlag);
    EXPECT_EQ(undo.bodySnapshot, c.text);
    // The saved caret is the lower end of the selection, whichever way it was made.
    EXPECT_EQ(undo.bodyCaret, std::min(c.selStart, c.selEnd));

    EditResult copy = Copy(FocusedText::Body(c.text, ByteOffset(c.selStart), ByteOffset(c.selEnd)));
    EXPECT_FALSE(copy.text);
    ASSERT_TRUE(copy.clipboard);
    EXPECT_EQ(*copy.clipboard, c.clipboard);
    // Copy changes nothing, so the selection comes back as it went in, without being put in order.
    EXPECT_EQ(copy.selectionStart, ByteOffset(c.selStart));
    EXPECT_EQ(copy.selectionEnd, ByteOffset(c.selEnd));
}

// With no selection, the whole line holding the caret is taken, and the clipboard always gets a CR
// LF: "one\r\ntwo" at 7 gives "two\r\n" and leaves "one\r\n". A caret between CR and LF belongs to
// the line before. An empty last line or an empty body gives "\r\n" to the clipboard and leaves
// the text unchanged. A selection past the text is clipped, so 1..99 of "abc" takes "bc".
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyCutCopy,
    ::testing::Values(
        CutCopyCase{"MiddleLine", "one\r\ntwo\r\nthree\r\n", 6, 6, "one\r\nthree\r\n", "two\r\n",
                    5},
        CutCopyCase{"CaretAtLineStart", "one\r\ntwo\r\n", 5, 5, "one\r\n", "two\r\n", 5},
        CutCopyCase{"LastLineLosesItsTextOnly", "one\r\ntwo", 7, 7, "one\r\n", "two\r\n", 5},
        CutCopyCase{"CaretBetweenCrAndLf", "one\r\ntwo", 4, 4, "two", "one\r\n", 0},
        CutCopyCase{"EmptyLineInTheMiddle", "a\r\n\r\nb", 3, 3, "a\r\nb", "\r\n", 3},
        CutCopyCase{"EmptyLastLine", "a\r\n", 3, 3, std::nullopt, "\r\n", 3},
        CutCopyCase{"EmptyBody", "", 0, 0, std::nullopt, "\r\n", 0},
        CutCopyCase{"LineLongerThan255BytesIsTakenWhole", "a\r\n" + kLong300 + "\r\nb", 100, 100,
                    "a\r\nb", kLong300 + "\r\n", 3},
        CutCopyCase{"LongLastLine", kLong300, 0, 0, "", kLong300 + "\r\n", 0},
        CutCopyCase{"Selection", "one\r\ntwo", 2, 6, "onwo", "e\r\nt", 2},
        CutCopyCase{"SelectionMadeBackwards", "one\r\ntwo", 6, 2, "onwo", "e\r\nt", 2},
        CutCopyCase{"SelectionEndsPastTheText", "abc", 1, 99, "a", "bc", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The caret at 7 is on the line "two". Cut leaves "one\r\nthree\r\n" with the caret at 5, and
// pasting "two\r\n" there restores the body with the caret at 5 + 5 = 10.
TEST(BodyCutCopy, CutLineComesBackWholeByPaste)
{
    const std::string body = "one\r\ntwo\r\nthree\r\n";
    UndoState undo;
    EditResult cut = Cut(FocusedText::Body(body, ByteOffset(7), ByteOffset(7)), undo);
    EditResult paste = Paste(FocusedText::Body(*cut.text, cut.selectionStart, cut.selectionStart),
                             *cut.clipboard, undo);
    EXPECT_EQ(*paste.text, body);
    EXPECT_EQ(paste.selectionStart, ByteOffset(10u));
}

// A field with no selection gives its whole text, with no CR LF added. Its undo is kept per field:
// the field's text and caret are saved, and the body's undo flag stays unset.
TEST(FieldCutCopy, NothingSelectedTakesTheWholeField)
{
    UndoState undo;
    const HeaderInput in = HeaderInput::ForumTitle;
    EditResult cut =
        Cut(FocusedText::Field(in, "\x8c\x8f\x96\xbc", ByteOffset(2), ByteOffset(2)), undo);
    EXPECT_EQ(cut.text, "");
    EXPECT_EQ(cut.clipboard, "\x8c\x8f\x96\xbc"); // no CR LF added in a field
    EXPECT_EQ(cut.selectionStart, ByteOffset(0u));
    EXPECT_TRUE(cut.markModified);
    EXPECT_EQ(undo.field(in).text, "\x8c\x8f\x96\xbc");
    EXPECT_EQ(undo.field(in).caret, 2u);
    EXPECT_FALSE(undo.undoFlag);

    EditResult copy = Copy(FocusedText::Field(in, "title", ByteOffset(3), ByteOffset(3)));
    EXPECT_FALSE(copy.text);
    EXPECT_EQ(copy.clipboard, "title");
}

// The backwards selection 4..1 of "abcdef" cuts "bcd" and leaves the caret at 1.
TEST(FieldCutCopy, SelectionOnly)
{
    UndoState undo;
    EditResult cut =
        Cut(FocusedText::Field(HeaderInput::Handle, "abcdef", ByteOffset(4), ByteOffset(1)), undo);
    EXPECT_EQ(cut.text, "aef");
    EXPECT_EQ(cut.clipboard, "bcd");
    EXPECT_EQ(cut.selectionStart, ByteOffset(1u));
    EXPECT_EQ(Copy(FocusedText::Field(HeaderInput::Handle, "abcdef", ByteOffset(1), ByteOffset(3)))
                  .clipboard,
              "bc");
}

// An empty field with nothing selected gets no text change from either command, and neither puts
// anything on the clipboard.
TEST(FieldCutCopy, EmptyFieldGivesNothingToTheClipboard)
{
    UndoState undo;
    EditResult cut =
        Cut(FocusedText::Field(HeaderInput::CommentTo, "", ByteOffset(0), ByteOffset(0)), undo);
    EXPECT_FALSE(cut.text);
    EXPECT_FALSE(cut.clipboard);
    EXPECT_FALSE(Copy(FocusedText::Field(HeaderInput::CommentTo, "", ByteOffset(0), ByteOffset(0)))
                     .clipboard);
}

// field is the field's text before pasting, selStart..selEnd is the range replaced, and caret is
// where the selection collapses afterwards.
struct FieldPasteCase
{
    const char* name;
    std::string field;
    std::size_t selStart, selEnd;
    std::string clipboard;
    std::string result;
    std::size_t caret;
};

void PrintTo(const FieldPasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldPaste : public ::testing::TestWithParam<FieldPasteCase>
{};

TEST_P(FieldPaste, ReplacesTheSelectionAndDropsOnlyAFinalCrLf)
{
    const FieldPasteCase& c = GetParam();
    UndoState undo;
    EditResult r = Paste(FocusedText::Field(HeaderInput::MailTitle, c.field, ByteOffset(c.selStart),
                                            ByteOffset(c.selEnd)),
                         c.clipboard, undo);
    ASSERT_TRUE(r.text);
    EXPECT_EQ(*r.text, c.result);
    EXPECT_EQ(r.selectionStart, ByteOffset(c.caret));
    EXPECT_EQ(r.selectionEnd, ByteOffset(c.caret));
    EXPECT_TRUE(r.markModified);
    EXPECT_FALSE(r.clipboard);
    EXPECT_EQ(undo.field(HeaderInput::MailTitle).text, c.field);
    EXPECT_EQ(undo.field(HeaderInput::MailTitle).caret, std::min(c.selStart, c.selEnd));
    EXPECT_FALSE(undo.undoFlag);
}

// One final CR LF of the clipboard is dropped when the pasted text ends the field, and kept when
// text follows it. So "ab" at 2 with "cd\r\n" gives "abcd", but "ab" at 1 with "x\r\n" gives
// "ax\r\nb" with the caret at 1 + 3 = 4. Inner breaks stay and only one CR LF goes, so "a\r\n\r\n"
// becomes "a\r\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldPaste,
    ::testing::Values(FieldPasteCase{"AtTheEndDropsTheFinalCrLf", "ab", 2, 2, "cd\r\n", "abcd", 4},
                      FieldPasteCase{"ReplacingEverything", "old", 0, 3, "new\r\n", "new", 3},
                      FieldPasteCase{"InTheMiddleKeepsIt", "ab", 1, 1, "x\r\n", "ax\r\nb", 4},
                      FieldPasteCase{"InnerBreakStays", "", 0, 0, "a\r\nb\r\n", "a\r\nb", 4},
                      FieldPasteCase{"OnlyOneCrLfIsDropped", "", 0, 0, "a\r\n\r\n", "a\r\n", 3},
                      FieldPasteCase{"LongClipboardIsPastedWhole", "", 0, 0, kLong300 + "\r\n",
                                     kLong300, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacing 1..5 of "ab\r\ncd" leaves "a" and "d". A body keeps the whole 6-byte clipboard text,
// final CR LF included, so the caret ends at 1 + 6 = 7.
TEST(Paste, BodyTakesTheWholeClipboardTextAndASnapshot)
{
    UndoState undo;
    const std::string body = "ab\r\ncd";
    EditResult r = Paste(FocusedText::Body(body, ByteOffset(1), ByteOffset(5)), "X\r\nY\r\n", undo);
    EXPECT_EQ(r.text, "aX\r\nY\r\nd");
    EXPECT_EQ(r.selectionStart, ByteOffset(7u));
    EXPECT_TRUE(r.markModified);
    EXPECT_TRUE(undo.undoFlag);
    EXPECT_EQ(undo.bodySnapshot, body);
    EXPECT_EQ(undo.bodyCaret, 1u);
}

// An empty clipboard changes no text and keeps the selection, yet a body paste still takes its
// undo snapshot.
TEST(Paste, EmptyClipboardInsertsNothing)
{
    UndoState undo;
    EditResult body = Paste(FocusedText::Body("abc", ByteOffset(1), ByteOffset(2)), "", undo);
    EXPECT_FALSE(body.text);
    EXPECT_EQ(body.selectionStart, ByteOffset(1u));
    EXPECT_EQ(body.selectionEnd, ByteOffset(2u));
    EXPECT_TRUE(undo.undoFlag);
    EditResult field =
        Paste(FocusedText::Field(HeaderInput::Handle, "h", ByteOffset(1), ByteOffset(1)), "", undo);
    EXPECT_FALSE(field.text);
}

// inserted is the text expected in place of the selection; an empty string means nothing is
// inserted.
struct QuotedPasteCase
{
    const char* name;
    std::string quotation;
    std::string clipboard;
    std::string inserted; // what goes in place of the selection; empty: nothing
};

void PrintTo(const QuotedPasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuotedPasteTest : public ::testing::TestWithParam<QuotedPasteCase>
{};

TEST_P(QuotedPasteTest, QuotesEveryLineAndEndsEachWithCrLf)
{
    const QuotedPasteCase& c = GetParam();
    Settings settings = Settings::Defaults();
    settings.Environment.Quotation = c.quotation;
    UndoState undo;
    // Offsets 6..14 select SELECTED, so the insertion lands between "head\r\n" and "tail\r\n" and
    // the caret ends at 6 plus the inserted length.
    const std::string body = "head\r\nSELECTEDtail\r\n";
    EditResult r = QuotedPaste(FocusedText::Body(body, ByteOffset(6), ByteOffset(14)), c.clipboard,
                               settings, undo);
    // The snapshot is taken even when nothing is inserted.
    EXPECT_TRUE(undo.undoFlag);
    EXPECT_EQ(undo.bodySnapshot, body);
    EXPECT_EQ(undo.bodyCaret, 6u);
    if (c.inserted.empty()) {
        EXPECT_FALSE(r.text);
        EXPECT_EQ(r.selectionStart, ByteOffset(6u));
        EXPECT_EQ(r.selectionEnd, ByteOffset(14u));
        return;
    }
    ASSERT_TRUE(r.text);
    EXPECT_EQ(*r.text, "head\r\n" + c.inserted + "tail\r\n");
    EXPECT_EQ(r.selectionStart, ByteOffset(6 + c.inserted.size()));
    EXPECT_EQ(r.selectionEnd, ByteOffset(r.selectionStart));
    EXPECT_TRUE(r.markModified);
}

// Each clipboard line gets the quotation in front and a CR LF at its end. A missing final break is
// added, and a single final break adds no empty line, so "a\r\n\r\n" is quoted as two lines. The
// quotation is used byte for byte, and an empty one leaves the lines bare.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedPasteTest,
    ::testing::Values(QuotedPasteCase{"ThreeLinesWithAnEmptyOne", ">", "word\r\n\r\nmore\r\n",
                                      ">word\r\n>\r\n>more\r\n"},
                      QuotedPasteCase{"NoFinalCrLf", ">", "a\r\nb", ">a\r\n>b\r\n"},
                      QuotedPasteCase{"OnlyALineBreak", ">", "\r\n", ">\r\n"},
                      QuotedPasteCase{"TwoFinalBreaksGiveAnEmptyQuotedLine", ">", "a\r\n\r\n",
                                      ">a\r\n>\r\n"},
                      QuotedPasteCase{"QuotationUsedAsItIs", "\x81\x84 ", "\x88\xf8\x97\x70",
                                      "\x81\x84 \x88\xf8\x97\x70\r\n"},
                      QuotedPasteCase{"EmptyQuotation", "", "x", "x\r\n"},
                      QuotedPasteCase{"EmptyClipboard", ">", "", ""},
                      QuotedPasteCase{"LongLinesAreQuotedWhole", ">", kLong300 + "\r\n" + kLong300,
                                      ">" + kLong300 + "\r\n>" + kLong300 + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// SelectAll returns the range from 0 to the text's length, without changing the text or marking it
// modified.
TEST(SelectAll, SelectsTheWholeText)
{
    EditResult r =
        SelectAll(FocusedText::Field(HeaderInput::Handle, "abc", ByteOffset(1), ByteOffset(1)));
    EXPECT_FALSE(r.text);
    EXPECT_EQ(r.selectionStart, ByteOffset(0u));
    EXPECT_EQ(r.selectionEnd, ByteOffset(3u));
    EXPECT_FALSE(r.markModified);
}

} // namespace
} // namespace rabesko
