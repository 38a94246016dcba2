/*
 * Tests the machine-dependent character table built from the UnCompatible settings string, and the
 * search for its entries in a Shift_JIS byte string. BuildMachineDependentTable splits the list
 * into entries, two bytes where a lead byte has a byte after it and one byte otherwise.
 * FindMachineDependent looks for each entry only at character boundaries and returns a one-based
 * byte position, or 0 when nothing is found. The entries are tried in table order, and the
 * position of the last entry that occurs wins, not the leftmost match.
 */
#include "core/message/machine_dependent.h"
#include "core/settings/settings.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

const std::string kCircled1 = "\x87\x40";  // ①
const std::string kCircled20 = "\x87\x53"; // ⑳

TEST(MachineDependentTable, DefaultListGivesTheEightyThreeCharactersInOrder)
{
    const Settings settings = Settings::Defaults();
    const MachineDependentTable table =
        BuildMachineDependentTable(settings.Environment.UnCompatible);
    const std::vector<std::string_view>& entries = table.entries();
    // The count and the entries at both ends and at index 19 are pinned, so a reordered or
    // shortened default list fails here.
    ASSERT_EQ(entries.size(), 83u);
    EXPECT_EQ(entries.front(), kCircled1);
    EXPECT_EQ(entries[19], kCircled20);
    EXPECT_EQ(entries.back(), "\x87\x9c");
}

TEST(MachineDependentTable, LeadBytesStartTwoByteEntriesAndOtherBytesOneByteEntries)
{
    // The list's last lead byte has nothing after it, so it stays a one-byte entry.
    const std::string list = "a" + kCircled1 + "\xb1" + "b\x87";
    const MachineDependentTable table = BuildMachineDependentTable(list);
    EXPECT_EQ(table.entries(),
              (std::vector<std::string_view>{"a", kCircled1, "\xb1", "b", "\x87"}));
    EXPECT_TRUE(BuildMachineDependentTable("").entries().empty());
}

struct FindCase
{
    const char* name;
    std::string list;
    std::string text;
    // One-based byte position of the match, or 0 when none is found.
    std::size_t position;
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindMachineDependentTest : public ::testing::TestWithParam<FindCase>
{};

TEST_P(FindMachineDependentTest, GivesTheFirstWholeCharacterOfTheLastEntryFoundInTableOrder)
{
    const FindCase& c = GetParam();
    const MachineDependentTable table = BuildMachineDependentTable(c.list);
    EXPECT_EQ(FindMachineDependent(c.text, table), c.position);
}

const std::string kDefaultList = Settings::Defaults().Environment.UnCompatible;

// FirstAtThreeLaterAtNine: kCircled1 starts at byte index 2 (position 3) and kCircled20 at index 8
// (position 9); kCircled20 comes later in the default table, so 9 is returned. In
// StraddlingMatchesBeforeAWholeOne the whole kCircled1 follows six bytes, giving 7. In
// OneByteEntryInsideADoubleByteCharacter the '@' byte inside the pair is skipped, and the lone one
// is found at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindMachineDependentTest,
    ::testing::Values(
        FindCase{"NoneInText", kDefaultList, "plain \x82\xa0 text", 0},
        FindCase{"FirstAtThreeLaterAtNine", kDefaultList, "ab" + kCircled1 + "wxyz" + kCircled20,
                 9},
        FindCase{"LaterInTableWinsOverLeftmost", kDefaultList, kCircled20 + kCircled1, 1},
        FindCase{"ListOrderDecidesNotTheCode", kCircled20 + kCircled1, kCircled20 + kCircled1, 3},
        // ｇ (0x82 0x87) followed by @ (0x40) holds the bytes of ① across two
        // characters; the real ① after it is the one found.
        FindCase{"StraddlingMatchIsSkippedForTheRealOne", kCircled1, "\x82\x87\x40" + kCircled1, 4},
        FindCase{"OnlyAStraddlingMatch", kCircled1, "\x82\x87\x40", 0},
        FindCase{"StraddlingMatchesBeforeAWholeOne", kCircled1,
                 "\x82\x87\x40\x82\x87\x40" + kCircled1 + "x", 7},
        // A lead byte listed alone is a stray byte only at the end of the text;
        // the first byte of a double-byte character is not it.
        FindCase{"OneByteLeadEntryOnlyAsAStrayByte", "\x87", kCircled1 + "a\x87", 4},
        FindCase{"OneByteLeadEntryNotInsideACharacter", "\x87", kCircled1, 0},
        FindCase{"WholeOccurrenceAfterAnUnrelatedPair", kCircled1, "\x82\x87" + kCircled1, 3},
        FindCase{"OneByteEntry", "@", "ab@", 3},
        FindCase{"OneByteEntryInsideADoubleByteCharacter", "@", "\x81\x40@", 3},
        FindCase{"OneByteHalfWidthKatakana", "\xb1", "x\xb1", 2},
        FindCase{"EmptyListFindsNothing", "", kCircled1, 0},
        FindCase{"EmptyText", kDefaultList, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rabesko
