/*
 * Checks IsNifTermTitle on titles written in UTF-8 and turned into Shift_JIS by Sjis before the
 * call. The table accepts a title that contains "NifTerm - " or "NifTerm [自動]", or has " -
 * NifTerm", each with exact case, spacing and brackets. A byte match that would begin on the
 * second byte of a two-byte character is rejected.
 */
#include "core/nifterm_title.h"

#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace rabesko {
namespace {

TEST(IsNifTermTitle, MatchesThePatternsWithExactCase)
{
    struct Case
    {
        const char* title; // UTF-8
        bool matches;
    };
    const Case cases[] = {
        {"NifTerm - ", true},
        {"NifTerm - 接続中", true},
        {"[1] NifTerm - 待機中", true},
        {" - NifTerm", true},
        {"99123101.log - NifTerm", true},
        {"NifTerm [自動]", true},
        {"NifTerm [自動] 巡回中", true},
        {"通信 NifTerm [自動]", true},
        {"", false},
        {"NifTerm", false},
        {"NIFTERM - x", false},
        {"nifterm - x", false},
        {"x - NIFTERM", false},
        {"NifTerm -", false},
        {"NifTerm- x", false},
        {"NifTerm  - x", false},
        {"- NifTerm", false},
        {"x -NifTerm", false},
        {"NifTerm [自動", false},
        {"NifTerm [手動]", false},
        {"NifTerm[自動]", false},
        // ¨ is 0x81 0x4E: its second byte is an "N" that starts no character.
        {"¨ifTerm - x", false},
        {"Rabesko", false},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE names the failing title, since one test runs the whole table.
        SCOPED_TRACE(c.title);
        EXPECT_EQ(IsNifTermTitle(Sjis(c.title)), c.matches);
    }
}

} // namespace
} // namespace rabesko
