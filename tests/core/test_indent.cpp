/*
 * Tests IndentCommand, which indents lines of a FocusedText and reports an EditResult, updating
 * UndoState and a status sink. Fixture cases from "indent" give input, expected output, width,
 * selection and caret. They are checked byte for byte with the dialog off, so the width comes from
 * settings. Direct cases cover the width prompt: dismissing it changes nothing, while a confirmed
 * width is stored in settings and reused later, even when no line changes.
 */
#include "core/tools/indent.h"

#include "fixture_files.h"
#include "status_recorder.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

IndentWidthPrompt NeverAsked()
{
    // Returning nullopt makes an unexpected call look like a dismissal, so the failure message is
    // the main signal.
    return [](std::uint8_t) -> std::optional<std::uint8_t> {
        ADD_FAILURE() << "the width was asked for";
        return std::nullopt;
    };
}

class IndentFixture : public ::testing::TestWithParam<test::FixtureCase>
{};

TEST_P(IndentFixture, SetsExactlyIndentSpacesByteForByte)
{
    const test::FixtureCase& c = GetParam();
    ASSERT_EQ(c.Word("mode"), "Indent");
    Settings settings = Settings::Defaults();
    // With the dialog off the command must take the width from settings, and NeverAsked fails the
    // test if it prompts anyway.
    settings.Environment.IndentDialog = false;
    settings.Environment.Indent = static_cast<std::uint8_t>(c.Number("indent"));
    UndoState undo;
    test::StatusRecorder sink;
    EditResult r = IndentCommand(FocusedText::Body(c.in, ByteOffset(c.Number("selection", 0)),
                                                   ByteOffset(c.Number("selection", 1))),
                                 settings, NeverAsked(), undo, sink, "");
    ASSERT_TRUE(r.text);
    EXPECT_EQ(*r.text, c.out);
    EXPECT_EQ(r.selectionStart, ByteOffset(c.Number("caret")));
    EXPECT_TRUE(r.markModified);
    // The undo snapshot must hold the text from before the edit.
    EXPECT_EQ(undo.bodySnapshot, c.in);
}

// Each instance is named after its fixture, so a failure names the fixture case.
INSTANTIATE_TEST_SUITE_P(Fixtures, IndentFixture, ::testing::ValuesIn(test::LoadFixtures("indent")),
                         [](const auto& info) { return info.param.name; });

TEST(IndentCommand, DismissedPromptChangesNothing)
{
    Settings settings = Settings::Defaults();
    // Defaults turn the dialog on, so this test relies on the prompt being called once.
    ASSERT_TRUE(settings.Environment.IndentDialog);
    settings.Environment.Indent = 6;
    UndoState undo;
    test::StatusRecorder sink;
    int asked = 0;
    EditResult r = IndentCommand(
        FocusedText::Body("  a\r\n", ByteOffset(1), ByteOffset(2)), settings,
        [&](std::uint8_t current) -> std::optional<std::uint8_t> {
            ++asked;
            EXPECT_EQ(current, 6);
            return std::nullopt;
        },
        undo, sink, "f");
    EXPECT_EQ(asked, 1);
    // Dismissal leaves no text, keeps the selection and settings, sets no undo state and posts no
    // status.
    EXPECT_FALSE(r.text);
    EXPECT_FALSE(r.markModified);
    EXPECT_EQ(r.selectionStart, ByteOffset(1u));
    EXPECT_EQ(r.selectionEnd, ByteOffset(2u));
    EXPECT_EQ(settings.Environment.Indent, 6);
    EXPECT_FALSE(undo.undoFlag);
    EXPECT_TRUE(undo.bodySnapshot.empty());
    EXPECT_TRUE(sink.statuses.empty());
}

TEST(IndentCommand, ConfirmedWidthIsStoredAndStaysForLaterCommands)
{
    Settings settings = Settings::Defaults();
    UndoState undo;
    test::StatusRecorder sink;
    EditResult r = IndentCommand(
        FocusedText::Body("a\r\n", ByteOffset(0), ByteOffset(0)), settings,
        [](std::uint8_t) -> std::optional<std::uint8_t> { return 12; }, undo, sink, "");
    EXPECT_EQ(r.text, std::string(12, ' ') + "a\r\n");
    EXPECT_EQ(settings.Environment.Indent, 12);

    settings.Environment.IndentDialog = false;
    r = IndentCommand(FocusedText::Body("b", ByteOffset(0), ByteOffset(0)), settings, NeverAsked(),
                      undo, sink, "");
    // Input "b" has no line ending but comes back as "b\r\n" with the stored width of 12.
    EXPECT_EQ(r.text, std::string(12, ' ') + "b\r\n");
}

TEST(IndentCommand, ConfirmedWidthIsStoredEvenWhenNoLineChanges)
{
    Settings settings = Settings::Defaults();
    UndoState undo;
    test::StatusRecorder sink;
    EditResult r = IndentCommand(
        FocusedText::Body("  x\r\n", ByteOffset(0), ByteOffset(0)), settings,
        [](std::uint8_t) -> std::optional<std::uint8_t> { return 2; }, undo, sink, "");
    // "  x" already has two spaces, so the text stays the same, yet the width is stored and undo
    // is still flagged.
    EXPECT_EQ(r.text, "  x\r\n");
    EXPECT_EQ(settings.Environment.Indent, 2);
    EXPECT_TRUE(undo.undoFlag);
}

} // namespace
} // namespace rabesko
