/*
 * Sends every Qt event through ReportingErrors, so an exception from any handler becomes an error
 * box and the event loop continues.
 */
#include "ui/common/application.h"

#include "ui/common/reporting_errors.h"

namespace rabesko {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // With a null parent the box goes over the active modal widget or active window. After an
    // exception, handled stays false.
    ReportingErrors(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace rabesko
