#include "ui/frame/child_window_size.h"

#include "ui/frame/document_window.h"

#include <QMdiSubWindow>

namespace rabesko {

namespace {

DocumentWindow* DocumentIn(QMdiSubWindow* window)
{
    if (auto* doc = dynamic_cast<DocumentWindow*>(window))
        return doc;
    return dynamic_cast<DocumentWindow*>(window->widget());
}

} // namespace

void ApplyChildWindowSize(QMdiSubWindow* window, const Settings& settings)
{
    if (window == nullptr)
        return;
    const Settings::ChildWindowSection& standard = settings.ChildWindow;
    if (standard.Maximize) {
        if (!window->isMaximized())
            window->showMaximized();
        return;
    }
    if (window->isMaximized() || window->isMinimized())
        window->showNormal();
    window->resize(standard.Width, standard.Hieght);
}

bool ApplyChildWindowStandard(QMdiSubWindow* window, const Settings& settings, bool newWindow)
{
    if (window == nullptr)
        return false;
    const std::uint8_t coerce = settings.ChildWindow.Coerce;
    if (coerce != 2 && !(coerce == 1 && newWindow))
        return false;
    ApplyChildWindowSize(window, settings);
    if (DocumentWindow* doc = DocumentIn(window))
        doc->ShowRuler(settings.ChildWindow.Ruler);
    return true;
}

} // namespace rabesko
