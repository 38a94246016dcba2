// The Window menu: cascade, tile, arrange icons, close all, and the list of
// open child windows below its items.
#include "ui/common/reporting_errors.h"
#include "ui/frame/child_window_size.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"
#include "ui/window_rules/window_arrangement.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace rabesko {

namespace {

// Marks the entries of the window list, which are rebuilt each time the menu
// opens.
constexpr char kWindowListEntry[] = "rabeskoWindowListEntry";

// The child windows that are open, topmost first.  A window already closed
// but not yet destroyed is no longer open.
QList<QMdiSubWindow*> OpenChildren(const QMdiArea& area, QMdiArea::WindowOrder order)
{
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* sub : area.subWindowList(order))
        if (!sub->isHidden())
            open << sub;
    if (order == QMdiArea::StackingOrder)
        std::reverse(open.begin(), open.end());
    return open;
}

// The open windows that are not icons, topmost first; `iconHeight` is the
// height of the row of icons along the bottom (0 without icons).
QList<QMdiSubWindow*> WindowsAboveIcons(const QMdiArea& area, int& iconHeight)
{
    QList<QMdiSubWindow*> windows;
    iconHeight = 0;
    for (QMdiSubWindow* sub : OpenChildren(area, QMdiArea::StackingOrder)) {
        if (sub->isMinimized())
            iconHeight = std::max(iconHeight, sub->height());
        else
            windows << sub;
    }
    return windows;
}

// The height of a child window's title bar with the border above it, as the
// window in its normal state shows them: the step by which cascaded windows
// leave the one behind readable.
int TitleBarHeight(const QMdiSubWindow& sub)
{
    if (const int top = sub.contentsMargins().top(); top > 0)
        return top;
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    return sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub);
}

QString Caption(const QMdiSubWindow* sub)
{
    QString caption = sub->windowTitle();
    if (caption.isEmpty() && sub->widget() != nullptr)
        caption = sub->widget()->windowTitle();
    // An "&" in a file name is text, not an access key.
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void THakelClass::menuWClick()
{
    const MainMenuItems& m = menus_;
    const QList<QMdiSubWindow*> windows = OpenChildren(*mdiArea_, QMdiArea::CreationOrder);
    for (QAction* item : {m.menuWC, m.menuWT, m.menuWA, m.menuWX})
        item->setEnabled(!windows.isEmpty());

    for (QAction* entry : m.menuW->actions()) {
        if (entry->property(kWindowListEntry).toBool()) {
            m.menuW->removeAction(entry);
            entry->deleteLater();
        }
    }
    if (windows.isEmpty())
        return;
    m.menuW->addSeparator()->setProperty(kWindowListEntry, true);
    const QMdiSubWindow* current = mdiArea_->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        ++number;
        // The first nine are reached by their digit.
        const QString text =
            (number <= 9 ? QStringLiteral("&%1 ") : QStringLiteral("%1 ")).arg(number) +
            Caption(sub);
        QAction* entry = m.menuW->addAction(text);
        entry->setProperty(kWindowListEntry, true);
        entry->setCheckable(true);
        entry->setChecked(sub == current);
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!target || target->isHidden())
                return;
            if (target->isMinimized())
                target->showNormal();
            mdiArea_->setActiveSubWindow(target);
        });
    }
}

void THakelClass::menuWCClick()
{
    const Settings::ChildWindowSection& standard = settings_.ChildWindow;
    // Icons stay where they are; the others are stacked bottom-most first, so
    // that the stack keeps their order and each title bar shows.
    int iconHeight = 0;
    QList<QMdiSubWindow*> cascaded = WindowsAboveIcons(*mdiArea_, iconHeight);
    std::reverse(cascaded.begin(), cascaded.end());
    for (QMdiSubWindow* sub : cascaded)
        if (sub->isMaximized())
            sub->showNormal();
    if (!cascaded.isEmpty()) {
        const QRect area = mdiArea_->viewport()->rect();
        const std::vector<PixelRect> places =
            Cascade(static_cast<int>(cascaded.size()), standard.Width, standard.Hieght,
                    TitleBarHeight(*cascaded.front()), area.width(),
                    std::max(area.height() - iconHeight, 1));
        for (qsizetype i = 0; i < cascaded.size(); ++i) {
            QMdiSubWindow* sub = cascaded[i];
            const PixelRect& place = places[static_cast<std::size_t>(i)];
            sub->setGeometry(place.left, place.top, place.width, place.height);
        }
    }

    if (standard.Coerce != 2)
        return;
    // Only a document takes the standard; the standard window itself, or any
    // other child, is merely cascaded.
    DocumentWindow* doc = ActiveDocument();
    QMdiSubWindow* active = mdiArea_->currentSubWindow();
    if (doc == nullptr || active == nullptr)
        return;
    doc->ShowRuler(standard.Ruler);
    if (standard.Maximize)
        return;
    const QPoint corner = active->pos();
    ApplyChildWindowSize(active, settings_);
    active->move(corner);
}

void THakelClass::menuWTClick()
{
    int iconHeight = 0;
    const QList<QMdiSubWindow*> tiled = WindowsAboveIcons(*mdiArea_, iconHeight);
    // A row of icons keeps its place along the bottom.
    const QRect area = mdiArea_->viewport()->rect();
    const std::vector<PixelRect> tiles = TileHorizontally(
        static_cast<int>(tiled.size()), area.width(), std::max(area.height() - iconHeight, 1));
    for (qsizetype i = 0; i < tiled.size(); ++i) {
        QMdiSubWindow* sub = tiled[i];
        const PixelRect& tile = tiles[static_cast<std::size_t>(i)];
        if (sub->isMaximized())
            sub->showNormal();
        sub->setGeometry(tile.left, tile.top, tile.width, tile.height);
    }
}

void THakelClass::menuWAClick()
{
    QList<QMdiSubWindow*> icons;
    QSize cell;
    for (QMdiSubWindow* sub : OpenChildren(*mdiArea_, QMdiArea::StackingOrder)) {
        if (sub->isMinimized()) {
            icons << sub;
            cell = cell.expandedTo(sub->size());
        }
    }
    const QRect area = mdiArea_->viewport()->rect();
    const std::vector<PixelRect> places = ArrangeIcons(static_cast<int>(icons.size()), cell.width(),
                                                       cell.height(), area.width(), area.height());
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const PixelRect& place = places[static_cast<std::size_t>(i)];
        icons[i]->move(place.left, place.top);
    }
}

void THakelClass::menuWXClick()
{
    // The windows open now, each asked once through its own close handling;
    // one that refuses or fails stays open and the others are still asked.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* sub : OpenChildren(*mdiArea_, QMdiArea::StackingOrder))
        windows << sub;
    for (const QPointer<QMdiSubWindow>& sub : windows) {
        if (!sub || sub->isHidden())
            continue;
        // The application reports an error from a close handler and goes
        // on; this catches what reaches here outside that report.
        ReportingErrors(this, [&sub] { sub->close(); });
    }
}

} // namespace rabesko
