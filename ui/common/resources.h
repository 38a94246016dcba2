// What the program carries inside itself: the help topics and the icon.
#pragma once

#include <QPixmap>

namespace rabesko {

// Makes the built-in resources reachable under ":/"; cheap after the first call.
void EnsureResources();

// The program's 32 x 32 icon.
QPixmap ProgramIcon();

} // namespace rabesko
