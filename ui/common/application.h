// The program's QApplication.
#pragma once

#include <QApplication>

namespace rabesko {

// The application object.  An exception that escapes an event handler (a
// command) is caught here, once, and shown by ReportError with what() read as
// Shift_JIS; the program goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace rabesko
