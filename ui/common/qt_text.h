// The one bridge between the program's Shift_JIS bytes and the QString that
// widgets hold.  Everything goes through the lossless codec, never through
// Qt's own Shift_JIS converter, which loses stray bytes.
#pragma once

#include "core/text/codec.h"

#include <QString>
#include <initializer_list>
#include <string_view>

namespace rabesko {

// A QString's UTF-16 units as they are, both ways.
QString ToQString(std::u16string_view text);
std::u16string_view View(const QString& text);

// Text of one line: a header field, a setting, a message, a caption.
QString FromSjis(std::string_view bytes);
// The first character Shift_JIS cannot hold is reported by its QString index
// in badIndex, and bytes is then incomplete.
EncodeResult ToSjis(const QString& text);
// For measuring and showing only: a character Shift_JIS cannot hold stands as
// a two-byte "？".  SjisByteCount is the size of that.
std::string ToSjisForDisplay(QStringView text);
std::size_t SjisByteCount(QStringView text);

// The body: CR LF in bytes is one '\n' in the widget.  The widget's paragraph
// separator (U+2029) is taken as a line break too.
QString BodyFromSjis(std::string_view bytes);
// Also the desktop clipboard's text, whose lines end in LF (CR LF and lone CR
// occur as well): every kind of line break becomes CR LF, and a bad
// character's index counts in the text as given.
EncodeResult BodyToSjis(const QString& text);
// Text for a control: every line break the body's encoding takes, each as
// one '\n'.
QString WithLineFeeds(const QString& text);
// Bytes (CR LF line breaks) as plain text for other programs: LF line breaks,
// no marks of a character's second code, a stray byte as U+FFFD.  Not for
// reading back: ui/common/sjis_mime.h carries the exact bytes alongside.
QString TextForOtherPrograms(std::string_view bytes);

// A literal of the program, written in UTF-8 in the source.
inline QString UiText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A message text from messages.h with its "%s" places filled in order
// (FillMessage, core/message_text.h), the values kept as given: also the
// characters Shift_JIS cannot hold, which some messages are about.
QString UiMessage(std::string_view utf8, std::initializer_list<QString> values);

} // namespace rabesko
