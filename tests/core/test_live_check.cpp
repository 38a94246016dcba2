/*
 * Tests the live findings that mark problems in the edited text. FindLineProblems works on
 * Shift_JIS byte lines, FindTextProblems on UTF-16 widget text, and FindFieldProblems on header
 * fields, while FindingTip gives a finding's tooltip text. The per-line LiveFindings model is
 * updated edit by edit. Each of these takes the rules a LiveRules builds from the Environment
 * settings, so turning a check off in the settings drops its kind from the findings. One test runs
 * CheckMessage on the same lines to hold the live findings and the check command to the same
 * positions.
 */
#include "core/message/line_rules.h"
#include "core/message/live_check.h"
#include "core/message/message_check.h"
#include "core/text/codec.h"

#include "status_recorder.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

// The byte offsets in the cases below count each of these as two bytes.
const std::string kCircled1 = "\x87\x40"; // ①
const std::string kCircled2 = "\x87\x41"; // ②
const std::string kA = "\x82\xa0";        // あ

using K = FindingKind;

// findings is the exact list expected. Each entry holds its kind, its byte span as start and
// length, and a code that is nonzero only for a machine-dependent character, where it is that
// character's two bytes read as one number.
struct LineCase
{
    const char* name;
    std::string line;
    std::vector<LineFinding> findings;
};

// Lets gtest name a failing parameter by its case name instead of printing its bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindLineProblemsTest : public ::testing::TestWithParam<LineCase>
{};

TEST_P(FindLineProblemsTest, FindsEveryProblemWithItsBytes)
{
    // Under the default Environment settings all four kinds are looked for.
    const LiveRules live(Settings::Defaults().Environment);
    EXPECT_EQ(FindLineProblems(GetParam().line, live.rules()), GetParam().findings);
}

// Over80Bytes spans start at byte 80 and run to the line's end: 81 x's give {80, 1}, and "//\t"
// plus a two-byte character plus 80 x's (85 bytes) give {80, 5}. A character straddling the limit
// moves the start back to its first byte: 79 x's, a two-byte character and "yz" give {79, 4}. In
// MachineDependentWithCodes the second mark is at byte 5, after 2 + 1 + 2 bytes. KindsInCheckOrder
// fixes the order of kinds in the result whatever their positions.
INSTANTIATE_TEST_SUITE_P(
    ShiftJisLines, FindLineProblemsTest,
    ::testing::Values(
        LineCase{"Clean", "plain " + kA + " text", {}},
        LineCase{"EightyBytes", std::string(78, 'x') + kA, {}},
        LineCase{"EightyOneBytes", std::string(81, 'x'), {{K::Over80Bytes, {80, 1}, 0}}},
        // The character that reaches past byte 80 is marked whole.
        LineCase{"CharacterAcrossTheLimit",
                 std::string(79, 'x') + kA + "yz",
                 {{K::Over80Bytes, {79, 4}, 0}}},
        LineCase{
            "EveryTab", "a\tb" + kA + "\t", {{K::TabCode, {1, 1}, 0}, {K::TabCode, {5, 1}, 0}}},
        LineCase{"PostInAnyCase", "/PoSt now", {{K::ForbiddenLineStart, {0, 5}, 0}}},
        LineCase{"SlashE", "/exit", {{K::ForbiddenLineStart, {0, 2}, 0}}},
        LineCase{"TwoSlashes", "// note", {{K::ForbiddenLineStart, {0, 2}, 0}}},
        LineCase{"FullWidthGreater", "\x81\x84quote", {{K::ForbiddenLineStart, {0, 2}, 0}}},
        LineCase{"SlashesLaterInTheLine", "a//b /e", {}},
        LineCase{"MachineDependentWithCodes",
                 kCircled1 + "x" + kA + kCircled2,
                 {{K::MachineDependent, {0, 2}, 0x8740}, {K::MachineDependent, {5, 2}, 0x8741}}},
        // 0x88 0x87 is one character; the 0x87 0x40 across it is no ①.
        LineCase{"MachineDependentOnlyOnBoundaries", "\x88\x87\x40", {}},
        LineCase{"KindsInCheckOrder",
                 "//\t" + kCircled1 + std::string(80, 'x'),
                 {{K::Over80Bytes, {80, 5}, 0},
                  {K::TabCode, {2, 1}, 0},
                  {K::ForbiddenLineStart, {0, 2}, 0},
                  {K::MachineDependent, {3, 2}, 0x8740}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindLineProblems, KindsTheCheckSettingsTurnOffAreNotLookedFor)
{
    Settings s = Settings::Defaults();
    auto& e = s.Environment;
    // With these four flags off, the line that gives four findings in KindsInCheckOrder gives
    // none.
    e.Check80Bytes = e.CheckTabCode = e.CheckLineTop = e.CheckCompatible = false;
    const LiveRules live(e);
    EXPECT_TRUE(FindLineProblems("//\t" + kCircled1 + std::string(80, 'x'), live.rules()).empty());

    // The user's own list: ② only.
    e.CheckCompatible = true;
    // UnCompatible replaces the default list rather than adding to it, so kCircled1 in the same
    // text goes unfound and kCircled2 is found at byte 2, just after it.
    e.UnCompatible = kCircled2;
    const LiveRules own(e);
    EXPECT_EQ(FindLineProblems(kCircled1 + kCircled2, own.rules()),
              (std::vector<LineFinding>{{K::MachineDependent, {2, 2}, 0x8741}}));
}

// The check command and the live findings use one rule for each kind: for a
// line where the check stops on a kind, the live findings hold that kind, and
// the check's selection is the first finding of it (the whole line for 80
// bytes).
TEST(FindLineProblems, AgreesWithTheCheckCommand)
{
    const struct
    {
        std::string line;
        K kind;
    } cases[] = {
        {std::string(79, 'x') + kA, K::Over80Bytes},
        {"ab\tc\t", K::TabCode},
        {"/POST", K::ForbiddenLineStart},
        {"\x81\x84"
         "a",
         K::ForbiddenLineStart},
        {"x" + kCircled1, K::MachineDependent},
    };
    const LiveRules live(Settings::Defaults().Environment);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MessageDocument doc;
        // The clean 7-byte first line makes the check stop on the second line, so its selection
        // sits 7 bytes after the span within the line.
        doc.body = "first\r\n" + c.line + "\r\n";
        test::StatusRecorder sink;
        // One Yes answer is queued: the check asks about the first kind it meets, and Yes stops it
        // with a selection.
        sink.answers.push_back(MessageAnswer::Yes);
        const CheckResult r =
            CheckMessage(doc, CheckContext::Interactive, Settings::Defaults(), sink);
        ASSERT_TRUE(r.selection);
        const auto findings = FindLineProblems(c.line, live.rules());
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings.front().kind, c.kind);
        // For length, the check selects the whole line while the live finding starts at byte 80,
        // so only that kind's span is taken from the line length: 79 x's plus two bytes give {0,
        // 81}.
        const ByteSpan expected =
            c.kind == K::Over80Bytes ? ByteSpan{0, c.line.size()} : findings.front().bytes;
        EXPECT_EQ(r.selection->start, ByteOffset(7 + expected.start));
        EXPECT_EQ(r.selection->length, ByteCount(expected.length));
    }
}

TEST(HasLineBreak, CrOrLfInAFieldValue)
{
    // HasLineBreak works on byte strings and TextHasLineBreak on UTF-16 text; a CR or an LF
    // anywhere makes either true.
    EXPECT_FALSE(HasLineBreak("title " + kA));
    EXPECT_TRUE(HasLineBreak("a\rb"));
    EXPECT_TRUE(HasLineBreak("a\n"));
    EXPECT_FALSE(TextHasLineBreak(u"title"));
    EXPECT_TRUE(TextHasLineBreak(u"\u984c\r"));
    EXPECT_TRUE(TextHasLineBreak(u"a\nb"));
    // Shift_JIS holds no line separator: saving refuses it as a character,
    // not as a break.
    EXPECT_FALSE(TextHasLineBreak(u"a\u2028b"));
}

// A field is asked about for line breaks and machine-dependent characters
// only, as the check asks.
TEST(FindFieldProblems, LineBreaksAndMachineDependentCharacters)
{
    Settings s = Settings::Defaults();
    const LiveRules live(s.Environment);
    // Tab, the leading "//" and length are not field kinds, so only the line break and the one
    // machine-dependent character are reported. Its start, 4, counts UTF-16 units after "//\t" and
    // one more character, and its code is the same Shift_JIS code the byte checks report for
    // kCircled1.
    const FieldFindings found = FindFieldProblems(u"//\t\u984c\u2460\r\n", live.rules());
    EXPECT_TRUE(found.lineBreak);
    ASSERT_EQ(found.machineDependent.size(), 1u);
    EXPECT_EQ(found.machineDependent[0].start, 4u);
    EXPECT_EQ(found.machineDependent[0].finding.code, 0x8740);

    s.Environment.CheckCompatible = false;
    const LiveRules off(s.Environment);
    // With CheckCompatible off the character is no longer reported, and a 91-unit field gives no
    // length finding, since fields are not held to 80 bytes.
    const FieldFindings none = FindFieldProblems(u"\u2460" + std::u16string(90, u'x'), off.rules());
    EXPECT_FALSE(none.lineBreak);
    EXPECT_TRUE(none.machineDependent.empty());
}

// Only positions are compared here; kinds and codes are covered by the byte-line tests.
struct TextCase
{
    const char* name;
    std::u16string line;
    std::vector<std::pair<std::size_t, std::size_t>> spans; // UTF-16 start, length
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindTextProblemsTest : public ::testing::TestWithParam<TextCase>
{};

TEST_P(FindTextProblemsTest, MarksTheWidgetTextAtItsOwnPositions)
{
    const LiveRules live(Settings::Defaults().Environment);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const TextFinding& f : FindTextProblems(GetParam().line, live.rules()))
        spans.emplace_back(f.start, f.length);
    EXPECT_EQ(spans, GetParam().spans);
}

// Units and bytes part here: 39 double-byte characters are 78 bytes, so the tab is at unit 39 and
// the line stays within 80 bytes, while 41 of them make 82 bytes and the span starts at unit 40,
// byte 80. After 78 x's a surrogate pair takes units 78 and 79 as two bytes, so "yz" is bytes 80
// and 81 and the span is {80, 2}.
INSTANTIATE_TEST_SUITE_P(
    WidgetText, FindTextProblemsTest,
    ::testing::Values(
        // Double-byte characters are one unit and two bytes.
        TextCase{"Kana", std::u16string(39, u'あ') + u"\tx", {{39, 1}}},
        TextCase{"OverEightyInKana", std::u16string(41, u'あ'), {{40, 1}}},
        // A character Shift_JIS cannot hold counts two bytes; one beyond the
        // BMP is two units.
        TextCase{"Unholdable", u"\u00e9\u00e9\t", {{2, 1}}},
        TextCase{"SurrogatePair", u"\U0001F600\t\U0001F600\t", {{2, 1}, {5, 1}}},
        TextCase{
            "OverEightyAfterAPair", std::u16string(78, u'x') + u"\U0001F600" + u"yz", {{80, 2}}},
        TextCase{"CircledOne", u"a\u2460", {{1, 1}}},
        // The private code point of a stray 0x87 before "@" is no ①.
        TextCase{"StrayByteBeforeAt", u"\uF787@", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindingTip, NamesTheKindAndAMachineDependentCharacterWithItsCode)
{
    const LiveRules live(Settings::Defaults().Environment);
    // The findings come in the same kind order as the byte lines, and the machine-dependent tip
    // adds the character and its code in hexadecimal.
    const auto findings = FindTextProblems(u"//\t\u2460" + std::u16string(80, u'x'), live.rules());
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(FindingTip(findings[0]), Sjis("80ﾊﾞｲﾄを超えています"));
    EXPECT_EQ(FindingTip(findings[1]), Sjis("TABコード"));
    EXPECT_EQ(FindingTip(findings[2]), Sjis("行頭禁止記号"));
    EXPECT_EQ(FindingTip(findings[3]), Sjis("機種依存文字「①」(8740)"));
}

std::vector<std::u16string> Lines(std::initializer_list<const char16_t*> lines)
{
    // Turns literals into a line vector so the edits below can be written inline.
    return {lines.begin(), lines.end()};
}

// An edit in the form LiveFindings::Replace takes: the removed lines from index first are replaced
// by added. marksChange is the return expected: true when the new lines' findings differ from
// those of the lines they replace, even only in position (TypeBeforeAFinding). Shifting untouched
// lines up or down does not count (PasteCleanLines).
struct Edit
{
    const char* name;
    std::size_t first;
    std::size_t removed;
    std::vector<std::u16string> added;
    bool marksChange;
};

// After each edit, every line's findings are those a fresh look at the whole
// edited text gives.
TEST(LiveFindings, AnEditLooksAgainOnlyAtItsLinesAndMovesTheRest)
{
    const LiveRules live(Settings::Defaults().Environment);
    const std::vector<std::u16string> start =
        Lines({u"clean", u"a\tb", u"//x", u"\u2460\u2460", u"", u"end\t"});
    const Edit edits[] = {
        {"TypeIntoALine", 1, 1, Lines({u"a\tb\t"}), true},
        {"TypeWithoutAFinding", 0, 1, Lines({u"cleaner"}), false},
        {"TypeAfterAFinding", 1, 1, Lines({u"a\tbc"}), false},
        {"TypeBeforeAFinding", 1, 1, Lines({u"xa\tb"}), true},
        {"SplitALine", 2, 1, Lines({u"/", u"/x\t"}), true},
        {"JoinLines", 2, 2, Lines({u"//x\u2460\u2460"}), true},
        {"PasteLines", 0, 0, Lines({u"\t", u"\t", u"\t"}), true},
        {"PasteCleanLines", 0, 0, Lines({u"a", u"b"}), false},
        {"DeleteToTheEnd", 3, 3, Lines({u""}), true},
        {"DeleteEverything", 0, 6, {}, true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // For each edit the model starts from the same lines, and the same edit is applied by hand
        // to a copy of them, so the incremental Replace is held against a full Reset on the
        // result.
        LiveFindings model;
        model.Reset(start, live.rules());
        std::vector<std::u16string> text = start;
        text.erase(text.begin() + static_cast<std::ptrdiff_t>(e.first),
                   text.begin() + static_cast<std::ptrdiff_t>(e.first + e.removed));
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(e.first), e.added.begin(),
                    e.added.end());
        const bool changed = model.Replace(e.first, e.removed, e.added, live.rules());
        EXPECT_EQ(changed, e.marksChange);

        LiveFindings fresh;
        fresh.Reset(text, live.rules());
        // The line counts must match before lines are compared by index, and Total must equal the
        // sum of each line's finding count in both models.
        ASSERT_EQ(model.LineCount(), fresh.LineCount());
        std::size_t total = 0;
        for (std::size_t i = 0; i < model.LineCount(); ++i) {
            EXPECT_EQ(model.Line(i), fresh.Line(i)) << "line " << i;
            total += fresh.Line(i).size();
        }
        EXPECT_EQ(model.Total(), total);
        EXPECT_EQ(fresh.Total(), total);
    }
}

TEST(LiveFindings, StartsAsOneEmptyLineAndCountsFindings)
{
    const LiveRules live(Settings::Defaults().Environment);
    LiveFindings model;
    // A new model holds one empty line with no findings, like an empty editor.
    EXPECT_EQ(model.LineCount(), 1u);
    EXPECT_EQ(model.Total(), 0u);
    model.Reset(Lines({u"\t\t", u"\u2460", u"ok"}), live.rules());
    // Two tabs on the first line and one machine-dependent character on the second; "ok" adds
    // none.
    EXPECT_EQ(model.Total(), 3u);
    EXPECT_EQ(model.Line(0).size(), 2u);
    // Asking for a line past the end gives an empty list rather than failing.
    EXPECT_TRUE(model.Line(7).empty());
}

} // namespace
} // namespace rabesko
