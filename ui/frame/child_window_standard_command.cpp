// The Options item that opens the child-window standard window.
#include "ui/frame/main_frame.h"
#include "ui/gauge/child_window_standard.h"

namespace rabesko {

void THakelClass::menuORClick()
{
    THakelGClass::Open(*this);
}

} // namespace rabesko
