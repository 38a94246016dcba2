/*
 * Tests CheckMessage, the check run on a message document, through a StatusRecorder sink that
 * plays back queued Yes/No answers and records every message box, status text and busy-cursor
 * change. Header fields the template shows are looked at first, and a line break in one stops the
 * run with a warning even with every check off. After that, machine-dependent characters in
 * fields, the 300-line count and the kinds in each body line are asked about. A Yes stops the run
 * with a focus and, for most kinds, a byte selection; a No lets it go on. The context sets the
 * wording and the ending: Interactive ends with a notice, Saving adds the save-abort text and ends
 * quietly, and SavingUnchecked asks nothing beyond header line breaks.
 */
#include "core/message/message_check.h"
#include "core/text/codec.h"

#include "status_recorder.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

using Focus = CheckResult::Focus;
using Selection = CheckResult::Selection;

const std::string kCaption = "Rabesko - \x83\x60\x83\x46\x83\x62\x83\x4e"; // チェック
const std::string kCircled1 = "\x87\x40";                                  // ①

// In Saving the kind line is followed by a line about breaking off the save before the question
// itself.
std::string Question(const char* kindUtf8, CheckContext context)
{
    return Sjis(std::string(kindUtf8) +
                (context == CheckContext::Saving ? "\n保存処理を中断して" : "") + "修正しますか？");
}

// Keeps the result next to the sink that recorded the run, so a test can look at both.
struct Checked
{
    CheckResult result;
    test::StatusRecorder sink;
};

Settings AllOff()
{
    Settings s = Settings::Defaults();
    auto& e = s.Environment;
    e.Check80Bytes = e.Check300Lines = e.CheckTabCode = e.CheckLineTop = e.CheckCompatible = false;
    return s;
}

// Queues the answers and runs the check, then checks that every queued answer was used and that
// the busy cursor is off again, so a case with too many answers fails here.
std::unique_ptr<Checked> Check(const MessageDocument& doc, std::vector<MessageAnswer> answers,
                               const Settings& settings = Settings::Defaults(),
                               CheckContext context = CheckContext::Interactive)
{
    auto c = std::make_unique<Checked>();
    c->sink.answers.assign(answers.begin(), answers.end());
    c->result = CheckMessage(doc, context, settings, c->sink);
    EXPECT_TRUE(c->sink.answers.empty()) << "questions left unasked";
    EXPECT_EQ(c->sink.busy, 0) << "the busy cursor is left on";
    return c;
}

MessageDocument Doc(TemplateKind kind, std::string body)
{
    MessageDocument doc;
    doc.templateKind = kind;
    doc.body = std::move(body);
    // This name shows in the status texts the check sets.
    doc.fileName = "/home/u/nif/upload/99123101.stx";
    return doc;
}

// Offsets count from the start of the body, CR LF pairs included.
void ExpectStopInBody(const CheckResult& r, std::size_t start, std::size_t length)
{
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.focus, Focus::Body);
    ASSERT_TRUE(r.selection);
    EXPECT_EQ(r.selection->start, ByteOffset(start));
    EXPECT_EQ(r.selection->length, ByteCount(length));
}

// Only an Interactive run that goes to the end shows this notice; Saving shows none.
void ExpectFinished(const Checked& c)
{
    EXPECT_FALSE(c.result.stopped);
    EXPECT_EQ(c.result.focus, Focus::None);
    ASSERT_FALSE(c.sink.messages.empty());
    EXPECT_EQ(c.sink.messages.back().text, Sjis("チェックは終了しました。"));
    EXPECT_EQ(c.sink.messages.back().icon, MessageIcon::Information);
    EXPECT_EQ(c.sink.messages.back().buttons, MessageButtons::Ok);
}

struct LineBreakCase
{
    const char* name;
    TemplateKind kind;
    HeaderField field;
    HeaderInput input;
    const char* textUtf8;
};

void PrintTo(const LineBreakCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderLineBreak : public ::testing::TestWithParam<LineBreakCase>
{};

TEST_P(HeaderLineBreak, IsReportedEvenWithEveryCheckOffAndStops)
{
    const LineBreakCase& c = GetParam();
    // Every context is run, including SavingUnchecked, which otherwise asks nothing.
    for (const CheckContext context :
         {CheckContext::Interactive, CheckContext::Saving, CheckContext::SavingUnchecked}) {
        MessageDocument doc = Doc(c.kind, "body\r\n");
        doc.field(c.field) = "a\rb";
        auto checked = Check(doc, {}, AllOff(), context);
        const CheckResult& r = checked->result;
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.focus, Focus::Field);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.input, c.input);
        // A line break focuses its field but selects nothing.
        EXPECT_FALSE(r.selection);
        ASSERT_EQ(checked->sink.messages.size(), 1u);
        const test::ShownMessage& m = checked->sink.messages[0];
        EXPECT_EQ(m.caption, kCaption);
        EXPECT_EQ(m.text,
                  Sjis(std::string(c.textUtf8) +
                       (context != CheckContext::Interactive ? "\n保存処理を中断します。" : "")));
        EXPECT_EQ(m.icon, MessageIcon::Warning);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        // With the check off, nothing shows that a check runs.
        if (context == CheckContext::SavingUnchecked)
            EXPECT_TRUE(checked->sink.statuses.empty());
        else
            EXPECT_EQ(checked->sink.statuses,
                      (std::vector<std::string>{Sjis("チェック中:") + doc.fileName}));
        // The run stops before the busy cursor is ever turned on.
        EXPECT_EQ(checked->sink.maxBusy, 0);
    }
}

// Forum and WebBoard titles both go to the ForumTitle input, while a Mail title has its own.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderLineBreak,
    ::testing::Values(
        LineBreakCase{"ForumTitle", TemplateKind::Forum, HeaderField::Title,
                      HeaderInput::ForumTitle, "タイトルに改行コードが含まれています。"},
        LineBreakCase{"CommentTo", TemplateKind::Forum, HeaderField::CommentTo,
                      HeaderInput::CommentTo, "コメント先発言番号に改行コードが含まれています。"},
        LineBreakCase{"WebBoardTitle", TemplateKind::WebBoard, HeaderField::Title,
                      HeaderInput::ForumTitle, "タイトルに改行コードが含まれています。"},
        LineBreakCase{"MailTitle", TemplateKind::Mail, HeaderField::Title, HeaderInput::MailTitle,
                      "タイトルに改行コードが含まれています。"},
        LineBreakCase{"DestinationId", TemplateKind::Mail, HeaderField::DestinationId,
                      HeaderInput::DestinationId, "送信先IDに改行コードが含まれています。"},
        LineBreakCase{"Handle", TemplateKind::Mail, HeaderField::Handle, HeaderInput::Handle,
                      "ハンドルに改行コードが含まれています。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckMessage, TitleOfOnlyACrIsReported)
{
    MessageDocument doc = Doc(TemplateKind::Forum, "");
    // A lone CR with nothing around it counts as a line break.
    doc.title = "\r";
    EXPECT_TRUE(Check(doc, {}, AllOff())->result.stopped);
}

TEST(CheckMessage, LineBreaksComeBeforeEveryQuestionInFieldOrder)
{
    MessageDocument doc = Doc(TemplateKind::Mail, "\t\r\n");
    doc.title = kCircled1;
    doc.destinationId = "ID\n";
    doc.handle = "H\r\n";
    // The body's tab and the title's machine-dependent character are never asked about:
    // DestinationId is the first field with a break, and its warning is the only message, so
    // Handle's break is not reported.
    auto c = Check(doc, {});
    EXPECT_EQ(c->result.field, HeaderField::DestinationId);
    ASSERT_EQ(c->sink.messages.size(), 1u);
}

TEST(CheckMessage, FieldsTheTemplateDoesNotShowAreNotChecked)
{
    MessageDocument doc = Doc(TemplateKind::Plain, "ok\r\n");
    // The Plain template shows neither title nor handle, so their break and character are ignored
    // and the run finishes.
    doc.title = "a\r\nb" + kCircled1;
    doc.handle = "\n";
    ExpectFinished(*Check(doc, {}));
}

TEST(CheckMessage, MachineDependentInAFieldSelectsTwoBytesThere)
{
    MessageDocument doc = Doc(TemplateKind::Mail, "");
    // "ab" is two bytes, so Yes selects the character from 2 for 2 within the field.
    doc.handle = "ab" + kCircled1;
    auto c = Check(doc, {MessageAnswer::Yes});
    EXPECT_TRUE(c->result.stopped);
    EXPECT_EQ(c->result.focus, Focus::Field);
    EXPECT_EQ(c->result.input, HeaderInput::Handle);
    ASSERT_TRUE(c->result.selection);
    EXPECT_EQ(c->result.selection->start, ByteOffset(2));
    EXPECT_EQ(c->result.selection->length, ByteCount(2));
    EXPECT_EQ(c->sink.messages[0].text,
              Question("機種依存文字が含まれています。", CheckContext::Interactive));
    EXPECT_EQ(c->sink.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(c->sink.messages[0].buttons, MessageButtons::YesNo);
    // The field question comes before the busy cursor goes on.
    EXPECT_FALSE(c->sink.busyAtMessage[0]);
}

TEST(CheckMessage, NoForTheTitleStillTestsTheOtherFieldsButNoBodyLine)
{
    MessageDocument doc = Doc(TemplateKind::Forum, kCircled1 + "\r\n");
    doc.title = kCircled1;
    doc.commentTo = kCircled1;
    // A No to the title's character still lets commentTo be asked, but the same character in the
    // body line then goes unasked.
    auto c = Check(doc, {MessageAnswer::No, MessageAnswer::No});
    ASSERT_EQ(c->sink.messages.size(), 3u); // two questions and the end message
    ExpectFinished(*c);

    // Yes for commentTo stops the run there instead.
    auto yes = Check(doc, {MessageAnswer::No, MessageAnswer::Yes});
    EXPECT_EQ(yes->result.focus, Focus::Field);
    EXPECT_EQ(yes->result.field, HeaderField::CommentTo);
}

TEST(CheckMessage, EightyBytesPassAndEightyOneAreAsked)
{
    ExpectFinished(*Check(Doc(TemplateKind::Plain, std::string(80, 'x') + "\r\n"), {}));

    // Exactly 80 bytes pass; the 81-byte line starts after "short\r\n", so Yes selects from 7 for
    // 81, the whole line.
    const std::string body = "short\r\n" + std::string(81, 'x') + "\r\nend";
    auto c = Check(Doc(TemplateKind::Plain, body), {MessageAnswer::Yes});
    ExpectStopInBody(c->result, 7, 81);
    EXPECT_EQ(c->sink.messages[0].text,
              Question("80ﾊﾞｲﾄを超えている行があります。", CheckContext::Interactive));
    // Body questions, unlike field ones, come while the busy cursor is on.
    EXPECT_TRUE(c->sink.busyAtMessage[0]);
}

TEST(CheckMessage, WrappedLineIsOneLineAndYesSelectsAllOfIt)
{
    // However the window wraps it, a line runs to its CR LF.
    auto first =
        Check(Doc(TemplateKind::Plain, std::string(100, 'w') + "\r\n"), {MessageAnswer::Yes});
    ExpectStopInBody(first->result, 0, 100);

    const std::string line(400, 'z');
    // A last line without CR LF runs to the body's end: from 3 for 400.
    auto last = Check(Doc(TemplateKind::Plain, "a\r\n" + line), {MessageAnswer::Yes});
    ExpectStopInBody(last->result, 3, 400);
}

TEST(CheckMessage, NoToLengthAsksNoMoreLengthsButOtherKindsStillCome)
{
    const std::string body = std::string(90, 'a') + "\r\n" + std::string(90, 'b') + "\r\nx\ty\r\n";
    // No to the first long line leaves the second one unasked; the tab on the third line, at 92 +
    // 92 + 1 = 185, is asked next.
    auto c = Check(Doc(TemplateKind::Plain, body), {MessageAnswer::No, MessageAnswer::Yes});
    ASSERT_EQ(c->sink.messages.size(), 2u);
    EXPECT_EQ(c->sink.messages[1].text,
              Question("TABコードが含まれています。", CheckContext::Interactive));
    ExpectStopInBody(c->result, 185, 1);
}

TEST(CheckMessage, TabSelectsOneByteAtTheFirstTabOfTheLine)
{
    auto c = Check(Doc(TemplateKind::Plain, "ok\r\nab\tc\td\r\n"), {MessageAnswer::Yes});
    // The first of the two tabs is selected, at 4 + 2 = 6, one byte long.
    ExpectStopInBody(c->result, 6, 1);
}

TEST(CheckMessage, TabAndMachineDependentAreFoundPastTheFirst255Bytes)
{
    Settings settings = Settings::Defaults();
    settings.Environment.Check80Bytes = false;
    const std::string line = std::string(300, 'a') + "\t" + std::string(100, 'b') + kCircled1;
    // With length off the first question is the tab at byte 300 of the line; after No, kCircled1
    // is found at 300 + 1 + 100 = 401 into the line.
    auto c = Check(Doc(TemplateKind::Plain, "x\r\n" + line),
                   {MessageAnswer::No, MessageAnswer::Yes}, settings);
    ExpectStopInBody(c->result, 3 + 401, 2);
}

struct LineStartCase
{
    const char* name;
    std::string line;
    std::size_t selected; // 0: not forbidden
};

void PrintTo(const LineStartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ForbiddenLineStart : public ::testing::TestWithParam<LineStartCase>
{};

TEST_P(ForbiddenLineStart, IsAskedAboutAndYesSelectsItsStart)
{
    const LineStartCase& c = GetParam();
    const MessageDocument doc = Doc(TemplateKind::Plain, "first\r\n" + c.line + "\r\n");
    if (c.selected == 0) {
        ExpectFinished(*Check(doc, {}));
        return;
    }
    auto checked = Check(doc, {MessageAnswer::Yes});
    // The selection starts at the start of the second line, byte 7, and covers only the marked
    // prefix.
    ExpectStopInBody(checked->result, 7, c.selected);
    EXPECT_EQ(checked->sink.messages[0].text,
              Question("行頭禁止記号が含まれています。", CheckContext::Interactive));
}

// Only "/post" in any case (five bytes, even inside a longer word), "/e" with anything after it,
// "//" and the FullWidthGreater bytes are marked, each at the very start of a line only. A leading
// space, a half-width ">", "/pos", "/p" and FullWidthSlashE all pass.
INSTANTIATE_TEST_SUITE_P(Cases, ForbiddenLineStart,
                         ::testing::Values(LineStartCase{"Post", "/post", 5},
                                           LineStartCase{"PostInCapitals", "/POST here", 5},
                                           LineStartCase{"PostMixedCase", "/PoSt", 5},
                                           LineStartCase{"PostFollowedByMore", "/posting", 5},
                                           LineStartCase{"E", "/e", 2},
                                           LineStartCase{"EFollowedByLetters", "/Exit", 2},
                                           LineStartCase{"TwoSlashes", "//comment", 2},
                                           LineStartCase{"FullWidthGreater", "\x81\x84quote", 2},
                                           LineStartCase{"PostAfterASpace", " /post", 0},
                                           LineStartCase{"HalfWidthGreater", ">quote", 0},
                                           LineStartCase{"ShortPost", "/pos", 0},
                                           LineStartCase{"OtherSlash", "/p", 0},
                                           LineStartCase{"FullWidthSlashE",
                                                         "\x81\x5e"
                                                         "e",
                                                         0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckMessage, MachineDependentInTheBodySelectsTwoBytes)
{
    auto c =
        Check(Doc(TemplateKind::Plain, "abc\r\nxy" + kCircled1 + "\r\n"), {MessageAnswer::Yes});
    // "abc\r\n" is 5 bytes and "xy" two more, so the selection starts at 7.
    ExpectStopInBody(c->result, 7, 2);

    // ｇ@ (0x82 0x87 0x40) holds the bytes of ① across two characters: the
    // real ① after it is the one selected, and ｇ@ alone is no finding.
    auto straddling = Check(Doc(TemplateKind::Plain, "abc\r\n\x82\x87\x40" + kCircled1 + "\r\n"),
                            {MessageAnswer::Yes});
    // The three straddling bytes push the whole kCircled1 to 5 + 3 = 8.
    ExpectStopInBody(straddling->result, 8, 2);
    ExpectFinished(*Check(Doc(TemplateKind::Plain, "\x82\x87\x40\r\n"), {}));
}

TEST(CheckMessage, OneByteEntryIsSelectedWithTheByteAfterIt)
{
    Settings settings = Settings::Defaults();
    settings.Environment.UnCompatible = "#";
    auto c = Check(Doc(TemplateKind::Plain, "ab#cd\r\n"), {MessageAnswer::Yes}, settings);
    // A one-byte entry is selected together with the byte after it: in "ab#cd" that is from 2 for
    // 2.
    ExpectStopInBody(c->result, 2, 2);
    // At the very end of the body nothing past it is selected.
    auto end = Check(Doc(TemplateKind::Plain, "ab#"), {MessageAnswer::Yes}, settings);
    ExpectStopInBody(end->result, 2, 1);
}

TEST(CheckMessage, EmptyListFindsNoMachineDependentCharacter)
{
    Settings settings = Settings::Defaults();
    // Emptying the list drops machine-dependent findings in both the title and the body while
    // CheckCompatible stays on.
    settings.Environment.UnCompatible.clear();
    MessageDocument doc = Doc(TemplateKind::Forum, kCircled1 + "\r\n");
    doc.title = kCircled1;
    ExpectFinished(*Check(doc, {}, settings));
}

TEST(CheckMessage, ThreeHundredLinesCountLineBreaksAndFilledFields)
{
    Settings settings = AllOff();
    settings.Environment.Check300Lines = true;
    std::string body;
    for (int i = 0; i < 298; ++i)
        body += "\r\n"; // empty lines, the first one included, count like any other
    MessageDocument doc = Doc(TemplateKind::Mail, body);
    doc.title = "T";
    doc.handle = "H";
    ExpectFinished(*Check(doc, {}, settings)); // 298 + 2 = 300

    doc.destinationId = "ID"; // 301
    auto yes = Check(doc, {MessageAnswer::Yes}, settings);
    EXPECT_TRUE(yes->result.stopped);
    EXPECT_EQ(yes->result.focus, Focus::Body);
    // The 300-line question focuses the body but selects nothing.
    EXPECT_FALSE(yes->result.selection);
    EXPECT_EQ(yes->sink.messages[0].text,
              Question("全体が300行を超えています。", CheckContext::Interactive));

    // No lets the run go on to the line checks.
    settings.Environment.CheckTabCode = true;
    doc.body += "\t";
    // After No to the count, the tab appended after 298 CR LF pairs sits at byte 596.
    auto no = Check(doc, {MessageAnswer::No, MessageAnswer::Yes}, settings);
    ExpectStopInBody(no->result, 596, 1);
}

TEST(CheckMessage, ThreeHundredLinesIsOffByDefault)
{
    std::string body;
    for (int i = 0; i < 400; ++i)
        body += "\r\n";
    // The 300-line check is off by default, so 400 lines finish without a question.
    ExpectFinished(*Check(Doc(TemplateKind::Plain, body), {}));
}

TEST(CheckMessage, SavingWithEveryQuestionAnsweredNoGoesAheadQuietly)
{
    MessageDocument doc =
        Doc(TemplateKind::Forum, std::string(81, 'x') + "\t/post" + kCircled1 + "\r\n/e\r\n");
    doc.title = kCircled1;
    // The four answers go to the title's character, the first line's length, its tab, and the "/e"
    // line start; "/post" there is not at the line start. The body's kCircled1 goes unasked after
    // the title's No.
    auto c =
        Check(doc, {MessageAnswer::No, MessageAnswer::No, MessageAnswer::No, MessageAnswer::No},
              Settings::Defaults(), CheckContext::Saving);
    EXPECT_FALSE(c->result.stopped);
    ASSERT_EQ(c->sink.messages.size(), 4u); // no end message
    EXPECT_EQ(c->sink.messages[0].text,
              Question("機種依存文字が含まれています。", CheckContext::Saving));
    EXPECT_EQ(c->sink.messages[1].text,
              Question("80ﾊﾞｲﾄを超えている行があります。", CheckContext::Saving));
    EXPECT_EQ(c->sink.messages[2].text,
              Question("TABコードが含まれています。", CheckContext::Saving));
    EXPECT_EQ(c->sink.messages[3].text,
              Question("行頭禁止記号が含まれています。", CheckContext::Saving));
    // The status keeps the checking text for the save to replace.
    EXPECT_EQ(c->sink.statuses, (std::vector<std::string>{Sjis("チェック中:") + doc.fileName}));
}

TEST(CheckMessage, SavingUncheckedAsksNothingBeyondHeaderLineBreaks)
{
    MessageDocument doc =
        Doc(TemplateKind::Forum, std::string(81, 'x') + "\t/post" + kCircled1 + "\r\n/e\r\n");
    doc.title = kCircled1;
    // The same document as in the Saving test raises no question and sets no status text here.
    auto c = Check(doc, {}, Settings::Defaults(), CheckContext::SavingUnchecked);
    EXPECT_FALSE(c->result.stopped);
    EXPECT_TRUE(c->sink.messages.empty());
    EXPECT_TRUE(c->sink.statuses.empty());
}

TEST(CheckMessage, InteractiveEndPutsTheFileNameBackAfterTheCursor)
{
    const MessageDocument doc = Doc(TemplateKind::Plain, "fine\r\n");
    auto c = Check(doc, {});
    // The status shows the checking text, then the file name alone again, both set while the busy
    // cursor is off, though it was on once in between.
    EXPECT_EQ(c->sink.statuses,
              (std::vector<std::string>{Sjis("チェック中:") + doc.fileName, doc.fileName}));
    EXPECT_EQ(c->sink.busyAtStatus, (std::vector<bool>{false, false}));
    EXPECT_EQ(c->sink.busyAtMessage, (std::vector<bool>{false}));
    EXPECT_EQ(c->sink.maxBusy, 1);
    EXPECT_EQ(c->sink.messages[0].caption, kCaption);
}

TEST(CheckMessage, StoppingAtALineLeavesTheDocumentAsItWas)
{
    MessageDocument doc = Doc(TemplateKind::Forum, "a\tb\r\n");
    doc.title = "T";
    const MessageDocument before = doc;
    // The result is dropped; the document itself must come back unchanged and not marked as
    // modified.
    Check(doc, {MessageAnswer::Yes});
    EXPECT_EQ(doc.body, before.body);
    EXPECT_EQ(doc.title, before.title);
    EXPECT_FALSE(IsModified(doc));
}

} // namespace
} // namespace rabesko
