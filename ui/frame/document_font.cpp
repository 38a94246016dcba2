#include "ui/frame/document_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace rabesko {

int EvenPixelSize(double points, double dpi)
{
    const double pixels = points * dpi / 72.0;
    const long even = std::lround(pixels / 2.0) * 2;
    return static_cast<int>(std::clamp(even, 2L, 4096L));
}

QFont MakeDocumentFont(const QString& family, double points)
{
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    QFont font;
    font.setFamilies({family, QString::fromLatin1(kFallbackFontFamily)});
    font.setPixelSize(EvenPixelSize(points, dpi));
    return font;
}

QSize CharacterCell(const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(QLatin1Char('W')), metrics.height()};
}

} // namespace rabesko
