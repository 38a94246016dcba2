// Text handed between this program and others (clipboard, drag and drop, the
// X selection).  Other programs get plain text; the exact Shift_JIS bytes go
// along under a type of this program's own, and a paste here prefers them, so
// that text moved within and between this program's windows keeps every byte
// (a second code of a character, a stray byte).
#pragma once

#include "core/text/codec.h"

#include <string_view>

class QMimeData;

namespace rabesko {

// The exact bytes, line breaks as CR LF the way the program holds them (not
// the LF of the desktop's text convention): a lone CR or LF byte stays
// apart from a line break.
inline constexpr char kSjisMimeType[] = "application/x-rabesko-sjis";

// Data holding `bytes` both ways.  The caller owns it (or hands it on to the
// clipboard or a drag).
QMimeData* SjisMimeData(std::string_view bytes);

// The bytes of `data`: this program's own when it carries them, else its
// text with every kind of line end as CR LF (failing on a character that
// Shift_JIS cannot hold).  No data or no text gives no bytes.
EncodeResult SjisFromMimeData(const QMimeData* data);

// The same for the clipboard (not the X selection).
EncodeResult SjisFromClipboard();

} // namespace rabesko
