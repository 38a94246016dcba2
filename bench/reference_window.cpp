/*
 * Builds the bare Qt window that the start-up benchmark measures Rabesko against: a main window
 * with an MDI area and one plain-text editor filled from the file.
 */
#include "bench/reference_window.h"

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStringDecoder>

namespace rabesko::bench {

ReferenceWindow ShowReferenceWindow(const QString& path)
{
    ReferenceWindow r;
    r.window = std::make_unique<QMainWindow>();
    auto* area = new QMdiArea;
    r.window->setCentralWidget(area);
    r.editor = new QPlainTextEdit;

    QFile file(path);
    // A file that cannot be opened leaves the editor empty, and the window is still built and
    // shown.
    if (file.open(QIODevice::ReadOnly)) {
        QStringDecoder decode("Shift_JIS");
        r.editor->setPlainText(decode(file.readAll()));
    }
    QMdiSubWindow* sub = area->addSubWindow(r.editor);
    r.window->resize(640, 400);
    sub->resize(625, 280);
    // Rabesko maximises a new document window by default.
    sub->showMaximized();
    r.editor->setFocus();
    r.window->show();
    r.window->activateWindow();
    return r;
}

} // namespace rabesko::bench
