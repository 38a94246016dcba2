/*
 * Tests BuildToolCommand, which turns a tool command line and three inserted texts into a program
 * and an argument list. The line is split at blanks and tabs, with double quotes grouping; %1, %2
 * and %3 are replaced once each; and the line is cut at 255 bytes. Each argument keeps pieces
 * tagged with the source of their text, and Bytes() joins those pieces. The table cases go through
 * Check, which compares the program and every argument's bytes, or expects no command at all.
 */
#include "core/tools/tool_command.h"

#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rabesko {
namespace {

struct Expected
{
    std::string program;
    std::vector<std::string> arguments;
};

struct Case
{
    const char* name;
    std::string line;
    ToolValues values;
    // An empty optional means the line must yield no command, as for an empty line, a line of
    // blanks or an empty program.
    std::optional<Expected> expected;
};

// Flattens each argument to its joined bytes so whole lists compare in one step. Piece origins are
// dropped here and are checked separately in TellsWhereEachPieceComesFrom.
std::vector<std::string> ArgumentBytes(const ToolCommand& command)
{
    std::vector<std::string> out;
    for (const ToolArgument& argument : command.arguments)
        out.push_back(argument.Bytes());
    return out;
}

void Check(const Case& c)
{
    // Table loops give no case name of their own, so this labels every failure below.
    SCOPED_TRACE(c.name);
    const std::optional<ToolCommand> command = BuildToolCommand(c.line, c.values);
    // When this fails, the ASSERT returns from Check, so c.expected is never dereferenced while it
    // is empty.
    ASSERT_EQ(command.has_value(), c.expected.has_value());
    if (!command)
        return;
    EXPECT_EQ(command->program, c.expected->program);
    EXPECT_EQ(ArgumentBytes(*command), c.expected->arguments);
}

// ToolValues lists the file name, selection and clipboard in that order, as the {kName, "SEL",
// "CLIP"} cases show, and this is the file name.
const std::string kName = "/home/user/NifTerm/UPLOAD/99123101.stx";

// A quote pair groups text and is removed, even inside a word. Shell characters and single quotes
// are plain text, and double-byte words with 0x5C second bytes split at blanks like any other
// words.
TEST(BuildToolCommand, SplitsAtBlanksWithQuotesGrouping)
{
    const Case cases[] = {
        {"one word", "gnome-calculator", {}, Expected{"gnome-calculator", {}}},
        {"blanks and tabs", "  tool\t a  \tb  ", {}, Expected{"tool", {"a", "b"}}},
        {"quoted program and argument",
         "\"/opt/My Tools/edit\" \"a b\" c",
         {},
         Expected{"/opt/My Tools/edit", {"a b", "c"}}},
        {"quotes inside a word", "tool --title=\"a b\"c", {}, Expected{"tool", {"--title=a bc"}}},
        {"empty quotes are an argument", "tool \"\" x", {}, Expected{"tool", {"", "x"}}},
        {"unterminated quote runs to the end", "tool \"a  b", {}, Expected{"tool", {"a  b"}}},
        {"nothing else is special",
         "tool a;b $(x) `y` 'c d' \\e >f |g &h",
         {},
         Expected{"tool", {"a;b", "$(x)", "`y`", "'c", "d'", "\\e", ">f", "|g", "&h"}}},
        {"double-byte text",
         Sjis("メモ帳 表示 ソ"),
         {},
         Expected{Sjis("メモ帳"), {Sjis("表示"), Sjis("ソ")}}},
        {"empty line", "", {}, std::nullopt},
        {"only blanks", " \t ", {}, std::nullopt},
        {"empty program", "\"\" x", {}, std::nullopt},
    };
    for (const Case& c : cases)
        Check(c);
}

// Arguments are searched left to right and only the first copy of each placeholder is replaced. In
// "100%%1" the first "%1" starts at the second percent sign, which gives "100%" followed by the
// name. The program word is never searched.
TEST(BuildToolCommand, ReplacesTheFirstOccurrenceOfEachPlaceholder)
{
    const ToolValues all{kName, "SEL", "CLIP"};
    const Case cases[] = {
        {"file name", "xdg-open %1", all, Expected{"xdg-open", {kName}}},
        {"only the first", "tool %1 %1 x%1", all, Expected{"tool", {kName, "%1", "x%1"}}},
        {"first across arguments, left to right", "tool -a %2x -b %2", all,
         Expected{"tool", {"-a", "SELx", "-b", "%2"}}},
        {"order of the line does not matter", "tool %3 %2 %1", all,
         Expected{"tool", {"CLIP", "SEL", kName}}},
        {"inside a word and inside quotes", "tool --file=%1 \"--text=%2 %3\"", all,
         Expected{"tool", {"--file=" + kName, "--text=SEL CLIP"}}},
        {"adjacent placeholders", "tool %1%2%3", all, Expected{"tool", {kName + "SELCLIP"}}},
        {"percent before a placeholder", "tool 100%%1", all, Expected{"tool", {"100%" + kName}}},
        {"other numbers stay", "tool %4 %0 %%", all, Expected{"tool", {"%4", "%0", "%%"}}},
        {"the program is never replaced", "/opt/50%1/tool %1", all,
         Expected{"/opt/50%1/tool", {kName}}},
        {"a placeholder split by a quote is none", "tool %\"1\"", all, Expected{"tool", {"%1"}}},
    };
    for (const Case& c : cases)
        Check(c);
}

// An unquoted word that ends up empty is dropped, while a quoted one stays as an empty argument.
TEST(BuildToolCommand, EmptyValues)
{
    const Case cases[] = {
        // No document: the tool starts without a file, as with a line ending
        // in a blank.
        {"unquoted word that comes out empty is dropped",
         "notepad %1",
         {},
         Expected{"notepad", {}}},
        {"between other arguments", "tool a %2 b", {}, Expected{"tool", {"a", "b"}}},
        {"quoted one stays an empty argument", "tool \"%1\" b", {}, Expected{"tool", {"", "b"}}},
        {"inside a word", "tool --text=%3", {}, Expected{"tool", {"--text="}}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Inserted values are never split, searched or interpreted. With "%" and "x" for "%2%3", the
// result "%x" stays as it is.
TEST(BuildToolCommand, InsertedTextsStayDataInTheirOwnArgument)
{
    const std::string spaced = "/home/user/my docs/a \"b\" c.stx";
    const Case cases[] = {
        {"command separator",
         "tool %2",
         {"", "a; rm -rf ~", ""},
         Expected{"tool", {"a; rm -rf ~"}}},
        {"command substitution", "tool %2", {"", "$(reboot)", ""}, Expected{"tool", {"$(reboot)"}}},
        {"backquotes and redirection",
         "tool %3 x",
         {"", "", "`id` > /tmp/x | sh &"},
         Expected{"tool", {"`id` > /tmp/x | sh &", "x"}}},
        {"quotes and blanks in a file name",
         "xdg-open %1",
         {spaced, "", ""},
         Expected{"xdg-open", {spaced}}},
        {"quotes in a quoted argument",
         "tool \"--text=%2\" end",
         {"", "\" x \"", ""},
         Expected{"tool", {"--text=\" x \"", "end"}}},
        {"line breaks",
         "tool %3",
         {"", "", "one\r\ntwo\r\n"},
         Expected{"tool", {"one\r\ntwo\r\n"}}},
        {"leading dash stays one argument",
         "tool -- %2",
         {"", "-rf /", ""},
         Expected{"tool", {"--", "-rf /"}}},
        // Inserted texts are never searched: a name holding "%2" keeps it,
        // and the placeholder the user wrote still gets the selection.
        {"placeholders inside values",
         "tool %1 %2 %3",
         {"/tmp/100%2.stx", "%3 sel", "clip %1"},
         Expected{"tool", {"/tmp/100%2.stx", "%3 sel", "clip %1"}}},
        {"value and line text never join into a placeholder",
         "tool %2%3",
         {"", "%", "x"},
         Expected{"tool", {"%x"}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(BuildToolCommand, TellsWhereEachPieceComesFrom)
{
    const auto command = BuildToolCommand("tool --a=%1,%2:%3", {"/f", "S", "C"});
    ASSERT_TRUE(command.has_value());
    ASSERT_EQ(command->arguments.size(), 1u);
    // Each run of line text between placeholders is tagged CommandLine, and each inserted value is
    // tagged with its own source.
    const std::vector<ToolPiece> expected = {
        {ToolText::CommandLine, "--a="}, {ToolText::FileName, "/f"},   {ToolText::CommandLine, ","},
        {ToolText::Selection, "S"},      {ToolText::CommandLine, ":"}, {ToolText::Clipboard, "C"},
    };
    EXPECT_EQ(command->arguments[0].pieces, expected);

    // Quotes do not split the line's own text into pieces.
    const auto quoted = BuildToolCommand("tool a\"b c\"d", {});
    ASSERT_TRUE(quoted.has_value());
    ASSERT_EQ(quoted->arguments.size(), 1u);
    EXPECT_EQ(quoted->arguments[0].pieces,
              (std::vector<ToolPiece>{{ToolText::CommandLine, "ab cd"}}));
}

// Blanks and quotes count toward the 255 bytes. In the "never inside a character" case, "tool "
// leaves 250 bytes; "a" and 124 あ fill 249 bytes, and the next あ would need 251, so the cut keeps
// 249 bytes.
TEST(BuildToolCommand, CutsTheLineAt255Bytes)
{
    const std::string a300(300, 'a');
    // "あ" is two bytes.
    std::string oddSelection = "a";
    for (int i = 0; i < 127; ++i)
        oddSelection += Sjis("あ");
    std::string halfAt250 = "a";
    for (int i = 0; i < 124; ++i)
        halfAt250 += Sjis("あ");

    const std::string longName = "/" + std::string(249, 'n'); // 250 bytes
    const std::string overlongName = "/" + std::string(299, 'n');
    // 2 + 253 = 255 bytes, exactly at the limit.
    const std::string line255 = "t " + std::string(253, 'x');

    // In "a quote at the cut", the line is 2 + 251 + 1 + 2 = 256 bytes. The cut leaves a lone
    // opening quote, which, being unterminated, still gives an empty argument. In "halved
    // placeholder", "t " and the 251-byte name take 253 bytes, so " %" fills the limit and the "2"
    // is cut.
    const Case cases[] = {
        // "tool " takes 5 bytes, so 250 of the selection remain, and what
        // followed the placeholder is gone.
        {"selection", "tool %2 -x", {"", a300, ""}, Expected{"tool", {std::string(250, 'a')}}},
        {"clipboard", "tool %3", {"", "", a300}, Expected{"tool", {std::string(250, 'a')}}},
        {"never inside a character",
         "tool %2",
         {"", oddSelection, ""},
         Expected{"tool", {halfAt250}}},
        {"a line of 255 bytes is whole", line255, {}, Expected{"t", {std::string(253, 'x')}}},
        {"a longer line is cut", line255 + "yy z", {}, Expected{"t", {std::string(253, 'x')}}},
        {"blanks and quotes count",
         "t \"" + std::string(251, 'x') + "\" y",
         {},
         Expected{"t", {std::string(251, 'x')}}},
        {"a quote at the cut still makes an argument",
         "t " + std::string(251, 'x') + " \"\"",
         {},
         Expected{"t", {std::string(251, 'x'), ""}}},
        // The file name is never shortened; what follows it goes.
        {"file name kept whole",
         "xdg-open %1 -x",
         {overlongName, "", ""},
         Expected{"xdg-open", {overlongName}}},
        // After %1 the line is "t " + 250 + " %2 %3": cut at 255 it keeps
        // " %2" but not " %3", which is gone before %2 is replaced (an empty
        // selection would otherwise have pulled it back under the limit).
        {"cut after every replacement",
         "t %1 %2 %3",
         {longName, "", "CLIP"},
         Expected{"t", {longName}}},
        // A placeholder that the cut halves is no longer one.
        {"halved placeholder",
         "t %1 %2",
         {"/" + std::string(250, 'n'), "SEL", ""},
         Expected{"t", {"/" + std::string(250, 'n'), "%"}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(BuildToolCommand, FileNameTakesItsShiftJisLengthInTheLine)
{
    // "/" and twelve あ: 37 bytes of UTF-8, 25 of Shift_JIS.  "t " + 25 + " "
    // leaves 227 bytes for the selection.
    std::string native = "/";
    for (int i = 0; i < 12; ++i)
        native += "\xE3\x81\x82";
    const auto command = BuildToolCommand("t %1 %2", {native, std::string(300, 's'), ""});
    ASSERT_TRUE(command.has_value());
    ASSERT_EQ(command->arguments.size(), 2u);
    // The argument keeps the UTF-8 bytes as given, even though the budget counted the name at its
    // Shift_JIS length.
    EXPECT_EQ(command->arguments[0].Bytes(), native);
    EXPECT_EQ(command->arguments[1].Bytes(), std::string(227, 's'));
}

} // namespace
} // namespace rabesko
