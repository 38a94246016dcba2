// The lossless codec between code-page-932 bytes and UTF-16 (what Qt widgets
// hold).  encode(decode(b)) == b for every byte string b:
//  - characters map as code page 932 maps them;
//  - a non-canonical pair (a character that also has another code) decodes to
//    the character followed by U+FE01 (U+FE02 for a second alternative);
//  - a byte that starts nothing decodable decodes to U+F780 + byte, and decoding
//    resumes at the next byte; so does the NUL byte (U+F780), which would end
//    or vanish from the text in a widget.
// A character code page 932 cannot hold is reported by the encoder with its
// index, never replaced or dropped.
//
// Encoding details:
//  - U+F780..U+F87F (U+F780 + byte) is this program's private range and always
//    gives the byte, whether or not that byte would decode as a stray.  The one
//    exception keeps the text's shape: a stray lead byte that the next byte
//    would join into a character (U+F781 followed by "A" reads back as one
//    character) is reported as unholdable.  So a text that encodes without
//    error reads back with as many UTF-16 units, its characters at the same
//    positions (an accepted JIS code point or a private code point of a byte
//    that is no stray comes back as the character code page 932 names; in a
//    body, U+000D U+000A is one line break).
//  - Besides the code points decoding gives, the JIS code points U+301C,
//    U+2016, U+2212, U+2014, U+00A2, U+00A3 and U+00AC (what input methods and
//    other programs give for the same JIS characters) are accepted and written
//    as the code page 932 character; U+00A5 and U+203E are not (0x5C and 0x7E
//    are backslash and tilde here).
//  - A selector is only holdable directly after a character that has that
//    alternative; an unpaired surrogate or a character beyond the BMP cannot
//    be held.
#pragma once

#include "core/text/offsets.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

std::u16string DecodeSjis(std::string_view bytes);

struct EncodeResult
{
    std::string bytes;                   // complete only when ok(); otherwise the bytes of
                                         // text[0, badIndex)
    std::optional<std::size_t> badIndex; // UTF-16 index of the first character that cannot be held
    std::size_t badLength = 0;           // its length in UTF-16 units (2 for a surrogate pair)
    bool ok() const { return !badIndex.has_value(); }
};
EncodeResult EncodeSjis(std::u16string_view text);

// For measuring and showing only, never for saving: the bytes of `text` with
// each character code page 932 cannot hold standing as "？" (two bytes, as a
// double-byte character would take).
std::string EncodeSjisForDisplay(std::u16string_view text);

// The program's own literals are written in UTF-8 in the source; this gives
// their Shift_JIS bytes.  Every literal passed here must be representable:
// anything else (or malformed UTF-8) is a programming error and throws
// std::logic_error.
std::string Sjis(std::string_view utf8);

// The same conversions for a body whose line breaks are CR LF in bytes and one
// U+000A in the widget.  A lone CR or LF byte (never produced by loading, which
// normalises line ends) decodes as a stray byte so that nothing is lost; on
// encoding, U+000A and U+2029 (the widget's paragraph separator) become CR LF.
// So do U+2028, a lone U+000D and the pair U+000D U+000A (one break), so that
// clipboard text with any kind of line end is taken with every break as CR LF.
// A stray CR (U+F78D) directly followed by a stray LF (U+F78A) would read back
// as a line break and is reported as unholdable.
std::u16string DecodeBody(std::string_view bytes);
// The length of the line break at text[i] as EncodeBody takes it: 2 for
// U+000D U+000A, 1 for any other break above, 0 where none starts.
std::size_t BodyLineBreakAt(std::u16string_view text, std::size_t i);
EncodeResult EncodeBody(std::u16string_view text);

// Body bytes as text for other programs, which know nothing of the marks
// above and would keep, count and send them: each character without its
// selector, a stray byte as U+FFFD (a lone CR or LF byte stays itself), CR LF
// as U+000A.  One way only: where bytes must come back exactly, the program
// keeps them alongside.
std::u16string DecodeBodyForOtherPrograms(std::string_view bytes);

// Offset conversions, by walking the bytes the way the decoders do.
// An offset inside a character (or between CR and LF of the body) maps to the
// position of that character; so does an index between a character and its
// selector.  Offsets past the end map to the end.
Utf16Index Utf16IndexFromByteOffset(std::string_view bytes, ByteOffset byteOffset);
ByteOffset ByteOffsetFromUtf16Index(std::string_view bytes, Utf16Index utf16Index);
Utf16Index BodyUtf16IndexFromByteOffset(std::string_view bytes, ByteOffset byteOffset);
ByteOffset BodyByteOffsetFromUtf16Index(std::string_view bytes, Utf16Index utf16Index);

} // namespace rabesko
