/*
 * Works out where windows go relative to an owner and moves them whole onto a screen, always in
 * outer, frame-included coordinates. Frame margins come from the window itself or, while it still
 * has none, from the owner. PlaceWindow grows the client size by those margins and chooses a
 * screen: the one under the rectangle's centre, then the owner's, then the primary screen. It then
 * moves the window by its outer top-left. CaptionRoom gives the width a title needs.
 */
#include "ui/common/window_placement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace rabesko {

namespace {

// The thickness of the decoration on each side. It is all zero when frameGeometry and geometry
// coincide, which FrameMargins takes to mean no frame yet.
QMargins MarginsOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

const QScreen* ScreenFor(const QRect& outer, const QWidget* owner)
{
    if (const QScreen* screen = QGuiApplication::screenAt(outer.center()))
        return screen;
    if (owner)
        if (const QScreen* screen = owner->window()->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

QPoint CentredOver(const QRect& ownerOuter, const QSize& outer)
{
    // Example: owner 800 x 600 at (100, 50) and window 200 x 150 give left 100 + 600 / 2 = 400 and
    // top 50 + 450 / 3 = 200.
    return {ownerOuter.left() + (ownerOuter.width() - outer.width()) / 2,
            ownerOuter.top() + (ownerOuter.height() - outer.height()) / 3};
}

QRect KeptInside(QRect outer, const QRect& area)
{
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    return outer;
}

QRect OwnerOuter(const QWidget* owner)
{
    if (owner)
        return owner->window()->frameGeometry();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {};
}

QMargins FrameMargins(const QWidget* window, const QWidget* owner)
{
    const QMargins own = MarginsOf(window);
    // isNull means all four margins are zero. Only then is the owner's frame borrowed.
    if (!own.isNull() || owner == nullptr)
        return own;
    return MarginsOf(owner->window());
}

void PlaceWindow(QWidget* window, QPoint outerTopLeft, const QWidget* owner)
{
    // On a top-level widget, move positions the frame, so the outer top-left can be passed to it
    // unchanged.
    const QRect outer(outerTopLeft, window->size().grownBy(FrameMargins(window, owner)));
    QPoint place = outerTopLeft;
    if (const QScreen* screen = ScreenFor(outer, owner))
        place = KeptInside(outer, screen->availableGeometry()).topLeft();
    window->move(place);
}

void KeepOnScreen(QWidget* window, const QWidget* owner)
{
    PlaceWindow(window, window->pos(), owner);
}

void PlaceCentredOver(QWidget* window, const QWidget* owner)
{
    const QSize outer = window->size().grownBy(FrameMargins(window, owner));
    PlaceWindow(window, CentredOver(OwnerOuter(owner), outer), owner);
}

int CaptionRoom(const QString& caption, const QWidget* owner)
{
    // Window managers draw captions in a bold face of about the desktop's
    // size; the icon and each title-bar button (a dialog may get minimise and
    // maximise besides close) are about as wide as the title bar is high, and
    // one more such width keeps the caption clear of them.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // The owner's real top margin, which holds its title bar, replaces the estimate when larger.
    // Example: a font height of 16 gives 24, and a caption 100 wide then needs 100 + 5 * 24 = 220.
    int titleBar = metrics.height() + 8;
    if (owner)
        titleBar = std::max(titleBar, MarginsOf(owner->window()).top());
    return metrics.horizontalAdvance(caption) + 5 * titleBar;
}

} // namespace rabesko
