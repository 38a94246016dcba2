// The DocumentFont: the font of the document windows and of the status bar.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace rabesko {

// Tried after the stored family: the packaged font in which every code page
// 932 character is exactly two half-width cells.
inline constexpr char kFallbackFontFamily[] = "BIZ UDGothic";

// Pixel size for a size in points on a screen of `dpi` dots per inch, rounded
// to an even number so that half and full width stay 1:2.  At least 2.
int EvenPixelSize(double points, double dpi);

// The font for a stored family name and size in points: the family, then the
// fallback (a family that is not installed is skipped), at an even pixel size
// for the primary screen.
QFont MakeDocumentFont(const QString& family, double points);

// One character cell of `font`: the width of "W" and the line height.
QSize CharacterCell(const QFont& font);

} // namespace rabesko
