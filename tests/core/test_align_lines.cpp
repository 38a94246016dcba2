/*
 * Checks the line-alignment command against worked cases: AlignLines over data-driven fixtures and
 * over built bodies, AlignLine on one line at a time, and SelectedLines on which lines a selection
 * covers. Each command test builds default Settings, an UndoState and a StatusRecorder, calls the
 * command, then inspects the returned EditResult, the undo snapshot and what the recorder saw.
 * Progress statuses and the busy cursor are read back from the recorder, and repeated Undo calls
 * show how undo toggles. FormatCommand is checked to show its one notice and nothing else.
 */
#include "core/text/line_range.h"
#include "core/tools/align_lines.h"
#include "core/tools/clipboard_commands.h"

#include "fixture_files.h"
#include "status_recorder.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

// "編集中" in Shift_JIS.
const std::string kEditing = "\x95\xd2\x8f\x57\x92\x86";

// Turns the fixture's mode word into an AlignMode. An unknown word throws, so a mistyped fixture
// fails instead of quietly using some mode.
AlignMode ModeNamed(const std::string& name)
{
    if (name == "Left")
        return AlignMode::Left;
    if (name == "Centre")
        return AlignMode::Centre;
    if (name == "Right")
        return AlignMode::Right;
    if (name == "Indent")
        return AlignMode::Indent;
    throw std::invalid_argument("mode " + name);
}

class AlignLinesFixture : public ::testing::TestWithParam<test::FixtureCase>
{};

TEST_P(AlignLinesFixture, RewritesTheSelectedLinesByteForByte)
{
    const test::FixtureCase& c = GetParam();
    Settings settings = Settings::Defaults();
    // Width and indent come from the fixture and are narrowed to one byte, so fixture values must
    // lie in 0 to 255.
    settings.Environment.Width = static_cast<std::uint8_t>(c.Number("width"));
    settings.Environment.Indent = static_cast<std::uint8_t>(c.Number("indent"));
    UndoState undo;
    test::StatusRecorder sink;
    const FocusedText body = FocusedText::Body(c.in, ByteOffset(c.Number("selection", 0)),
                                               ByteOffset(c.Number("selection", 1)));

    // The last argument is the file name for the status line; this test does not inspect statuses.
    EditResult r = AlignLines(body, ModeNamed(c.Word("mode")), settings, undo, sink, "f");

    ASSERT_TRUE(r.text);
    EXPECT_EQ(*r.text, c.out);
    // After aligning, the selection collapses to one caret, so start and end are both checked
    // against the fixture's caret.
    EXPECT_EQ(r.selectionStart, ByteOffset(c.Number("caret")));
    EXPECT_EQ(r.selectionEnd, ByteOffset(c.Number("caret")));
    EXPECT_TRUE(r.markModified);
    EXPECT_FALSE(r.clipboard);
    EXPECT_TRUE(undo.undoFlag);
    // The undo snapshot holds the body as it was before aligning, and the caret at the selection's
    // start.
    EXPECT_EQ(undo.bodySnapshot, c.in);
    EXPECT_EQ(undo.bodyCaret, body.start().value());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AlignLinesFixture,
                         ::testing::ValuesIn(test::LoadFixtures("align_lines")),
                         [](const auto& info) { return info.param.name; });

// One AlignLine case. result holds the expected line, or nullopt when AlignLine leaves the line as
// it is. width and indent default to 72 and 4 unless a case sets them.
struct LineCase
{
    const char* name;
    AlignMode mode;
    std::string line;
    std::optional<std::string> result; // empty: the line stays as it is
    std::uint8_t width = 72;
    std::uint8_t indent = 4;
};

// Lets gtest name a failing case by its name alone instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class AlignLineBlanks : public ::testing::TestWithParam<LineCase>
{};

TEST_P(AlignLineBlanks, TrimsTheModesBlanksAndPads)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(AlignLine(c.line, c.mode, c.width, c.indent), c.result);
}

const std::string kFwSpace = "\x81\x40";
const std::string kWord = "\x92\x50\x8c\xea\x92\xa0"; // 単語帳, 6 bytes

// Worked numbers at width 72: the centred 6-byte word gets (72 - 6) / 2 = 33 spaces and the
// right-aligned one gets 72 - 6 = 66, while the 7-byte line gets (72 - 7) / 2 = 32, rounding down.
// Spaces and whole full-width spaces are blanks and tabs are not. In 0x82 0x81 0x40 the bytes 0x81
// 0x40 begin at a trail byte, so they stay. Indent drops leading half-width spaces but keeps
// full-width ones, and its result is not capped at 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignLineBlanks,
    ::testing::Values(
        LineCase{"LeftDropsFullWidthSpacesInFront", AlignMode::Left, kFwSpace + " a", "a"},
        LineCase{"IndentKeepsFullWidthSpacesInFront", AlignMode::Indent, " " + kFwSpace + "a",
                 "    " + kFwSpace + "a"},
        LineCase{"EveryModeDropsTrailingFullWidthSpaces", AlignMode::Indent,
                 "a" + kFwSpace + " " + kFwSpace, "    a"},
        LineCase{"FullWidthSpaceOnlyAsAWholeCharacter", AlignMode::Left, "\x82\x81\x40",
                 "\x82\x81\x40"},
        LineCase{"LeadingSpaceThenStraddlingBytes", AlignMode::Left, " \x82\x81\x40 ",
                 "\x82\x81\x40"},
        LineCase{"TabIsNoBlank", AlignMode::Left, "\t a \t", "\t a \t"},
        LineCase{"BlankLineStaysInLeft", AlignMode::Left, "  " + kFwSpace, std::nullopt},
        LineCase{"EmptyLineStaysInRight", AlignMode::Right, "", std::nullopt},
        LineCase{"BlankLineBecomesIndentSpaces", AlignMode::Indent, "  " + kFwSpace, "    "},
        LineCase{"BlankLineBecomesEmptyWithIndentZero", AlignMode::Indent, "   ", "", 72, 0},
        LineCase{"CentreWorkedExample", AlignMode::Centre, "  " + kFwSpace + kWord + "  ",
                 std::string(33, ' ') + kWord},
        LineCase{"RightWorkedExample", AlignMode::Right, "  " + kFwSpace + kWord + "  ",
                 std::string(66, ' ') + kWord},
        LineCase{"CentreOddDifference", AlignMode::Centre, "abcdefg",
                 std::string(32, ' ') + "abcdefg"},
        LineCase{"CentreExactlyWidth", AlignMode::Centre, " " + std::string(72, 'x'),
                 std::string(72, 'x')},
        LineCase{"RightOneShortOfWidth", AlignMode::Right, std::string(71, 'x'),
                 " " + std::string(71, 'x')},
        LineCase{"RightWidth255", AlignMode::Right, "x", std::string(254, ' ') + "x", 255},
        LineCase{"IndentAddsToNothing", AlignMode::Indent, std::string(8, ' ') + "a", "    a"},
        LineCase{"IndentResultLongerThan255", AlignMode::Indent, std::string(250, 'y'),
                 std::string(255, ' ') + std::string(250, 'y'), 72, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// start and end are the selection's byte offsets; first and last are the line numbers
// SelectedLines must report.
struct RangeCase
{
    const char* name;
    std::string text;
    std::size_t start, end;
    std::size_t first, last;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectedLinesTest : public ::testing::TestWithParam<RangeCase>
{};

TEST_P(SelectedLinesTest, FindsTheFirstAndLastLine)
{
    const RangeCase& c = GetParam();
    const LineIndexRange r = SelectedLines(c.text, ByteOffset(c.start), ByteOffset(c.end));
    EXPECT_EQ(r.first, LineNumber(c.first));
    EXPECT_EQ(r.last, LineNumber(c.last));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedLinesTest,
    ::testing::Values(RangeCase{"CaretOnly", "a\r\nb\r\nc", 3, 3, 1, 1},
                      RangeCase{"CaretBetweenCrAndLf", "a\r\nb\r\nc", 2, 2, 0, 0},
                      RangeCase{"CaretOnEmptyLastLine", "a\r\n", 3, 3, 1, 1},
                      RangeCase{"EndsJustAfterCrLf", "a\r\nb\r\nc", 0, 3, 0, 0},
                      RangeCase{"EndsBetweenCrAndLf", "a\r\nb\r\nc", 0, 2, 0, 1},
                      RangeCase{"OnlyTheLineBreak", "a\r\nb", 1, 3, 0, 0},
                      RangeCase{"OnlyTheCr", "a\r\nb", 1, 2, 0, 1},
                      RangeCase{"OnlyTheLf", "a\r\nb", 2, 3, 0, 0},
                      RangeCase{"AcrossThree", "a\r\nb\r\nc", 1, 7, 0, 2},
                      RangeCase{"LoneCrOrLfBreakNothing", "a\rb\nc\r\nd", 0, 5, 0, 0},
                      RangeCase{"EmptyText", "", 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignLines, ReportsProgressPerLineAndEndsWithTheFileName)
{
    Settings settings = Settings::Defaults();
    UndoState undo;
    test::StatusRecorder sink;
    const std::string body = "a\r\nb\r\nc\r\nd\r\n";
    AlignLines(FocusedText::Body(body, ByteOffset(1), ByteOffset(7)), AlignMode::Right, settings,
               undo, sink, "msg.txt");
    const std::vector<std::string> expected = {kEditing + ":msg.txt", kEditing + "(1/3):msg.txt",
                                               kEditing + "(2/3):msg.txt",
                                               kEditing + "(3/3):msg.txt", "msg.txt"};
    EXPECT_EQ(sink.statuses, expected);
    EXPECT_EQ(sink.busyAtStatus, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(sink.busy, 0); // the normal cursor is back
    EXPECT_EQ(sink.maxBusy, 1);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(AlignLines, UndoBringsTheTextBackAndASecondUndoTheAlignment)
{
    Settings settings = Settings::Defaults();
    UndoState undo;
    test::StatusRecorder sink;
    const std::string body = "x\r\n  centred\r\n";
    EditResult aligned = AlignLines(FocusedText::Body(body, ByteOffset(5), ByteOffset(8)),
                                    AlignMode::Left, settings, undo, sink, "");
    ASSERT_EQ(aligned.text, "x\r\ncentred\r\n");

    // The caret passed in here is 2, yet the result's caret is 5, the one saved when aligning.
    EditResult undone = Undo(FocusedText::Body(*aligned.text, ByteOffset(2), ByteOffset(2)), undo);
    EXPECT_EQ(undone.text, body);
    EXPECT_EQ(undone.selectionStart, ByteOffset(5u)); // where the selection began before aligning
    EditResult redone = Undo(FocusedText::Body(*undone.text, ByteOffset(5), ByteOffset(5)), undo);
    EXPECT_EQ(redone.text, aligned.text);
}

// Each input line is 16 bytes, so the loop stops at exactly 2000 lines and 32000 bytes. The
// centred content is 9 bytes, 4 bytes before " text" and 5 of it, and (72 - 9) / 2 = 31 gives the
// 31 spaces of out. Statuses number lines + 2: the starting label, one per line, and the closing
// file name.
TEST(AlignLines, ThirtyTwoKilobyteBodyIsAlignedWhole)
{
    const std::string in = "   \x82\xa0\x82\xa2 text  \r\n";
    const std::string out = std::string(31, ' ') + "\x82\xa0\x82\xa2 text\r\n";
    std::string body;
    std::size_t lines = 0;
    for (; body.size() < 32000; ++lines)
        body += in;
    Settings settings = Settings::Defaults();
    UndoState undo;
    test::StatusRecorder sink;
    EditResult r = AlignLines(FocusedText::Body(body, ByteOffset(0), ByteOffset(body.size())),
                              AlignMode::Centre, settings, undo, sink, "");
    ASSERT_TRUE(r.text);
    ASSERT_EQ(r.text->size(), lines * out.size());
    for (std::size_t i = 0; i < lines; ++i)
        ASSERT_EQ(r.text->compare(i * out.size(), out.size(), out), 0) << "line " << i;
    EXPECT_EQ(sink.statuses.size(), lines + 2);
}

// FormatCommand shows a notice with an OK button and sets no status.
TEST(FormatCommand, ShowsItsNoticeOnly)
{
    test::StatusRecorder sink;
    FormatCommand(sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Rabesko");
    EXPECT_EQ(sink.messages[0].text, "Now Building.<(_ _)>");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(sink.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(sink.statuses.empty());
}

} // namespace
} // namespace rabesko
