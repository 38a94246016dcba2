// Drives a modal window from inside its own event loop: once a modal widget
// of the wanted type is up, `step` runs on it (and usually closes it).
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace rabesko::test {

template <typename Widget> void WhenModal(std::function<void(Widget*)> step)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
            if (!widget->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            step(widget);
        }
    });
    timer->start();
}

} // namespace rabesko::test
