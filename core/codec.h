// The lossless codec between code-page-932 bytes and UTF-16 (what Qt widgets
// hold).  encode(decode(b)) == b for every byte string b:
//  - characters map as code page 932 maps them;
//  - a non-canonical pair (a character that also has another code) decodes to
//    the character followed by U+FE01 (U+FE02 for a second alternative);
//  - a byte that starts nothing decodable decodes to U+F780 + byte, and decoding
//    resumes at the next byte.
// A character code page 932 cannot hold is reported by the encoder with its
// index, never replaced or dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

std::u16string DecodeSjis(std::string_view bytes);

struct EncodeResult {
    std::string bytes;                     // complete only when ok()
    std::optional<std::size_t> badIndex;   // UTF-16 index of the first character that cannot be held
    bool ok() const { return !badIndex.has_value(); }
};
EncodeResult EncodeSjis(std::u16string_view text);

// The program's own literals are written in UTF-8 in the source; this gives
// their Shift_JIS bytes.  Every literal passed here must be representable.
std::string Sjis(std::string_view utf8);

// The same conversions for a body whose line breaks are CR LF in bytes and one
// U+000A in the widget.  A lone CR or LF byte (never produced by loading, which
// normalises line ends) decodes as a stray byte so that nothing is lost; on
// encoding, U+000A and U+2029 (the widget's paragraph separator) become CR LF.
std::u16string DecodeBody(std::string_view bytes);
EncodeResult EncodeBody(std::u16string_view text);

// Offset conversions, by walking the bytes the way the decoders do.
// An offset inside a character (or between CR and LF of the body) maps to the
// position of that character.
std::size_t Utf16IndexFromByteOffset(std::string_view bytes, std::size_t byteOffset);
std::size_t ByteOffsetFromUtf16Index(std::string_view bytes, std::size_t utf16Index);
std::size_t BodyUtf16IndexFromByteOffset(std::string_view bytes, std::size_t byteOffset);
std::size_t BodyByteOffsetFromUtf16Index(std::string_view bytes, std::size_t utf16Index);

} // namespace rabesko
