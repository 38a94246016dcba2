// Where the program puts the windows it opens over the main frame: centred
// across the frame a third of the way down, or at a spot of the caller's, and
// in either case whole on the screen, window frame included.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace rabesko {

// The outer top-left of a window of outer size `outer` centred horizontally
// over `ownerOuter` with its top one third of the free height down.  Both
// divisions truncate toward zero, also where the window is the larger one.
QPoint CentredOver(const QRect& ownerOuter, const QSize& outer);

// `outer` moved, not resized, into `area`: right and bottom edges first, then
// left and top, so that a window larger than the area keeps its title bar and
// left edge in view.
QRect KeptInside(QRect outer, const QRect& area);

// The outer bounds of `owner`'s window, or the primary screen's available
// area when there is no owner.
QRect OwnerOuter(const QWidget* owner);

// The frame a top-level `window` has, or, before the window system has given
// it one, the frame of `owner`'s window (the best guess, since the program's
// windows share one decoration).
QMargins FrameMargins(const QWidget* window, const QWidget* owner);

// Moves top-level `window` so that its outer top-left is `outerTopLeft`, then
// as far as needed to put it, frame included, inside the available geometry
// of the screen it lies on.
void PlaceWindow(QWidget* window, QPoint outerTopLeft, const QWidget* owner);

// PlaceWindow where `window` is now: only onto the screen.
void KeepOnScreen(QWidget* window, const QWidget* owner);

// PlaceWindow at CentredOver the owner's outer bounds.
void PlaceCentredOver(QWidget* window, const QWidget* owner);

// The outer width a window needs for `caption` to show whole in its title
// bar, beside the window icon and the title-bar buttons.
int CaptionRoom(const QString& caption, const QWidget* owner);

} // namespace rabesko
