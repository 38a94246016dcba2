#include "core/message/header_input.h"
#include "core/message/message_document.h"
#include "core/message/switch_template.h"
#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rabesko {
namespace {

using K = TemplateKind;

MessageDocument Doc(K kind, std::string title, std::string commentTo, std::string destinationId,
                    std::string handle, std::string body)
{
    MessageDocument doc;
    doc.templateKind = kind;
    doc.title = std::move(title);
    doc.commentTo = std::move(commentTo);
    doc.destinationId = std::move(destinationId);
    doc.handle = std::move(handle);
    doc.body = std::move(body);
    return doc;
}

struct Fields
{
    std::string title, commentTo, destinationId, handle, body;
    friend bool operator==(const Fields&, const Fields&) = default;
};

Fields Of(const MessageDocument& d)
{
    return {d.title, d.commentTo, d.destinationId, d.handle, d.body};
}

void PrintTo(const Fields& f, std::ostream* os)
{
    *os << "{title=" << f.title << " re=" << f.commentTo << " to=" << f.destinationId
        << " from=" << f.handle << " body=" << testing::PrintToString(f.body) << "}";
}

// Every cell of the conversion table, from a document whose four fields are
// all filled, with one body line below.
TEST(SwitchTemplate, TableOfMovesFromFilledFields)
{
    struct Case
    {
        K from, to;
        Fields expected;
    };
    const std::string b = "body\r\n";
    const std::vector<Case> cases = {
        {K::Forum, K::Forum, {"T", "1", "D", "H", b}},
        {K::Forum, K::WebBoard, {"T", "", "D", "H", "RE:1\r\n" + b}},
        // The destination and handle were emptied before the pull: the lines
        // that mail has keys for come back out at once.
        {K::Forum, K::Mail, {"T", "1", "", "", "RE:1\r\n" + b}},
        {K::Forum, K::Plain, {"T", "1", "D", "H", "SUB:T\r\nRE:1\r\n" + b}},
        {K::WebBoard, K::Forum, {"T", "1", "D", "H", b}},
        {K::WebBoard, K::WebBoard, {"T", "1", "D", "H", b}},
        {K::WebBoard, K::Mail, {"T", "1", "", "", b}},
        {K::WebBoard, K::Plain, {"T", "1", "D", "H", "SUB:T\r\n" + b}},
        // Mail to Forum pushes TO: and FROM: lines; Forum has no key for them.
        {K::Mail, K::Forum, {"T", "", "D", "H", "TO:D\r\nFROM:H\r\n" + b}},
        {K::Mail, K::WebBoard, {"T", "", "D", "H", "TO:D\r\nFROM:H\r\n" + b}},
        {K::Mail, K::Mail, {"T", "1", "D", "H", b}},
        {K::Mail, K::Plain, {"T", "1", "D", "H", "TO:D\r\nSUB:T\r\nFROM:H\r\n" + b}},
        {K::Plain, K::Forum, {"", "", "D", "H", b}},
        {K::Plain, K::WebBoard, {"", "", "D", "H", b}},
        {K::Plain, K::Mail, {"", "1", "", "", b}},
        {K::Plain, K::Plain, {"T", "1", "D", "H", b}},
    };
    for (const Case& c : cases) {
        MessageDocument doc = Doc(c.from, "T", "1", "D", "H", b);
        SwitchTemplate(doc, c.to);
        EXPECT_EQ(doc.templateKind, c.to);
        EXPECT_EQ(Of(doc), c.expected) << int(c.from) << " -> " << int(c.to);
    }
}

TEST(SwitchTemplate, MailToForumAndBack)
{
    MessageDocument doc = Doc(K::Mail, "T", "", "ABC12345", "H", Sjis("本文\r\n"));
    SwitchTemplate(doc, K::Forum);
    EXPECT_EQ(Of(doc),
              (Fields{"T", "", "ABC12345", "H", Sjis("TO:ABC12345\r\nFROM:H\r\n本文\r\n")}));
    SwitchTemplate(doc, K::Mail);
    EXPECT_EQ(Of(doc), (Fields{"T", "", "ABC12345", "H", Sjis("本文\r\n")}));
}

TEST(SwitchTemplate, ForumToWebBoardAndBack)
{
    MessageDocument doc = Doc(K::Forum, "T", "123", "", "", "x");
    SwitchTemplate(doc, K::WebBoard);
    EXPECT_EQ(Of(doc), (Fields{"T", "", "", "", "RE:123\r\nx"}));
    SwitchTemplate(doc, K::Forum);
    EXPECT_EQ(Of(doc), (Fields{"T", "123", "", "", "x"}));
}

TEST(SwitchTemplate, ForumToPlainToMailLeavesTheReplyLineFirst)
{
    MessageDocument doc = Doc(K::Forum, "T", "123", "", "", "x");
    SwitchTemplate(doc, K::Plain);
    EXPECT_EQ(doc.body, "SUB:T\r\nRE:123\r\nx");
    SwitchTemplate(doc, K::Mail);
    // The comment-to value stays in its field, hidden and never saved, until
    // a template that shows it is chosen.
    EXPECT_EQ(Of(doc), (Fields{"T", "123", "", "", "RE:123\r\nx"}));
}

TEST(SwitchTemplate, PullsRepeatUntilNothingIsTaken)
{
    // Each key of a pass looks at the first line as the earlier keys left it;
    // a later pass takes what an earlier key missed.
    MessageDocument doc = Doc(K::Plain, "", "", "", "", "FROM:h\r\nTO:d\r\nsub:t\r\nrest");
    SwitchTemplate(doc, K::Mail);
    EXPECT_EQ(Of(doc), (Fields{"t", "", "d", "h", "rest"}));

    // A filled field is not pulled again: the second SUB: line stays.
    doc = Doc(K::Plain, "", "", "", "", "SUB:a\r\nSUB:b\r\nx");
    SwitchTemplate(doc, K::WebBoard);
    EXPECT_EQ(Of(doc), (Fields{"a", "", "", "", "SUB:b\r\nx"}));

    // A key line with an empty value leaves its field empty, so the next such
    // line is taken in the next pass.
    doc = Doc(K::Plain, "", "", "", "", "SUB:\r\nSUB:b\r\nx");
    SwitchTemplate(doc, K::WebBoard);
    EXPECT_EQ(Of(doc), (Fields{"b", "", "", "", "x"}));

    // A last line without CR LF is taken whole.
    doc = Doc(K::Plain, "", "", "", "", "sub:abc");
    SwitchTemplate(doc, K::WebBoard);
    EXPECT_EQ(Of(doc), (Fields{"abc", "", "", "", ""}));

    // Only the first line is ever a header line.
    doc = Doc(K::Plain, "", "", "", "", "x\r\nSUB:a\r\n");
    SwitchTemplate(doc, K::WebBoard);
    EXPECT_EQ(Of(doc), (Fields{"", "", "", "", "x\r\nSUB:a\r\n"}));
}

TEST(SwitchTemplate, SameTemplateOnlyPullsIntoEmptyFields)
{
    MessageDocument doc = Doc(K::Forum, "T", "", "", "", "sub:u\r\nRE:5\r\nx");
    SwitchTemplate(doc, K::Forum);
    EXPECT_EQ(Of(doc), (Fields{"T", "", "", "", "sub:u\r\nRE:5\r\nx"}));
    doc.title.clear();
    SwitchTemplate(doc, K::Forum);
    EXPECT_EQ(Of(doc), (Fields{"u", "5", "", "", "x"}));
}

TEST(SwitchTemplate, LongValuesMoveWhole)
{
    const std::string value = Sjis(std::string(300, 'v'));
    MessageDocument doc = Doc(K::Plain, "", "", "", "", "SUB:" + value + "\r\nx");
    SwitchTemplate(doc, K::WebBoard);
    EXPECT_EQ(doc.title, value);
    SwitchTemplate(doc, K::Plain);
    EXPECT_EQ(doc.body, "SUB:" + value + "\r\nx");
}

TEST(SwitchTemplate, DoubleByteValuesKeepTheirBytes)
{
    // Second bytes 0x5C and 0x7C, and a value made of double-byte characters.
    const std::string title = "\x83\x5C\x95\x5C";
    MessageDocument doc = Doc(K::Mail, title, "", "\x83\x7C", "", "");
    SwitchTemplate(doc, K::Plain);
    EXPECT_EQ(doc.body, "TO:\x83\x7C\r\nSUB:" + title + "\r\n");
    doc.title.clear();
    doc.destinationId.clear();
    SwitchTemplate(doc, K::Mail);
    EXPECT_EQ(Of(doc), (Fields{title, "", "\x83\x7C", "", ""}));
}

TEST(SwitchTemplate, KeepsTheDocumentModifiedExactlyWhenItWas)
{
    MessageDocument doc = Doc(K::Mail, "T", "", "D", "H", "x");
    SwitchTemplate(doc, K::Forum);
    EXPECT_FALSE(IsModified(doc));
    doc.modified.handle = true;
    SwitchTemplate(doc, K::Mail);
    EXPECT_TRUE(IsModified(doc));
    EXPECT_TRUE(doc.modified.body);
    EXPECT_FALSE(doc.modified.handle);
}

TEST(SwitchTemplate, StartsTheUndoStateAfresh)
{
    MessageDocument doc = Doc(K::Mail, "T", "", "D", "H", "x");
    doc.undo.undoFlag = true;
    doc.undo.bodySnapshot = "old";
    doc.undo.bodyCaret = 3;
    SwitchTemplate(doc, K::Forum);
    EXPECT_FALSE(doc.undo.undoFlag);
    EXPECT_EQ(doc.undo.bodySnapshot, doc.body);
    EXPECT_EQ(doc.undo.bodyCaret, 0u);
    EXPECT_EQ(doc.undo.field(HeaderInput::ForumTitle).text, "T");
}

TEST(HeaderInput, CommentToNonBecomesUpperCase)
{
    struct Case
    {
        std::string typed;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"non", "NON"},         {"Non", "NON"},        {"nOn", "NON"},     {"NON", std::nullopt},
        {"none", std::nullopt}, {"123", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto tidied = TidyCommentTo(c.typed, 2);
        ASSERT_EQ(tidied.has_value(), c.shown.has_value()) << c.typed;
        if (tidied) {
            EXPECT_EQ(tidied->text, *c.shown);
            EXPECT_EQ(tidied->caret, 2u);
        }
    }
}

TEST(HeaderInput, DestinationIdPrefixesAndMemberIds)
{
    struct Case
    {
        std::string typed;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"inet:User@Example.com", "INET:User@Example.com"},
        {"Inet:a", "INET:a"},
        {"inet:", "INET:"},
        {"INET:abc", std::nullopt},
        {"pcv>abc", "PCV>abc"},
        {"cis>xY", "CIS>xY"},
        {"ntt>ab", "NTT>ab"},
        // A prefix wins over the member-ID length.
        {"ntt>abcd", "NTT>abcd"},
        {"abc12345", "ABC12345"},
        {"ABC12345", std::nullopt},
        {"abc1234", std::nullopt},
        {"abc123456", std::nullopt},
        {"inet", std::nullopt},
        // 8 bytes with a double-byte character: its bytes are untouched
        // (0x82 0x61 is "ａ", whose second byte is a lower-case letter).
        {"ab\x82\x61"
         "cdef",
         "AB\x82\x61"
         "CDEF"},
        {"\x83\x41\x83\x42\x83\x43\x83\x44", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto tidied = TidyDestinationId(c.typed, 5);
        ASSERT_EQ(tidied.has_value(), c.shown.has_value()) << c.typed;
        if (tidied) {
            EXPECT_EQ(tidied->text, *c.shown) << c.typed;
            EXPECT_EQ(tidied->caret, 5u);
        }
    }
}

} // namespace
} // namespace rabesko
