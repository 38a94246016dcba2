/*
 * Bridges QString and the core Shift_JIS codec. Decoding calls the codec and copies the resulting
 * UTF-16 units into a QString unchanged. Encoding passes a view of the QString's own units to the
 * codec. WithLineFeeds uses the codec's body line-break rule to turn every break into one '\n'.
 */
#include "ui/common/qt_text.h"

#include "core/message_text.h"

#include <QStringView>

namespace rabesko {

QString ToQString(std::u16string_view text)
{
    // Copied verbatim: QString::fromUtf16 would take a leading U+FEFF for a
    // byte-order mark and drop it.
    return QStringView(text).toString();
}

std::u16string_view View(const QString& text)
{
    // The view points into text's buffer, so it is valid only while text lives and stays
    // unchanged.
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

QString FromSjis(std::string_view bytes)
{
    return ToQString(DecodeSjis(bytes));
}

EncodeResult ToSjis(const QString& text)
{
    return EncodeSjis(View(text));
}

std::string ToSjisForDisplay(QStringView text)
{
    return EncodeSjisForDisplay(
        std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

std::size_t SjisByteCount(QStringView text)
{
    // The count uses the display encoding, where a character Shift_JIS cannot hold counts as two
    // bytes.
    return ToSjisForDisplay(text).size();
}

QString BodyFromSjis(std::string_view bytes)
{
    return ToQString(DecodeBody(bytes));
}

EncodeResult BodyToSjis(const QString& text)
{
    return EncodeBody(View(text));
}

QString WithLineFeeds(const QString& text)
{
    const std::u16string_view view = View(text);
    QString out;
    // The output is never longer than the input, since each line break becomes exactly one '\n'.
    out.reserve(text.size());
    for (std::size_t i = 0; i < view.size();) {
        // BodyLineBreakAt gives the length of the break at i, or 0 for none; for CR LF it gives 2,
        // so one '\n' is appended and both units are skipped.
        if (const std::size_t brk = BodyLineBreakAt(view, i)) {
            out.append(u'\n');
            i += brk;
        } else {
            out.append(QChar(view[i]));
            ++i;
        }
    }
    return out;
}

QString TextForOtherPrograms(std::string_view bytes)
{
    return ToQString(DecodeBodyForOtherPrograms(bytes));
}

QString UiMessage(std::string_view utf8, std::initializer_list<QString> values)
{
    // UiText is passed as the converter for the UTF-8 literal parts of the message.
    return FillMessage<QString>(utf8, values, UiText);
}

} // namespace rabesko
