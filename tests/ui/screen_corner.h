// A stand-in main window that reaches past the bottom right corner of the
// screen, for the tests that windows placed over it stay whole on the screen.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace rabesko::test {

inline QRect AvailableScreen()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A 640 x 400 window whose top-left lies `inside` pixels in from the screen's
// bottom right corner, shown.
class FrameInTheCorner
{
public:
    QWidget widget;

    explicit FrameInTheCorner(QPoint inside = {200, 60})
    {
        const QRect screen = AvailableScreen();
        widget.setGeometry(screen.right() - inside.x(), screen.bottom() - inside.y(), 640, 400);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            qWarning("frame not exposed");
    }
};

} // namespace rabesko::test
