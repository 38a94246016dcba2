// The yardstick: what a bare Qt program needs to show the same message, a
// main window with an MDI area and one plain-text editor holding the file.
// Rabesko's figures are read against it on the same machine in the same run.
#pragma once

#include <QString>
#include <memory>

class QMainWindow;
class QPlainTextEdit;

namespace rabesko::bench {

struct ReferenceWindow
{
    std::unique_ptr<QMainWindow> window;
    QPlainTextEdit* editor = nullptr;
};

// Reads `path` as Shift_JIS with Qt's own decoder and shows it at Rabesko's
// default frame size (640x400) with the child maximised, the editor focused
// and the window activated, as Rabesko does with its start-up file.
ReferenceWindow ShowReferenceWindow(const QString& path);

} // namespace rabesko::bench
