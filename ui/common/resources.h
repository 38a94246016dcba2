// What the program carries inside itself: the help topics, the icon and the
// toolbar and status bar pictures.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace rabesko {

// Makes the built-in resources reachable under ":/"; cheap after the first call.
void EnsureResources();

// The program's 32 x 32 icon.
QPixmap ProgramIcon();

// A PNG picture among the resources (a path under ":/").  Read as PNG
// straight away: left to guess, Qt would load every image-format plugin to
// ask it first, a cost at every start for pictures that are always PNG.
QImage BuiltInPicture(const QString& path);

} // namespace rabesko
