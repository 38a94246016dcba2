// The child-window standard as document windows take it: the size and state
// recorded in the ChildWindow settings, and when an activation imposes them.
#pragma once

#include "core/settings/settings.h"

#include <QSize>

class QMdiSubWindow;

namespace rabesko {

// Maximised when ChildWindow.Maximize is on; otherwise the normal state with
// the outer size ChildWindow.Width x ChildWindow.Hieght, the top-left corner
// staying where it is.
void ApplyChildWindowSize(QMdiSubWindow* window, const Settings& settings);

// Maximised, or normal at `normalSize` (the size it has when not valid).
// Called from the window's own activation, the state holds against the client
// area, which maximises a window activated after a maximised one once the
// activation's other handlers have run.
void SetChildWindowState(QMdiSubWindow* window, bool maximized, QSize normalSize = QSize());

// What a document window's activation does with the standard.  `newWindow` is
// the frame's NewWindowMarker, taken by the caller on every activation
// (THakelClass::TakeNewWindowMarker), so that it never outlives the window it
// was set for.  The standard applies with Coerce 2 on every activation and with
// Coerce 1 on a new window's first; never with 0 or any other value.  Applying
// it is ApplyChildWindowSize plus, when `window` holds a DocumentWindow, its
// ruler shown or hidden per ChildWindow.Ruler (which fits its text area).
// Returns whether it applied.
bool ApplyChildWindowStandard(QMdiSubWindow* window, const Settings& settings, bool newWindow);

} // namespace rabesko
