/*
 * Packs Shift_JIS bytes into mime data twice, as plain text for other programs and as raw bytes
 * under the program's own type, and reads them back. Reading prefers the raw bytes over the text.
 */
#include "ui/common/sjis_mime.h"

#include "ui/common/qt_text.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace rabesko {

QMimeData* SjisMimeData(std::string_view bytes)
{
    auto* data = new QMimeData;
    data->setText(TextForOtherPrograms(bytes));
    data->setData(QLatin1String(kSjisMimeType),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return data;
}

EncodeResult SjisFromMimeData(const QMimeData* data)
{
    EncodeResult result;
    if (data == nullptr)
        return result;
    if (data->hasFormat(QLatin1String(kSjisMimeType))) {
        result.bytes = data->data(QLatin1String(kSjisMimeType)).toStdString();
        return result;
    }
    if (data->hasText())
        return BodyToSjis(data->text());
    return result;
}

EncodeResult SjisFromClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard, null is passed on, which SjisFromMimeData turns into its default, empty
    // result.
    return SjisFromMimeData(clipboard != nullptr ? clipboard->mimeData() : nullptr);
}

} // namespace rabesko
