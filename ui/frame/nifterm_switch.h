// Bringing NifTerm's main window to the front.
#pragma once

namespace rabesko {

// On X11: the top-level windows of the desktop, topmost first, are looked at
// by their titles (IsNifTermTitle); unmapped, override-redirect and this
// program's own windows are passed over, and the first match is activated
// (raised, where no window manager runs).  A minimised one is raised but left
// minimised.  Elsewhere nothing happens.  Nothing is reported; true when a
// window was brought to the front.
bool SwitchToNifTerm();

} // namespace rabesko
