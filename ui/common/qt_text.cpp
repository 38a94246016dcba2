#include "ui/common/qt_text.h"

#include "core/message_text.h"

#include <QStringView>

namespace rabesko {

namespace {

QString ToQString(const std::u16string& text)
{
    // Copied verbatim: QString::fromUtf16 would take a leading U+FEFF for a
    // byte-order mark and drop it.
    return QStringView(text).toString();
}

std::u16string_view View(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace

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

EncodeResult ClipboardToSjis(const QString& text)
{
    if (!text.contains(u'\r'))
        return BodyToSjis(text);

    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            lines.append(u'\n');
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            lines.append(c);
        }
    }
    EncodeResult result = BodyToSjis(lines);
    if (result.ok())
        return result;

    // The index must name the character in the text as given, where a CR LF
    // is two characters.
    std::size_t original = 0;
    for (std::size_t folded = 0; folded < *result.badIndex; ++folded, ++original) {
        if (text.at(static_cast<qsizetype>(original)) == u'\r' &&
            original + 1 < static_cast<std::size_t>(text.size()) &&
            text.at(static_cast<qsizetype>(original + 1)) == u'\n')
            ++original;
    }
    result.badIndex = original;
    return result;
}

QString TextForOtherPrograms(std::string_view bytes)
{
    return ToQString(DecodeBodyForOtherPrograms(bytes));
}

QString UiMessage(std::string_view utf8, std::initializer_list<QString> values)
{
    return FillMessage<QString>(utf8, values, UiText);
}

} // namespace rabesko
