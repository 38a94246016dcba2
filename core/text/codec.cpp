/*
 * Converts between code-page-932 bytes and UTF-16 in two variants: a plain one and a body one in
 * which CR LF is a single U+000A. StepAt is the only reader of characters from bytes. Decode, both
 * offset walks and DecodeBodyForOtherPrograms all advance by its steps, so their positions agree.
 * Encode goes the other way through the cp932 tables, writes private code points back as raw bytes
 * and stops at the first unit it cannot hold. The Body template flag picks the variant; Sjis and
 * EncodeSjisForDisplay are built on EncodeSjis.
 */
#include "core/text/codec.h"

#include "core/text/cp932_table.h"
#include "core/text/sjis.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace rabesko {

namespace {

// Subtracting kPrivateFirst gives the byte back, so the 256 code points up to kPrivateLast cover
// every byte value; e.g. U+F78D is byte 0x0D.
constexpr char16_t kPrivateFirst = 0xF780; // U+F780 + byte: a stray byte
constexpr char16_t kPrivateLast = 0xF87F;  // U+F780 + 0xFF
constexpr char16_t kSelectorBase = 0xFE00; // U+FE01, U+FE02: first, second alternative
constexpr char16_t kSelector1 = 0xFE01;
constexpr char16_t kSelector2 = 0xFE02;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// The valid second byte of a pair. Any other byte after a lead byte leaves the lead to decode as a
// stray.
constexpr bool IsTrailByte(unsigned char b)
{
    return b >= cp932::kTrailFirst && b <= cp932::kTrailLast && b != 0x7F;
}

// The character a pair of bytes names, or nullptr when the pair names none.
const cp932::DoubleByte* PairAt(unsigned char lead, unsigned char trail)
{
    // Both bytes must be in range before indexing, because kDoubleBytes has rows only for lead
    // bytes and columns only for trail bytes. An unassigned cell in range holds code point 0.
    if (!IsDBCSLeadByte(lead) || !IsTrailByte(trail))
        return nullptr;
    const cp932::DoubleByte& entry =
        cp932::kDoubleBytes[cp932::LeadIndex(lead)][trail - cp932::kTrailFirst];
    return entry.codePoint != 0 ? &entry : nullptr;
}

// One step of decoding: the character at a byte offset.  Decoding and both
// offset conversions take the same steps, so positions always agree.
struct Step
{
    std::size_t bytes;  // 1 or 2
    char16_t codePoint; //
    char16_t selector;  // 0 when the code is the canonical one
    std::size_t units() const { return selector != 0 ? 2 : 1; }
};

// Requires pos < text.size(). The order of tests matters: line ends (body only), NUL, ASCII,
// half-width katakana from kHalfWidthKatakanaBase, then a pair. With Body set, bytes 0D 41 give
// U+F78D and then 'A'.
template <bool Body> Step StepAt(std::string_view text, std::size_t pos)
{
    const auto b = static_cast<unsigned char>(text[pos]);
    const bool hasNext = pos + 1 < text.size();
    const auto next = hasNext ? static_cast<unsigned char>(text[pos + 1]) : 0;
    if (Body && (b == '\r' || b == '\n')) {
        if (b == '\r' && hasNext && next == '\n')
            return {2, u'\n', 0};
        return {1, static_cast<char16_t>(kPrivateFirst + b), 0};
    }
    // A NUL would end the text in the widgets and show nothing: it stands as
    // its private code point like a stray byte.
    if (b == 0)
        return {1, kPrivateFirst, 0};
    if (b < 0x80)
        return {1, b, 0};
    if (b >= 0xA1 && b <= 0xDF)
        return {1, static_cast<char16_t>(cp932::kHalfWidthKatakanaBase + (b - 0xA1)), 0};
    if (hasNext) {
        if (const cp932::DoubleByte* pair = PairAt(b, next)) {
            const char16_t selector =
                pair->alternative != 0 ? char16_t(kSelectorBase + pair->alternative) : 0;
            return {2, pair->codePoint, selector};
        }
    }
    // Only one byte is consumed, so the next byte may start a character. A lead byte followed by
    // 0x7F gives the lead's private code point and then 0x7F as ASCII; a lead byte at the very end
    // lands here too.
    return {1, static_cast<char16_t>(kPrivateFirst + b), 0};
}

template <bool Body> std::u16string Decode(std::string_view bytes)
{
    // Every step gives at most as many units as it takes bytes.
    std::u16string out(bytes.size(), u'\0');
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Step step = StepAt<Body>(bytes, pos);
        out[n++] = step.codePoint;
        if (step.selector != 0)
            out[n++] = step.selector;
        pos += step.bytes;
    }
    out.resize(n);
    return out;
}

// Canonical code of a code point from U+0080 up; 0 when it cannot be held.
std::uint16_t CanonicalCode(char16_t c)
{
    // Two-level lookup: the high byte picks a page through kEncodePageIndex and the low byte the
    // entry, e.g. U+3042 reads entry 0x42 of page kEncodePageIndex[0x30].
    return cp932::kEncodePages[cp932::kEncodePageIndex[c >> 8]][c & 0xFF];
}

// The code that `selector` picks for `base`; 0 when there is no such code.
std::uint16_t AlternativeCode(char16_t base, char16_t selector)
{
    // Binary search, which relies on kAlternatives being sorted by base. Any selector other than
    // kSelector1 takes `second`, which is 0 for a character with one other code; the caller then
    // reports the selector.
    const cp932::Alternatives* end = cp932::kAlternatives + cp932::kAlternativeCount;
    const cp932::Alternatives* it =
        std::lower_bound(cp932::kAlternatives, end, base,
                         [](const cp932::Alternatives& a, char16_t b) { return a.base < b; });
    if (it == end || it->base != base)
        return 0;
    return selector == kSelector1 ? it->first : it->second;
}

constexpr bool IsSelector(char16_t c)
{
    return c == kSelector1 || c == kSelector2;
}

template <bool Body> EncodeResult Encode(std::u16string_view text)
{
    EncodeResult result;
    std::string& out = result.bytes;
    out.reserve(text.size() * 2);
    // Cuts the bytes back to `keep`, so a failed result holds only the bytes of the text before
    // the reported index.
    const auto fail = [&result](std::size_t index, std::size_t length, std::size_t keep) {
        result.bytes.resize(keep);
        result.badIndex = index;
        result.badLength = length;
        return std::move(result);
    };
    const auto put = [&out](std::uint16_t code) {
        if (code > 0xFF)
            out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    };

    // A stray lead byte (or, in a body, a stray CR) that the next byte must not
    // join, with its index and where its byte went.
    bool strayPending = false;
    unsigned char strayByte = 0;
    std::size_t strayIndex = 0;
    std::size_t strayOut = 0;

    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        const std::size_t start = out.size();
        std::size_t used = 1;
        std::optional<std::size_t> badSelector;

        // In a body the line-break test comes first, so U+000D, U+2028 and U+2029 become CR LF
        // instead of reaching the table; used is 2 for U+000D U+000A.
        if (const std::size_t brk = Body ? BodyLineBreakAt(text, i) : 0) {
            used = brk;
            out += kCrLf;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= kPrivateFirst && c <= kPrivateLast) {
            out += static_cast<char>(c - kPrivateFirst);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Nothing beyond the BMP is in code page 932; a pair is one character.
            const bool pair = c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                              text[i + 1] <= 0xDFFF;
            // A valid high-low pair is reported as one character of 2 units, and a lone surrogate
            // as 1 unit.
            return fail(i, pair ? 2 : 1, start);
        } else {
            std::uint16_t code = CanonicalCode(c); // a lone selector has none
            if (code == 0)
                return fail(i, 1, start);
            // The selector is consumed with its base even when it is unusable, so it is never
            // looked up on its own. The failure waits until the base's bytes are written.
            if (i + 1 < text.size() && IsSelector(text[i + 1])) {
                if (const std::uint16_t alternative = AlternativeCode(c, text[i + 1]))
                    code = alternative;
                else
                    badSelector = i + 1;
                used = 2;
            }
            put(code);
        }

        // Tests the first byte just written against the pending stray. A body CR joins only LF; a
        // lead byte joins a byte that completes an assigned pair. On a join the stray's own byte
        // is dropped as well. A following CR LF never joins a lead, because CR is no trail byte.
        if (strayPending) {
            const auto next = static_cast<unsigned char>(out[start]);
            const bool joins =
                (Body && strayByte == '\r') ? next == '\n' : PairAt(strayByte, next) != nullptr;
            if (joins)
                return fail(strayIndex, 1, strayOut);
            strayPending = false;
        }
        // This runs after the stray test, so an earlier stray index wins. The bytes keep the base
        // character, because the bad unit is the selector at i + 1.
        if (badSelector)
            return fail(*badSelector, 1, out.size());
        if (c >= kPrivateFirst && c <= kPrivateLast) {
            const auto b = static_cast<unsigned char>(c - kPrivateFirst);
            // A stray becomes pending only after its own byte is out, so the next character's
            // first byte is checked against it.
            if (IsDBCSLeadByte(b) || (Body && b == '\r')) {
                strayPending = true;
                strayByte = b;
                strayIndex = i;
                strayOut = start;
            }
        }
        i += used;
    }
    return result;
}

template <bool Body> Utf16Index Utf16IndexAt(std::string_view bytes, ByteOffset byteOffset)
{
    std::size_t pos = 0;
    std::size_t index = 0;
    while (pos < bytes.size()) {
        const Step step = StepAt<Body>(bytes, pos);
        // Stops before a step that would cross the offset. For 'A' followed by a pair, offset 2
        // falls inside the pair, which ends at 3, so the index is 1. Offsets at or past the end
        // give the total unit count.
        if (pos + step.bytes > byteOffset.value())
            break;
        pos += step.bytes;
        index += step.units();
    }
    return Utf16Index(index);
}

template <bool Body> ByteOffset ByteOffsetAt(std::string_view bytes, Utf16Index utf16Index)
{
    std::size_t pos = 0;
    std::size_t index = 0;
    while (pos < bytes.size()) {
        const Step step = StepAt<Body>(bytes, pos);
        // For a pair with a selector at index 0, target 1 gives 0 + 2 > 1, so the result is byte
        // 0, the character's start.
        if (index + step.units() > utf16Index.value())
            break;
        pos += step.bytes;
        index += step.units();
    }
    return ByteOffset(pos);
}

// Strict UTF-8 (no overlong forms, no surrogates); the literals are ours, so a
// malformed one is a programming error.
std::u16string Utf16FromUtf8(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            length = 1;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            throw std::logic_error("Sjis: malformed UTF-8 in a literal");
        }
        if (i + length > utf8.size())
            throw std::logic_error("Sjis: malformed UTF-8 in a literal");
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + k]);
            if ((t & 0xC0) != 0x80)
                throw std::logic_error("Sjis: malformed UTF-8 in a literal");
            cp = (cp << 6) | (t & 0x3F);
        }
        // min rejects overlong three- and four-byte forms, e.g. E0 80 80 decodes to 0, below
        // 0x800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw std::logic_error("Sjis: malformed UTF-8 in a literal");
        // U+1F600 minus 0x10000 is 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200, that is
        // D83D DE00.
        if (cp > 0xFFFF) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

} // namespace

std::size_t BodyLineBreakAt(std::u16string_view text, std::size_t i)
{
    if (i >= text.size())
        return 0;
    const char16_t c = text[i];
    if (c == u'\r')
        return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    return c == u'\n' || c == 0x2028 || c == 0x2029 ? 1 : 0;
}

std::u16string DecodeSjis(std::string_view bytes)
{
    return Decode<false>(bytes);
}

EncodeResult EncodeSjis(std::u16string_view text)
{
    return Encode<false>(text);
}

std::u16string DecodeBody(std::string_view bytes)
{
    return Decode<true>(bytes);
}

EncodeResult EncodeBody(std::u16string_view text)
{
    return Encode<true>(text);
}

std::u16string DecodeBodyForOtherPrograms(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Step step = StepAt<true>(bytes, pos);
        char16_t c = step.codePoint;
        // Selectors are dropped because only codePoint is appended. A lone CR or LF byte becomes
        // that character again; every other stray, NUL included, becomes U+FFFD.
        if (c >= kPrivateFirst && c <= kPrivateLast) {
            const auto b = static_cast<char16_t>(c - kPrivateFirst);
            c = (b == u'\r' || b == u'\n') ? b : kReplacementCharacter;
        }
        out += c;
        pos += step.bytes;
    }
    return out;
}

std::string Sjis(std::string_view utf8)
{
    EncodeResult result = EncodeSjis(Utf16FromUtf8(utf8));
    if (!result.ok())
        throw std::logic_error("Sjis: a literal that code page 932 cannot hold: " +
                               std::string(utf8));
    return std::move(result.bytes);
}

Utf16Index Utf16IndexFromByteOffset(std::string_view bytes, ByteOffset byteOffset)
{
    return Utf16IndexAt<false>(bytes, byteOffset);
}

ByteOffset ByteOffsetFromUtf16Index(std::string_view bytes, Utf16Index utf16Index)
{
    return ByteOffsetAt<false>(bytes, utf16Index);
}

Utf16Index BodyUtf16IndexFromByteOffset(std::string_view bytes, ByteOffset byteOffset)
{
    return Utf16IndexAt<true>(bytes, byteOffset);
}

ByteOffset BodyByteOffsetFromUtf16Index(std::string_view bytes, Utf16Index utf16Index)
{
    return ByteOffsetAt<true>(bytes, utf16Index);
}

std::string EncodeSjisForDisplay(std::u16string_view text)
{
    std::string bytes;
    // Each round keeps the good prefix, adds the full-width question mark for the failing unit or
    // units, and skips them; the text shrinks every round, so the loop ends. For 'a', a lone
    // surrogate and 'b', the result is 'a', the mark, then 'b'. A failing selector keeps its base
    // character.
    for (;;) {
        EncodeResult r = EncodeSjis(text);
        bytes += r.bytes;
        if (r.ok())
            return bytes;
        bytes += "\x81\x48"; // ？
        text.remove_prefix(
            std::min(text.size(), *r.badIndex + std::max<std::size_t>(1, r.badLength)));
    }
}

} // namespace rabesko
