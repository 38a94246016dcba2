/*
 * Checks the code page 932 codec: DecodeSjis and EncodeSjis for plain text, and DecodeBody and
 * EncodeBody for bodies, where CR LF is one line break. It also checks the display and
 * other-program forms, the conversions between byte offsets and UTF-16 indexes, and Sjis for the
 * program's UTF-8 literals. Undecodable bytes become code points at 0xF780 plus the byte. A
 * two-byte code that is not its character's first choice decodes as the character followed by
 * 0xFE01 or 0xFE02. Exhaustive loops and seeded random strings check round trips, glibc's iconv
 * CP932 serves as an outside table, and the big loops report only their first five failures.
 */
#include "core/messages.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace rabesko {
namespace {

// Formats bytes as two-digit hex, each followed by a space, for failure messages.
std::string Hex(std::string_view bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// Formats UTF-16 units the same way, with four digits each.
std::string Hex(std::u16string_view text)
{
    std::string out;
    char buf[8];
    for (char16_t c : text) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Builds a two-byte string from a lead and a trail byte, each given as 0 to 255.
std::string Pair(unsigned lead, unsigned trail)
{
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

// The code point that stands for a byte the codec cannot decode: 0xF780 plus the byte, so the
// range runs from 0xF780 to 0xF87F.
constexpr char16_t Stray(unsigned char b)
{
    return static_cast<char16_t>(0xF780 + b);
}

::testing::AssertionResult RoundTrips(const std::string& bytes)
{
    // Both the plain path and the body path must succeed and give back exactly the input bytes.
    // The plain path is checked first, so when both fail, its message is the one reported.
    const EncodeResult plain = EncodeSjis(DecodeSjis(bytes));
    if (!plain.ok() || plain.bytes != bytes)
        return ::testing::AssertionFailure()
               << "plain: " << Hex(bytes) << "-> " << Hex(plain.bytes);
    const EncodeResult body = EncodeBody(DecodeBody(bytes));
    if (!body.ok() || body.bytes != bytes)
        return ::testing::AssertionFailure() << "body: " << Hex(bytes) << "-> " << Hex(body.bytes);
    return ::testing::AssertionSuccess();
}

// Byte strings that favour what the codec has to get right: lead bytes, trail
// bytes that are also ASCII, stray bytes, CR LF and lone CR or LF.
class ByteStrings
{
public:
    // Seeded, so every run draws the same strings.
    explicit ByteStrings(std::uint32_t seed) : random_(seed) {}

    std::string Next()
    {
        static constexpr unsigned char kInteresting[] = {
            0x81, 0x87, 0x88, 0x9F, 0xE0, 0xEA, 0xED, 0xEE, 0xF0, 0xFA, 0xFC, 0x85,
            0x40, 0x5C, 0x7E, 0x7F, 0x80, 0xA0, 0xA1, 0xDF, 0xFD, 0xFF, 0x00, 0x41};
        std::string s;
        // Lengths run from 0 to 64 bytes, the empty string included.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 64)(random_);
        while (s.size() < length) {
            // Out of 100 draws, 0 to 11 give CR LF when two bytes fit, 12 to 14 a lone CR, 15 to
            // 17 a lone LF, 18 to 44 a byte from kInteresting, and the rest any byte. A CR LF draw
            // with only one byte of room falls to the lone-CR branch, since its kind is also below
            // 15.
            const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
            if (kind < 12 && s.size() + 2 <= length)
                s += "\r\n";
            else if (kind < 15)
                s += '\r';
            else if (kind < 18)
                s += '\n';
            else if (kind < 45)
                s += static_cast<char>(kInteresting[std::uniform_int_distribution<std::size_t>(
                    0, std::size(kInteresting) - 1)(random_)]);
            else
                s += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_));
        }
        return s;
    }

private:
    std::mt19937 random_;
};

// glibc's converter: a table nobody here wrote.
class Iconv
{
public:
    // iconv_open returns (iconv_t)-1 on failure, which ok() tests; the destructor closes only a
    // converter that opened.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when any of it is refused.
    std::optional<std::string> Convert(std::string in)
    {
        // Resets any shift state left by the previous call before converting.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Every input here is one or two bytes or one UTF-16 unit, so 16 output bytes are enough.
        char out[16];
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        // A refused sequence makes iconv return -1, and input left unread also counts as refused;
        // either way the result is nullopt.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0)
            return std::nullopt;
        return std::string(out, outPtr);
    }

private:
    iconv_t cd_;
};

// Reads little-endian pairs of bytes into units; a final odd byte is ignored.
std::u16string FromUtf16Le(const std::string& bytes)
{
    std::u16string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

std::string ToUtf16Le(char16_t c)
{
    return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
}

// Which code of a character that has several is written: JIS X 0208 first,
// then NEC row 13, then the IBM extension, last the NEC-selected IBM extension.
int Preference(unsigned lead)
{
    // The rank is the sort key for a character's codes, lowest first. Leads outside the three
    // ranges named here rank 0, 0x87 ranks 1, 0xFA to 0xFC rank 2, and 0xED and 0xEE rank 3.
    if (lead == 0x87)
        return 1;
    if (lead >= 0xFA && lead <= 0xFC)
        return 2;
    if (lead >= 0xED && lead <= 0xEE)
        return 3;
    return 0;
}

// --- round trips of bytes

TEST(CodecRoundTrip, EveryOneAndTwoByteString)
{
    // Covers all 256 single bytes and all 65536 byte pairs. A failing string is run through
    // RoundTrips again only to get its message, and counting goes on past the fifth report.
    int failures = 0;
    for (unsigned b = 0; b < 0x100; ++b)
        if (!RoundTrips(std::string(1, static_cast<char>(b))) && ++failures <= 5)
            ADD_FAILURE() << RoundTrips(std::string(1, static_cast<char>(b))).message();
    for (unsigned code = 0; code < 0x10000; ++code) {
        const std::string bytes = Pair(code >> 8, code & 0xFF);
        if (!RoundTrips(bytes) && ++failures <= 5)
            ADD_FAILURE() << RoundTrips(bytes).message();
    }
    EXPECT_EQ(failures, 0);
}

TEST(CodecRoundTrip, RandomByteStringsWithCrLfAndLoneBreaks)
{
    // The fixed seed makes the 100000 strings the same on every run.
    ByteStrings strings(20240611);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::string bytes = strings.Next();
        if (!RoundTrips(bytes) && ++failures <= 5)
            ADD_FAILURE() << RoundTrips(bytes).message();
    }
    EXPECT_EQ(failures, 0);
}

TEST(CodecRoundTrip, DecodingGivesAtMostOneUnitPerByte)
{
    // Non-canonical pairs give two units for two bytes; nothing gives more.
    const std::string bytes = Pair(0x87, 0x90) + Pair(0xFA, 0x5B) + "\x80\x81";
    // The pairs 0x87 0x90 and 0xFA 0x5B each give a character plus its selector, two units for two
    // bytes. The stray bytes 0x80 and 0x81 give one unit each, and 0x81 at the end has no trail
    // byte to join.
    EXPECT_EQ(DecodeSjis(bytes),
              (std::u16string{0x2252, 0xFE01, 0x2235, 0xFE02, Stray(0x80), Stray(0x81)}));
}

// A NUL neither ends nor vanishes from the text: it shows as the mark of its
// byte, and both the mark and a pasted U+0000 are written as the NUL byte.
TEST(CodecRoundTrip, NulStandsAsAVisibleMark)
{
    // Eight bytes with two NULs; the constructor taking a length keeps them.
    const std::string bytes("bo\0dy\r\n\0", 8);
    EXPECT_EQ(DecodeSjis(bytes),
              (std::u16string{u'b', u'o', Stray(0), u'd', u'y', u'\r', u'\n', Stray(0)}));
    // DecodeBody folds the CR LF into one \n, so it gives seven units where DecodeSjis gives
    // eight.
    EXPECT_EQ(DecodeBody(bytes),
              (std::u16string{u'b', u'o', Stray(0), u'd', u'y', u'\n', Stray(0)}));
    EXPECT_TRUE(RoundTrips(bytes));
    EXPECT_EQ(EncodeBody(std::u16string(u"a\0b", 3)).bytes, std::string("a\0b", 3));
    // Byte offset 3 lies after b, o and the NUL, so it is three units in.
    EXPECT_EQ(BodyUtf16IndexFromByteOffset(bytes, ByteOffset(3)).value(), 3u);
}

// A text the encoder accepts reads back with as many units, each character at
// its place; what it refuses is reported at its first unholdable character,
// with the bytes of everything before it.
TEST(CodecRoundTrip, EncodedTextReadsBackWithTheSameShape)
{
    // The alphabet mixes ASCII, characters with several codes and the selectors 0xFE00 to 0xFE02,
    // lone and paired surrogates, 0x301C and 0x2212, CR, LF and the two separators, and stray
    // marks of bytes that are and are not strays when decoded.
    static constexpr char16_t kAlphabet[] = {
        u'a',        u'\\',      u'~',        0x3042,      0x4E9C,      0x2252,      0x2235,
        0xFFE2,      0x2160,     0xFE01,      0xFE02,      0xFE00,      0xFF71,      0x301C,
        0x2212,      0xD83D,     0xDE00,      0x00A5,      0xE000,      u'\n',       u'\r',
        0x2029,      0x2028,     Stray(0x81), Stray(0x85), Stray(0x80), Stray(0xFF), Stray('\r'),
        Stray('\n'), Stray('A'), Stray(0x40), 0x7E8A};
    std::mt19937 random(7);
    int failures = 0;
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::u16string text;
        const int length = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < length; ++i)
            text += kAlphabet[std::uniform_int_distribution<std::size_t>(0, std::size(kAlphabet) -
                                                                                1)(random)];
        for (const bool body : {false, true}) {
            const EncodeResult result = body ? EncodeBody(text) : EncodeSjis(text);
            ::testing::AssertionResult good = ::testing::AssertionSuccess();
            if (result.ok()) {
                ++accepted;
                std::u16string expected = text;
                // EncodeBody writes a text CR LF as one break, which DecodeBody reads as a single
                // \n, so the expected text loses the CR of each pair.
                if (body) { // U+000D U+000A is one break
                    for (std::size_t at = expected.find(u"\r\n"); at != std::u16string::npos;
                         at = expected.find(u"\r\n", at + 1))
                        expected.erase(at, 1);
                }
                const std::u16string back =
                    body ? DecodeBody(result.bytes) : DecodeSjis(result.bytes);
                if (back.size() != expected.size()) {
                    good = ::testing::AssertionFailure() << "length " << back.size();
                } else {
                    for (std::size_t i = 0; i < back.size(); ++i) {
                        const char16_t c = expected[i];
                        // These units may come back changed but must stay in place. Stray marks
                        // may come back as characters, since Stray('A') reads back as A. 0x301C
                        // and 0x2212 are written as codes that decode as other characters. In a
                        // body, CR, 0x2028 and 0x2029 are written as CR LF and read back as \n.
                        const bool mapped = (c >= 0xF780 && c <= 0xF87F) || c == 0x301C ||
                                            c == 0x2212 ||
                                            (body && (c == u'\r' || c == 0x2028 || c == 0x2029));
                        if (!mapped && back[i] != c)
                            good = ::testing::AssertionFailure() << "unit " << i;
                    }
                }
            } else {
                // A refusal must still return the bytes of everything before badIndex, the same
                // bytes that encoding only that prefix gives.
                const EncodeResult prefix = body ? EncodeBody(text.substr(0, *result.badIndex))
                                                 : EncodeSjis(text.substr(0, *result.badIndex));
                if (!prefix.ok() || prefix.bytes != result.bytes)
                    good = ::testing::AssertionFailure() << "prefix at " << *result.badIndex;
            }
            if (!good && ++failures <= 5)
                ADD_FAILURE() << (body ? "body " : "plain ") << Hex(text) << good.message();
        }
    }
    EXPECT_EQ(failures, 0);
    // 20000 rounds over two encoders make 40000 tries.
    EXPECT_GT(accepted, 5000); // both outcomes are exercised
}

// --- agreement with glibc's CP932

TEST(CodecIconv, SingleBytesAreAsciiKatakanaOrStray)
{
    // Decoding direction: CP932 bytes in, UTF-16LE out.
    Iconv glibc("UTF-16LE", "CP932");
    ASSERT_TRUE(glibc.ok());
    for (unsigned b = 0; b < 0x100; ++b) {
        char16_t expected = Stray(static_cast<unsigned char>(b));
        // Bytes 1 to 0x7F are ASCII, and 0xA1 to 0xDF count up from 0xFF61, so 0xB1 gives 0xFF61 +
        // 0x10 = 0xFF71. Every other byte, NUL and lone lead bytes included, gives its stray mark.
        if (b > 0 && b < 0x80)
            expected = static_cast<char16_t>(b); // 0x5C backslash, 0x7E tilde
        else if (b >= 0xA1 && b <= 0xDF)
            expected = static_cast<char16_t>(0xFF61 + b - 0xA1);
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(DecodeSjis(byte), std::u16string(1, expected)) << Hex(byte);
        const auto theirs = glibc.Convert(byte);
        // glibc may refuse only the bytes that the codec marks as stray.
        if (!theirs) {
            EXPECT_GE(expected, 0xF780) << "glibc refuses " << Hex(byte);
        } else if (b != 0 && b != 0x5C && b != 0x7E) {
            // Code page 932 rules where glibc may differ; NUL shows as its mark.
            EXPECT_EQ(FromUtf16Le(*theirs), std::u16string(1, expected)) << Hex(byte);
        }
    }
    EXPECT_EQ(DecodeSjis("\\~"), u"\\~");
    EXPECT_EQ(EncodeSjis(u"\\~").bytes, "\\~");
}

TEST(CodecIconv, EveryPairDecodesAsGlibcAndEncodesToItsCanonicalCode)
{
    Iconv glibc("UTF-16LE", "CP932");
    ASSERT_TRUE(glibc.ok());
    // For each character that glibc decodes from one pair, this collects every pair that gives it.
    // The loops run lead then trail upward, so each list is in increasing code order.
    std::map<char16_t, std::vector<unsigned>> codesOf;
    int mismatches = 0;
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string bytes = Pair(lead, trail);
            const std::u16string ours = DecodeSjis(bytes);
            const auto theirs = glibc.Convert(bytes);
            const std::u16string glibcText = theirs ? FromUtf16Le(*theirs) : u"";
            // Pairs that glibc refuses, or reads as two characters, are no single code. Only those
            // whose first byte is a lead byte are checked here; the rest are left to the
            // round-trip tests.
            if (glibcText.size() == 1) {
                codesOf[glibcText[0]].push_back(lead << 8 | trail);
                // Ours must start with glibc's character and may add only one selector, 0xFE01 or
                // 0xFE02.
                if (ours.empty() || ours[0] != glibcText[0] ||
                    (ours.size() == 2 && ours[1] != 0xFE01 && ours[1] != 0xFE02) ||
                    ours.size() > 2) {
                    if (++mismatches <= 5)
                        ADD_FAILURE()
                            << Hex(bytes) << "-> " << Hex(ours) << "glibc " << Hex(glibcText);
                }
            } else if (IsDBCSLeadByte(static_cast<unsigned char>(lead))) {
                // No character: the lead is a stray byte and the trail is read afresh.
                const std::u16string expected =
                    Stray(static_cast<unsigned char>(lead)) + DecodeSjis(bytes.substr(1));
                if (ours != expected && ++mismatches <= 5)
                    ADD_FAILURE() << Hex(bytes) << "-> " << Hex(ours);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);

    std::size_t pairs = 0;
    std::size_t nonCanonical = 0;
    for (auto& [cp, codes] : codesOf) {
        pairs += codes.size();
        // No character has more than three codes, so the selectors 0xFE01 and 0xFE02 cover every
        // alternative.
        ASSERT_LE(codes.size(), 3u);
        // The stable sort keeps code order among codes of equal preference, so the rank a code
        // gets must match the selector the decoder gives it.
        std::stable_sort(codes.begin(), codes.end(), [](unsigned a, unsigned b) {
            return Preference(a >> 8) < Preference(b >> 8);
        });
        for (std::size_t rank = 0; rank < codes.size(); ++rank) {
            const std::string bytes = Pair(codes[rank] >> 8, codes[rank] & 0xFF);
            std::u16string text(1, cp);
            // Rank 0 is the canonical code and decodes bare; rank 1 adds 0xFE01 and rank 2 adds
            // 0xFE02.
            if (rank > 0)
                text += static_cast<char16_t>(0xFE00 + rank);
            nonCanonical += rank > 0;
            EXPECT_EQ(DecodeSjis(bytes), text) << Hex(bytes);
            const EncodeResult encoded = EncodeSjis(text);
            EXPECT_TRUE(encoded.ok() && encoded.bytes == bytes)
                << Hex(text) << "-> " << Hex(encoded.bytes);
        }
        // A selector naming an alternative the character does not have.
        const std::u16string missing{cp, static_cast<char16_t>(0xFE00 + codes.size())};
        // For a character with three codes, the next selector would be 0xFE03, which this check
        // leaves out.
        if (codes.size() < 3) {
            const EncodeResult refused = EncodeSjis(missing);
            // The character itself is accepted, and the refusal falls on the selector at index 1.
            EXPECT_EQ(refused.badIndex, std::optional<std::size_t>(1)) << Hex(missing);
        }
    }
    // pairs counts every pair that glibc maps to one character. nonCanonical counts the codes
    // ranked after the first, and must match the 398 marked codes counted in CodecBody.
    EXPECT_EQ(pairs, 9604u);
    EXPECT_EQ(nonCanonical, 398u);
}

TEST(CodecIconv, EncoderAgreesWithGlibcOverTheBasicPlane)
{
    // Encoding direction: UTF-16LE in, CP932 bytes out.
    Iconv glibc("CP932", "UTF-16LE");
    ASSERT_TRUE(glibc.ok());
    int mismatches = 0;
    for (unsigned c = 0; c < 0x10000; ++c) {
        // A lone surrogate unit is no character, and the stray range belongs to the codec;
        // CodecPrivateRange checks that range.
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xF780 && c <= 0xF87F))
            continue;
        const char16_t unit = static_cast<char16_t>(c);
        std::optional<std::string> expected = glibc.Convert(ToUtf16Le(unit));
        if (c == 0x00A5 || c == 0x203E)
            expected.reset(); // glibc writes yen and overline as 0x5C and 0x7E
        // A refusal by either side becomes nullopt, so the two sides compare as optionals.
        const EncodeResult ours = EncodeSjis(std::u16string_view(&unit, 1));
        const std::optional<std::string> got =
            ours.ok() ? std::optional<std::string>(ours.bytes) : std::nullopt;
        if (got != expected && ++mismatches <= 5)
            ADD_FAILURE() << Hex(std::u16string(1, unit)) << "-> " << (got ? Hex(*got) : "refused")
                          << " glibc " << (expected ? Hex(*expected) : "refused");
    }
    EXPECT_EQ(mismatches, 0);
}

// --- the encoder

TEST(CodecEncode, KnownCodesAndSelectors)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {Pair(0x81, 0xE0), {0x2252}},         // ≒, JIS X 0208
        {Pair(0x87, 0x90), {0x2252, 0xFE01}}, // ≒, NEC row 13
        {Pair(0x81, 0xE6), {0x2235}},         // ∵ has three codes
        {Pair(0x87, 0x9A), {0x2235, 0xFE01}},
        {Pair(0xFA, 0x5B), {0x2235, 0xFE02}},
        {Pair(0x81, 0xCA), {0xFFE2}}, // ￢ has three codes
        {Pair(0xFA, 0x54), {0xFFE2, 0xFE01}},
        {Pair(0xEE, 0xF9), {0xFFE2, 0xFE02}},
        {Pair(0x87, 0x54), {0x2160}}, // Ⅰ: NEC row 13 before IBM
        {Pair(0xFA, 0x4A), {0x2160, 0xFE01}},
        {Pair(0xFA, 0x40), {0x2170}}, // ⅰ: IBM before NEC-selected IBM
        {Pair(0xEE, 0xEF), {0x2170, 0xFE01}},
        {Pair(0xFA, 0x5C), {0x7E8A}}, // 纊
        {Pair(0xED, 0x40), {0x7E8A, 0xFE01}},
        {Pair(0x87, 0x82), {0x2116}}, // №
        {Pair(0xFA, 0x59), {0x2116, 0xFE01}},
        {Pair(0xF0, 0x40), {0xE000}}, // user-defined area
        {Pair(0xF9, 0xFC), {0xE757}},
        {Pair(0x81, 0x40) + Pair(0x81, 0x84), {0x3000, 0xFF1E}}, // full-width space, ＞
        {Pair(0x95, 0x5C) + "\\", {0x8868, u'\\'}},              // 表 ends in 0x5C
        {"\xB1\xDF", {0xFF71, 0xFF9F}},                          // half-width katakana
    };
    // Each case is checked both ways: the bytes decode to the text, and the text encodes back to
    // the same bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeSjis(c.bytes), c.text) << Hex(c.bytes);
        const EncodeResult encoded = EncodeSjis(c.text);
        EXPECT_TRUE(encoded.ok()) << Hex(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes) << Hex(c.text);
    }
}

TEST(CodecEncode, AcceptsJisCodePointsOfTheSameCharacters)
{
    struct Case
    {
        char16_t jis;
        std::string bytes;
        char16_t decoded;
    };
    // Each of these code points is accepted and written as the code of its counterpart, which then
    // decodes as that counterpart. So 0x301C is written as 0x81 0x60 and reads back as 0xFF5E, and
    // these units do not survive a round trip unchanged.
    const Case cases[] = {
        {0x301C, Pair(0x81, 0x60), 0xFF5E}, {0x2016, Pair(0x81, 0x61), 0x2225},
        {0x2212, Pair(0x81, 0x7C), 0xFF0D}, {0x2014, Pair(0x81, 0x5C), 0x2015},
        {0x00A2, Pair(0x81, 0x91), 0xFFE0}, {0x00A3, Pair(0x81, 0x92), 0xFFE1},
        {0x00AC, Pair(0x81, 0xCA), 0xFFE2},
    };
    for (const Case& c : cases) {
        const EncodeResult encoded = EncodeSjis(std::u16string(1, c.jis));
        EXPECT_TRUE(encoded.ok() && encoded.bytes == c.bytes) << Hex(std::u16string(1, c.jis));
        EXPECT_EQ(DecodeSjis(c.bytes), std::u16string(1, c.decoded));
    }
}

TEST(CodecEncode, ReportsWhatCodePage932CannotHold)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        bool body;
        std::size_t badIndex;
        std::size_t badLength;
        std::string before; // the bytes of everything before it
    };
    // badLength is 2 for a surrogate pair and 1 otherwise, and before is what the encoder still
    // returns for the text up to badIndex. A selector is refused after a line break, after ASCII,
    // after a stray mark, after a character with no alternatives, or when it names more
    // alternatives than the character has. With two selectors, the first is applied and the second
    // is refused.
    const Case cases[] = {
        {"yen sign", {u'a', 0x00A5}, false, 1, 1, "a"},
        {"overline", {0x203E}, false, 0, 1, ""},
        {"copyright sign", {u'a', u'b', 0x00A9, u'c'}, false, 2, 1, "ab"},
        {"replacement character", {0xFFFD}, false, 0, 1, ""},
        {"character beyond the BMP", {u'a', 0xD83D, 0xDE00}, false, 1, 2, "a"},
        {"lone high surrogate", {0xD83D, u'a'}, false, 0, 1, ""},
        {"high surrogate at the end", {u'a', 0xD83D}, false, 1, 1, "a"},
        {"lone low surrogate", {0xDE00}, false, 0, 1, ""},
        {"lone selector", {0xFE01}, false, 0, 1, ""},
        {"selector after a line break", {u'a', u'\n', 0xFE01}, true, 2, 1, "a\r\n"},
        {"selector after ASCII", {u'a', 0xFE01}, false, 1, 1, "a"},
        {"selector after a character without alternatives",
         {0x4E9C, 0xFE01},
         false,
         1,
         1,
         Pair(0x88, 0x9F)},
        {"second selector where there is one alternative",
         {0x2252, 0xFE02},
         false,
         1,
         1,
         Pair(0x81, 0xE0)},
        {"two selectors", {0x2235, 0xFE01, 0xFE02}, false, 2, 1, Pair(0x87, 0x9A)},
        {"variation selector 1 is not ours", {0x2252, 0xFE00}, false, 1, 1, Pair(0x81, 0xE0)},
        {"selector after a stray byte", {Stray(0x80), 0xFE01}, false, 1, 1, "\x80"},
        {"first of several", {0x00A9, 0x00AE}, false, 0, 1, ""},
    };
    for (const Case& c : cases) {
        const EncodeResult result = c.body ? EncodeBody(c.text) : EncodeSjis(c.text);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.badIndex, std::optional<std::size_t>(c.badIndex)) << c.what;
        EXPECT_EQ(result.badLength, c.badLength) << c.what;
        EXPECT_EQ(result.bytes, c.before) << c.what;
    }
    const EncodeResult fine = EncodeSjis(u"ok");
    EXPECT_TRUE(fine.ok());
    // A successful encode reports a bad length of 0.
    EXPECT_EQ(fine.badLength, 0u);
}

// --- the private range

TEST(CodecEncode, DisplayFormStandsEachUnholdableCharacterAsTwoBytes)
{
    struct Case
    {
        std::u16string text;
        std::string expected;
    };
    // Every unholdable character becomes the same two bytes, 0x81 0x48, whatever its length in
    // units. A surrogate pair counts once, and so does a lone surrogate at the end.
    const Case cases[] = {
        {u"ab", "ab"},
        {{u'a', 0x00A9, u'b'},
         "a\x81\x48"
         "b"}, // one unit
        {{0xD83D, 0xDE00, u'x'},
         "\x81\x48"
         "x"},                                  // a surrogate pair is one
        {{0x00A9, 0x00A9}, "\x81\x48\x81\x48"}, // each counted
        {{0xD83D}, "\x81\x48"},                 // a lone surrogate at the end
        {{0x3042, 0x00A9}, "\x82\xA0\x81\x48"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeSjisForDisplay(c.text), c.expected);
}

TEST(CodecPrivateRange, EveryPrivateCodePointGivesItsByte)
{
    // Our private range, whether or not the byte would decode as a stray.
    for (unsigned b = 0; b < 0x100; ++b) {
        const std::u16string text(1, Stray(static_cast<unsigned char>(b)));
        const std::string byte(1, static_cast<char>(b));
        const EncodeResult plain = EncodeSjis(text);
        EXPECT_TRUE(plain.ok() && plain.bytes == byte) << Hex(text);
        // In a body, the marks of CR and LF are checked on their own just below.
        if (b != '\n' && b != '\r') {
            const EncodeResult body = EncodeBody(text);
            EXPECT_TRUE(body.ok() && body.bytes == byte) << Hex(text);
        }
    }
    EXPECT_EQ(EncodeBody(std::u16string(1, Stray('\r'))).bytes, "\r");
    EXPECT_EQ(EncodeBody(std::u16string(1, Stray('\n'))).bytes, "\n");
    // A byte that is no stray reads back as its character.
    EXPECT_EQ(DecodeSjis(EncodeSjis(std::u16string(1, Stray('A'))).bytes), u"A");
}

TEST(CodecPrivateRange, AStrayLeadByteIsNeverJoinedToTheNextByte)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        bool body;
        std::optional<std::size_t> badIndex;
        std::string bytes;
    };
    // A stray lead that would form a valid two-byte code with what follows is refused at the
    // stray, with only the bytes before it, because the pair would read back as one character.
    // Before the end, a CR, DEL, a body break, or a byte that forms no code, it is written as it
    // is. In a body, a stray CR before a stray LF is refused, since the two bytes would read back
    // as a break. When the next character cannot be held at all, that character is the one
    // reported.
    const Case cases[] = {
        {"lead at the end", {u'a', Stray(0x81)}, false, {}, "a\x81"},
        {"lead before ASCII trail byte", {Stray(0x81), u'A'}, false, 0, ""},
        {"lead before a stray lead", {Stray(0x81), Stray(0x81)}, false, 0, ""},
        {"lead before private trail", {u'x', Stray(0x81), Stray(0x40)}, false, 1, "x"},
        {"lead before a double-byte character", {Stray(0x81), 0x4E9C}, false, 0, ""},
        {"lead before a half-width katakana", {Stray(0x81), 0xFF61}, false, 0, ""}, // 81 A1 is ■
        {"lead before a half-width katakana that joins nothing",
         {Stray(0x81), 0xFF71},
         false,
         {},
         "\x81\xB1"},
        {"lead before CR", {Stray(0x81), u'\r'}, false, {}, "\x81\r"},
        {"lead before DEL", {Stray(0x81), 0x7F}, false, {}, "\x81\x7F"},
        {"lead before a body line break", {Stray(0x81), u'\n'}, true, {}, "\x81\r\n"},
        {"unassigned pair stays apart", {Stray(0x85), u'@'}, false, {}, "\x85@"},
        {"0x80 is no lead",
         {Stray(0x80), u'A'},
         false,
         {},
         "\x80"
         "A"},
        {"0xFD is no lead",
         {Stray(0xFD), u'A'},
         false,
         {},
         "\xFD"
         "A"},
        {"stray CR before stray LF in a body", {Stray('\r'), Stray('\n')}, true, 0, ""},
        {"stray CR before a line break", {Stray('\r'), u'\n'}, true, {}, "\r\r\n"},
        {"stray LF after a line break", {u'\n', Stray('\n')}, true, {}, "\r\n\n"},
        {"CR and LF in plain text", {Stray('\r'), Stray('\n')}, false, {}, "\r\n"},
        {"unholdable character comes first", {Stray(0x81), 0x00A9}, false, 1, "\x81"},
    };
    for (const Case& c : cases) {
        const EncodeResult result = c.body ? EncodeBody(c.text) : EncodeSjis(c.text);
        EXPECT_EQ(result.badIndex, c.badIndex) << c.what;
        EXPECT_EQ(result.bytes, c.bytes) << c.what;
    }
}

// --- the body

TEST(CodecBody, CrLfIsOneLineBreakAndLoneBreaksAreStrayBytes)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    // A lone CR or LF, or a CR before a CR LF, decodes as a stray mark, and a stray lead before CR
    // LF does not swallow the CR. Each case encodes back to its bytes.
    const Case cases[] = {
        {"a\r\nb", u"a\nb"},
        {"\r\n\r\n", u"\n\n"},
        {"\r", {Stray('\r')}},
        {"\n", {Stray('\n')}},
        {"\r\r\n", {Stray('\r'), u'\n'}},
        {"\n\r", {Stray('\n'), Stray('\r')}},
        {"\r\n\n", {u'\n', Stray('\n')}},
        {"\x81\r\n", {Stray(0x81), u'\n'}},
        {"\x81\r", {Stray(0x81), Stray('\r')}},
        {Pair(0x88, 0x9F) + "\r\n" + Pair(0x87, 0x90), {0x4E9C, u'\n', 0x2252, 0xFE01}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBody(c.bytes), c.text) << Hex(c.bytes);
        const EncodeResult encoded = EncodeBody(c.text);
        EXPECT_TRUE(encoded.ok()) << Hex(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes) << Hex(c.text);
    }
    // Outside a body CR and LF are plain characters.
    EXPECT_EQ(DecodeSjis("a\r\nb\r"), u"a\r\nb\r");
    EXPECT_EQ(EncodeSjis(u"a\r\nb\n").bytes, "a\r\nb\n");
}

TEST(CodecBody, TextForOtherProgramsHasNoMarks)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    // For other programs the marks are dropped. Non-canonical codes give the bare character,
    // undecodable bytes give 0xFFFD, CR LF gives \n, and a lone CR or LF stays as it is.
    const Case cases[] = {
        {Pair(0xED, 0x40), u"\u7E8A"}, // 纊 by its NEC-selected code
        {Pair(0xFA, 0x5C), u"\u7E8A"}, // and by its canonical one
        {"a\r\n" + Pair(0x87, 0x90) + "b", u"a\n\u2252b"},
        {"x\x81", u"x\uFFFD"},
        {"\x80\xA0\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\x81\r\n", u"\uFFFD\n"},
        {"a\rb\nc", u"a\rb\nc"},
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeBodyForOtherPrograms(c.bytes), c.text) << Hex(c.bytes);

    // Every code with a mark gives its character alone: what the program
    // itself would write for it.
    int marked = 0;
    // Walks every lead from 0x81 to 0xFC and every trail from 0x40 to 0xFC, and keeps only the
    // pairs that DecodeBody marks with a selector.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string bytes = Pair(lead, trail);
            const std::u16string text = DecodeBody(bytes);
            if (text.size() != 2 || (text[1] != 0xFE01 && text[1] != 0xFE02))
                continue;
            ++marked;
            EXPECT_EQ(DecodeBodyForOtherPrograms(bytes), text.substr(0, 1)) << Hex(bytes);
        }
    }
    EXPECT_EQ(marked, 398); // every code that is not its character's canonical one
}

TEST(CodecBody, EveryKindOfLineBreakIsWrittenAsCrLf)
{
    struct Case
    {
        std::u16string text;
        std::string bytes;
    };
    // A line feed, a paragraph separator, a line separator, a CR LF and a lone CR each become one
    // CR LF. "\r\r\n" is a lone CR followed by a CR LF, which makes two breaks.
    const Case cases[] = {
        {u"a\nb", "a\r\nb"},   {u"a\u2029b", "a\r\nb"}, {u"a\u2028b", "a\r\nb"},
        {u"a\r\nb", "a\r\nb"}, {u"a\rb", "a\r\nb"},     {u"\r\r\n", "\r\n\r\n"},
        {u"\n\r", "\r\n\r\n"}, {u"\r\n\n", "\r\n\r\n"}, {u"", ""},
    };
    for (const Case& c : cases) {
        const EncodeResult encoded = EncodeBody(c.text);
        EXPECT_TRUE(encoded.ok()) << Hex(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes) << Hex(c.text);
    }
}

// --- offsets

struct OffsetCase
{
    // byteOffset and utf16Index are one test's input and the other's expected output, depending on
    // the direction tested.
    const char* what;
    std::string bytes;
    bool body;
    std::size_t byteOffset;
    std::size_t utf16Index;
};

TEST(CodecOffsets, ByteOffsetToUtf16Index)
{
    const std::string kanji = "a" + Pair(0x88, 0x9F) + "b";    // a亜b
    const std::string selector = "a" + Pair(0x87, 0x90) + "b"; // a≒<FE01>b
    // An offset inside a two-byte code maps to the index before its character, and the offset
    // after a character with a selector skips both units, so 3 gives 3. Offsets past the end clamp
    // to the text length. In a body, an offset between CR and LF maps to the break's index, and
    // after a CR LF it counts one unit fewer than in plain text, 2 against 3.
    const OffsetCase cases[] = {
        {"start", kanji, false, 0, 0},
        {"before the kanji", kanji, false, 1, 1},
        {"inside the kanji", kanji, false, 2, 1},
        {"after the kanji", kanji, false, 3, 2},
        {"end", kanji, false, 4, 3},
        {"past the end", kanji, false, 99, 3},
        {"inside a selected character", selector, false, 2, 1},
        {"after a selected character", selector, false, 3, 3},
        {"end after a selector", selector, false, 4, 4},
        {"before CR LF", "a\r\nb", true, 1, 1},
        {"between CR and LF", "a\r\nb", true, 2, 1},
        {"after CR LF", "a\r\nb", true, 3, 2},
        {"end of a body", "a\r\nb", true, 4, 3},
        {"CR LF outside a body", "a\r\nb", false, 3, 3},
        {"after a stray lead", "\x81\r\n", true, 1, 1},
        {"between CR and LF after a stray", "\x81\r\n", true, 2, 1},
        {"after a lone CR", "\r\r\n", true, 1, 1},
        {"empty", "", true, 5, 0},
    };
    for (const OffsetCase& c : cases) {
        const std::size_t got =
            c.body ? BodyUtf16IndexFromByteOffset(c.bytes, ByteOffset(c.byteOffset)).value()
                   : Utf16IndexFromByteOffset(c.bytes, ByteOffset(c.byteOffset)).value();
        EXPECT_EQ(got, c.utf16Index) << c.what;
    }
}

TEST(CodecOffsets, Utf16IndexToByteOffset)
{
    const std::string kanji = "a" + Pair(0x88, 0x9F) + "b";
    const std::string selector = "a" + Pair(0x87, 0x90) + "b";
    // The other way, a selector's index gives the offset where its character starts, and an index
    // past the end clamps to the byte length.
    const OffsetCase cases[] = {
        {"start", kanji, false, 0, 0},
        {"before the kanji", kanji, false, 1, 1},
        {"after the kanji", kanji, false, 3, 2},
        {"end", kanji, false, 4, 3},
        {"past the end", kanji, false, 4, 99},
        {"before a selected character", selector, false, 1, 1},
        {"between a character and its selector", selector, false, 1, 2},
        {"after the selector", selector, false, 3, 3},
        {"after CR LF", "a\r\nb", true, 3, 2},
        {"end of a body", "a\r\nb", true, 4, 3},
        {"CR LF outside a body", "a\r\nb", false, 2, 2},
        {"after a lone LF", "\n\r\n", true, 1, 1},
    };
    for (const OffsetCase& c : cases) {
        const std::size_t got =
            c.body ? BodyByteOffsetFromUtf16Index(c.bytes, Utf16Index(c.utf16Index)).value()
                   : ByteOffsetFromUtf16Index(c.bytes, Utf16Index(c.utf16Index)).value();
        EXPECT_EQ(got, c.byteOffset) << c.what;
    }
}

TEST(CodecOffsets, AgreeWithDecodingOnRandomStrings)
{
    ByteStrings strings(99);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = strings.Next();
        for (const bool body : {false, true}) {
            const auto decode = [body](std::string_view b) {
                return body ? DecodeBody(b) : DecodeSjis(b);
            };
            const auto toIndex = [body](std::string_view b, std::size_t offset) {
                return body ? BodyUtf16IndexFromByteOffset(b, ByteOffset(offset)).value()
                            : Utf16IndexFromByteOffset(b, ByteOffset(offset)).value();
            };
            const auto toOffset = [body](std::string_view b, std::size_t index) {
                return body ? BodyByteOffsetFromUtf16Index(b, Utf16Index(index)).value()
                            : ByteOffsetFromUtf16Index(b, Utf16Index(index)).value();
            };
            const std::u16string text = decode(bytes);
            // The whole byte length must map to the whole decoded length.
            bool good = toIndex(bytes, bytes.size()) == text.size();
            for (std::size_t offset = 0; offset <= bytes.size() && good; ++offset) {
                // The character boundary at or before the offset, and what lies before it.
                const std::size_t index = toIndex(bytes, offset);
                const std::size_t start = toOffset(bytes, index);
                good = start <= offset && toIndex(bytes, start) == index &&
                       decode(bytes.substr(0, start)) == text.substr(0, index);
            }
            for (std::size_t index = 0; index <= text.size() && good; ++index) {
                const std::size_t offset = toOffset(bytes, index);
                // A selector shares its character's bytes, so its offset maps back to the index
                // before it; every other index must map back to itself.
                const bool onSelector =
                    index < text.size() && (text[index] == 0xFE01 || text[index] == 0xFE02);
                good = toIndex(bytes, offset) == (onSelector ? index - 1 : index);
            }
            if (!good && ++failures <= 5)
                ADD_FAILURE() << (body ? "body " : "plain ") << Hex(bytes);
        }
    }
    EXPECT_EQ(failures, 0);
}

// --- the program's own literals

TEST(CodecSjis, ConvertsTheProgramsLiterals)
{
    struct Case
    {
        std::string_view utf8;
        std::string bytes;
    };
    // Each UTF-8 literal must give exactly these code page 932 bytes; comparing hex strings makes
    // a mismatch easy to read.
    const Case cases[] = {
        {"無題 ", "\x96\xB3\x91\xE8 "},
        {"、。゛゜°々）〕］｝", "\x81\x41\x81\x42\x81\x4A\x81\x4B\x81\x8B\x81\x58\x81\x6A"
                                "\x81\x6C\x81\x6E\x81\x70"},
        {msg::kCannotWrite, "%s \x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"},
        {"\\~", "\\~"},
        {"ｱﾟ", "\xB1\xDF"},
        {"予約ｷｬﾝｾﾙ(&Z)", "\x97\x5C\x96\xF1\xB7\xAC\xDD\xBE\xD9(&Z)"},
        {"《子窓の基準》", "\x81\x73\x8E\x71\x91\x8B\x82\xCC\x8A\xEE\x8F\x80\x81\x74"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(Sjis(c.utf8)), Hex(c.bytes)) << c.utf8;
}

TEST(CodecSjis, AnUnholdableOrMalformedLiteralIsAProgrammingError)
{
    // Each literal here either cannot be held in code page 932 or is not well-formed UTF-8, and
    // Sjis must throw logic_error for it rather than return bytes.
    const std::string_view cases[] = {
        "©",                // not in code page 932
        "¥",                // 0x5C is the backslash
        "a😀",               // beyond the BMP
        "\xFF",             // not UTF-8
        "\xE3\x81",         // cut short
        "\xC0\x80",         // overlong
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xEF\xB8\x81",     // a lone selector
    };
    for (std::string_view utf8 : cases)
        EXPECT_THROW(Sjis(utf8), std::logic_error) << Hex(utf8);
}

} // namespace
} // namespace rabesko
