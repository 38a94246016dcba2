// Commands of the main frame whose windows and services are not part of the
// program yet: document windows (new, open, reservations), the options
// dialog, the child-window standard window, the window menu and the external
// tools.  Each keeps its name and place in the menus and does nothing until
// its piece is linked in here.
#include "ui/frame/main_frame.h"

namespace rabesko {

void THakelClass::OpenMessageFile(const std::string& path)
{
    (void)path;
}

// New documents of a kind
void THakelClass::menuFNRClick() {}
void THakelClass::menuFNMClick() {}
void THakelClass::menuFNHClick() {}

// The next or all reservations
void THakelClass::menuFRRClick() {}
void THakelClass::menuFRAClick() {}

} // namespace rabesko
