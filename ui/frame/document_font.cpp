#include "ui/frame/document_font.h"

#include <QFontDatabase>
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
    const QString fallback = QString::fromLatin1(kFallbackFontFamily);
    // A family the font database does not have is left out here, once:
    // listed, it would be looked up through fontconfig again on every
    // metrics call, only to fall back to the same font.
    if (QFontDatabase::hasFamily(family))
        font.setFamilies({family, fallback});
    else
        font.setFamilies({fallback});
    font.setPixelSize(EvenPixelSize(points, dpi));
    return font;
}

QSize CharacterCell(const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(QLatin1Char('W')), metrics.height()};
}

} // namespace rabesko
