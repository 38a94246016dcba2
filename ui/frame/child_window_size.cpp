/*
 * Puts a document's sub-window into the child-window standard. SetChildWindowState maximises the
 * window or restores it to a normal size. When it is called during an activation that the area has
 * not yet finished, it also watches subWindowActivated once and applies the normal state again if
 * the area maximised the window. ApplyChildWindowSize takes the state and size from the
 * ChildWindow settings. ApplyChildWindowStandard decides from Coerce and the new-window flag
 * whether to apply the standard, then sets the ruler of the DocumentWindow it finds.
 */
#include "ui/frame/child_window_size.h"

#include "ui/frame/document_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

namespace rabesko {

namespace {

// The sub-window may itself be the DocumentWindow, or it may hold one as its widget; the result is
// null when neither is so.
DocumentWindow* DocumentIn(QMdiSubWindow* window)
{
    if (auto* doc = dynamic_cast<DocumentWindow*>(window))
        return doc;
    return dynamic_cast<DocumentWindow*>(window->widget());
}

} // namespace

void SetChildWindowState(QMdiSubWindow* window, bool maximized, QSize normalSize)
{
    if (window == nullptr)
        return;
    // Captured by value so that the same steps can run again from the signal handler after this
    // function has returned.
    auto apply = [window, maximized, normalSize] {
        if (maximized) {
            if (!window->isMaximized())
                window->showMaximized();
            return;
        }
        // An invalid normalSize, such as the default QSize(), only brings the window back to the
        // normal state and keeps the size it has there.
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
        if (normalSize.isValid())
            window->resize(normalSize);
    };
    apply();

    // Active already but not yet the area's active window: the area is in the
    // middle of activating it and may maximise it when this handler returns.
    QMdiArea* area = window->mdiArea();
    if (maximized || area == nullptr || !(window->windowState() & Qt::WindowActive) ||
        area->activeSubWindow() == window)
        return;
    // The handler shares the connection handle so it can disconnect itself on the first activation
    // signal, whichever window that signal names; with window as the context object, Qt also drops
    // the connection if the window goes first.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(area, &QMdiArea::subWindowActivated, window,
                             [once, window, apply](QMdiSubWindow* activated) {
                                 QObject::disconnect(*once);
                                 // The normal state is applied again only when the area has
                                 // maximised this window; any other activation just ends the
                                 // watch.
                                 if (activated == window && window->isMaximized())
                                     apply();
                             });
}

void ApplyChildWindowSize(QMdiSubWindow* window, const Settings& settings)
{
    const Settings::ChildWindowSection& standard = settings.ChildWindow;
    SetChildWindowState(window, standard.Maximize, QSize(standard.Width, standard.Hieght));
}

bool ApplyChildWindowStandard(QMdiSubWindow* window, const Settings& settings, bool newWindow)
{
    if (window == nullptr)
        return false;
    const std::uint8_t coerce = settings.ChildWindow.Coerce;
    // Coerce 2 applies on every call, and Coerce 1 only when newWindow is true; for example,
    // Coerce 1 with newWindow false returns false and leaves the window as it is.
    if (coerce != 2 && !(coerce == 1 && newWindow))
        return false;
    ApplyChildWindowSize(window, settings);
    if (DocumentWindow* doc = DocumentIn(window))
        doc->ShowRuler(settings.ChildWindow.Ruler);
    return true;
}

} // namespace rabesko
