/*
 * Checks the Shift_JIS helpers that walk text byte by byte: which bytes are lead bytes, where
 * characters start and end, a search that accepts matches only on character boundaries, and case
 * mapping of single-byte letters. The fixtures are double-byte characters whose second byte looks
 * like ASCII or like a lead byte, so a helper that reads bytes without tracking character starts
 * would misplace a boundary or a match.
 */
#include "core/text/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace rabesko {
namespace {

// Stands for "not found" in the search table, where an empty optional from FindOnBoundary is
// mapped to it.
constexpr std::size_t npos = std::string_view::npos;

// Double-byte characters whose second byte is also an ASCII character or the
// first byte of another character.
const std::string kHyo = "\x95\x5C";   // 表: second byte is the backslash
const std::string kSo = "\x83\x5C";    // ソ
const std::string kSpace = "\x81\x40"; // full-width space: second byte is "@"
const std::string kGreater = "\x81\x84";
const std::string kEqual = "\x81\x81"; // ＝: second byte is itself a lead byte
const std::string kA = "\x83\x41";     // ア: second byte is "A"
const std::string kDi = "\x83\x61";    // ヂ: second byte is "a"

TEST(SjisWalk, LeadBytesAreThoseOfCodePage932)
{
    // The counter is unsigned rather than unsigned char because an unsigned char would wrap to 0
    // and never reach 0x100.
    for (unsigned b = 0; b < 0x100; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<unsigned char>(b)), lead) << b;
    }
}

// Each case checks four helpers at the same byte position, so they must agree on where characters
// start.
TEST(SjisWalk, BoundariesAndCharacterStarts)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::size_t pos;
        bool boundary;
        // Start of the character holding pos, or the text size when pos is past the end: 9 in the
        // 4-byte "a表b" gives 4.
        std::size_t startAtOrBefore;
        std::size_t length; // CharLength at pos (when pos < size)
    };
    // At a byte that is not a boundary, CharLength reads that byte on its own: the 0x5C tail of 表
    // counts 1, while the lead-byte tail of ＝ counts 2. A lead byte with nothing after it counts
    // 1.
    const Case cases[] = {
        {"before 表", "a" + kHyo + "b", 1, true, 1, 2},
        {"second byte 0x5C of 表", "a" + kHyo + "b", 2, false, 1, 1},
        {"after 表", "a" + kHyo + "b", 3, true, 3, 1},
        {"end", "a" + kHyo + "b", 4, true, 4, 0},
        {"past the end", "a" + kHyo + "b", 9, false, 4, 0},
        {"second byte 0x40 of the full-width space", kSpace + kSpace, 1, false, 0, 1},
        {"second full-width space", kSpace + kSpace, 2, true, 2, 2},
        {"second byte 0x84 of ＞", kSo + kGreater, 3, false, 2, 1},
        {"second byte 0x5C of ソ", kSo + kGreater, 1, false, 0, 1},
        {"second byte that is a lead byte", kEqual + "@", 1, false, 0, 2},
        {"after ＝", kEqual + "@", 2, true, 2, 1},
        {"lead byte at the end is one byte", "a\x81", 1, true, 1, 1},
        {"empty text", "", 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCharBoundary(c.text, ByteOffset(c.pos)), c.boundary) << c.what;
        EXPECT_EQ(CharStartAtOrBefore(c.text, ByteOffset(c.pos)), ByteOffset(c.startAtOrBefore))
            << c.what;
        // Length and next position are only defined inside the text, so they are checked only
        // before the end.
        if (c.pos < c.text.size()) {
            EXPECT_EQ(CharLength(c.text, ByteOffset(c.pos)), ByteCount(c.length)) << c.what;
            EXPECT_EQ(NextCharPos(c.text, ByteOffset(c.pos)), ByteOffset(c.pos + c.length))
                << c.what;
        }
    }
}

// A trailing byte that looks like a lead byte or a backslash does not move the answer: in "＝＝" the
// last character starts at 2, not at 3.
TEST(SjisWalk, LastCharacter)
{
    struct Case
    {
        std::string text;
        std::size_t last;
    };
    const Case cases[] = {
        {"", 0},
        {"ab", 1},
        {kHyo, 0},
        {"a" + kHyo, 1},
        {kHyo + "\\", 2},
        {"a\x81", 1},
        {kEqual + kEqual, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastCharPos(c.text), ByteOffset(c.last)) << c.text;
}

// A byte run that matches the needle but straddles two characters is skipped. A search from inside
// a character finds the next match on a boundary. An empty needle matches at from while from is at
// most the size, and past the end it matches nothing.
TEST(SjisFind, MatchesCountOnlyOnCharacterBoundaries)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string needle;
        std::size_t from;
        std::size_t expected;
    };
    const Case cases[] = {
        {"0x81 0x40 made of the tail of ＝ and an @", kEqual + "@", kSpace, 0, npos},
        {"a real full-width space after the straddle", kEqual + "@" + kSpace, kSpace, 0, 3},
        {"backslash inside 表", kHyo + "\\", "\\", 0, 2},
        {"backslash inside ソ", "a" + kSo, "\\", 0, npos},
        {"@ inside the full-width space", kSpace + "@", "@", 0, 2},
        {"＞ after a kanji", "\x88\x9F" + kGreater, kGreater, 0, 2},
        {"＞ not found after the start of the last one", "a" + kGreater, kGreater, 2, npos},
        {"from a later boundary", "a" + kGreater + "b" + kGreater, kGreater, 2, 4},
        {"from inside a character", kGreater + kGreater, kGreater, 1, 2},
        {"lead byte at the end", "a\x81", "\x81", 0, 1},
        {"lead byte inside a character", kEqual, "\x81", 0, 0},
        {"needle longer than the rest", "ab", "abc", 0, npos},
        {"empty needle", "abc", "", 2, 2},
        {"empty needle at the end", "abc", "", 3, 3},
        {"empty needle past the end", "abc", "", 4, npos},
        {"CR LF after 表", kHyo + "\r\n", "\r\n", 0, 2},
    };
    for (const Case& c : cases) {
        const std::optional<ByteOffset> found =
            FindOnBoundary(c.text, c.needle, ByteOffset(c.from));
        EXPECT_EQ(found ? found->value() : npos, c.expected) << c.what;
    }
}

// Only single-byte ASCII letters change case. Second bytes that equal letters, half-width
// katakana, a lone lead byte at the end and other high bytes all keep their values.
TEST(SjisCase, AnsiMappingChangesSingleByteLettersOnly)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        {"ASCII letters", "Sub: re 1", "SUB: RE 1", "sub: re 1"},
        {"second byte A stays", kA + "a", kA + "A", kA + "a"},
        {"second byte a stays", kDi + "A", kDi + "A", kDi + "a"},
        {"second byte 0x5C stays", "x" + kHyo + "y", "X" + kHyo + "Y", "x" + kHyo + "y"},
        {"half-width katakana are no letters",
         "\xB1"
         "a",
         "\xB1"
         "A",
         "\xB1"
         "a"},
        {"lead byte at the end", "a\x81", "A\x81", "a\x81"},
        {"path", "/home/Ab/UPLOAD/x.stx", "/HOME/AB/UPLOAD/X.STX", "/home/ab/upload/x.stx"},
        {"high bytes", "\xFF\xA0\x80", "\xFF\xA0\x80", "\xFF\xA0\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiUpper(c.text), c.upper) << c.what;
        EXPECT_EQ(AnsiLower(c.text), c.lower) << c.what;
    }
}

} // namespace
} // namespace rabesko
