// The inputs every benchmark works on, made the same way on every run: a
// message file of the largest size that opens, a clipboard text to paste with
// quotation marks and a large reservation list.
#pragma once

#include <cstddef>
#include <string>

namespace rabesko::bench {

// One byte under the 32 KB limit: the largest message that opens.
inline constexpr std::size_t kMessageBytes = 32767;
inline constexpr std::size_t kClipboardLines = 300;
inline constexpr std::size_t kReservationListBytes = 64 * 1024;

// A forum message file ("SUB:" and "RE:" header lines, then the body):
// Shift_JIS, CR LF line ends, kMessageBytes long.  Its lines mix full-width
// and ASCII text, at most 72 bytes, some of them empty; it has nothing the
// message check would stop at besides its line count.
std::string SampleMessageFile();

// The body alone, as a document holds it after loading the file.
std::string SampleMessageBody();

// kClipboardLines lines of UTF-8 text, each ending in LF, as another
// program would put them on the desktop clipboard.
std::string SampleClipboardUtf8();

// NifTerm's todolst2.dat of kReservationListBytes: fixed-size records that
// each hold an upload path, its status byte and binary fields.
std::string SampleReservationList();

} // namespace rabesko::bench
