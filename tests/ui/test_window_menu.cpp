/*
 * Qt tests that drive the main frame's Window menu commands (list, cascade, tile, arrange icons
 * and close all) in a shown frame, with plain, refusing, throwing and real document child windows.
 * Each test builds a fresh frame through Frame or a document fixture and adds children with Add or
 * AddChild, which also make the new child active. It then calls the frame's menu handlers directly
 * and checks geometry, stacking order, activation and the rebuilt window list. WindowList and
 * Entry read the Window menu's actions, so a test opens the menu first with menuWClick or
 * aboutToShow. Closed windows are deleted later, so tests flush DeferredDelete events or wait with
 * qWaitFor before checking they are gone.
 */
#include "core/errors.h"
#include "document_test_support.h"
#include "frame_fixture.h"
#include "scripted_prompts.h"
#include "text_literals.h"
#include "ui/common/application.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"
#include "ui/gauge/child_window_standard.h"
#include "ui/window_rules/window_arrangement.h"

#include "null_document_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace rabesko;
using test::FramePlace;
using test::ShownFrame;
using test::U;

namespace {

// A child whose close handling the test decides: it may refuse, or fail.
class Child : public QMdiSubWindow
{
public:
    // Counts closeEvent calls, so a test can prove close-all asked this child exactly once.
    int asked = 0;
    // Called on each close request: returning false refuses, and a throw leaves the event ignored
    // and reaches whoever sent the close.
    std::function<bool()> mayClose = [] { return true; };

protected:
    // The request is counted first, so asked rises even when mayClose refuses or throws.
    void closeEvent(QCloseEvent* e) override
    {
        ++asked;
        // Kept open unless the answer allows closing, also when it throws.
        e->ignore();
        if (mayClose())
            e->accept();
    }
};

// A frame shown at a fixed 1000 by 760 place, so client-area sizes are the same on every run;
// Settings are taken by value so a test can pass a changed copy.
std::unique_ptr<THakelClass> Frame(Settings settings = Settings::Defaults())
{
    return ShownFrame(std::move(settings), FramePlace(0, 0, 1000, 760));
}

// Adds a plain sub-window, or one holding content, at 300 by 200 and makes it active, so the last
// one added is current until the test changes that.
QMdiSubWindow* Add(THakelClass& frame, const QString& title, QWidget* content = nullptr)
{
    QMdiSubWindow* sub = frame.ClientArea()->addSubWindow(content ? content : new QWidget);
    sub->setWindowTitle(title);
    sub->resize(300, 200);
    sub->show();
    frame.ClientArea()->setActiveSubWindow(sub);
    return sub;
}

Child* AddChild(THakelClass& frame, const QString& title)
{
    auto* child = new Child;
    child->setWidget(new QWidget);
    // Deleted on close, which lets the tests' QPointers turn null once close-all has really closed
    // the child.
    child->setAttribute(Qt::WA_DeleteOnClose);
    frame.ClientArea()->addSubWindow(child);
    child->setWindowTitle(title);
    child->resize(300, 200);
    child->show();
    frame.ClientArea()->setActiveSubWindow(child);
    return child;
}

// The entries below the menu's own items: "-" for the separator, then each
// caption with "*" in front of the checked one.
QStringList WindowList(const THakelClass& frame)
{
    // Only actions after menuWX are collected; with no children the result is empty, so the
    // separator too shows only when windows exist.
    QStringList entries;
    bool below = false;
    for (const QAction* a : frame.Menus().menuW->actions()) {
        if (below)
            entries << (a->isSeparator()
                            ? QStringLiteral("-")
                            : (a->isChecked() ? QStringLiteral("*") : QString()) + a->text());
        if (a == frame.Menus().menuWX)
            below = true;
    }
    return entries;
}

// Returns the first action of menuW whose text matches exactly, mnemonic included, or nullptr when
// none does.
QAction* Entry(const THakelClass& frame, const QString& text)
{
    for (QAction* a : frame.Menus().menuW->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// PixelRect's left, top, width and height map straight onto QRect's constructor.
QRect Rect(const PixelRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

class TestWindowMenu : public QObject
{
    Q_OBJECT

private slots:
    void itemsFollowTheChildren();
    void windowList();
    void windowListChoosesAWindow();
    void windowListPastNine();
    void cascadeAlone_data();
    void cascadeAlone();
    void cascadeKeepsDocumentsUsable_data();
    void cascadeKeepsDocumentsUsable();
    void cascadeSizesTheActiveDocument();
    void cascadeWithMaximiseKeepsTheCascadedSize();
    void cascadeRestoresAMaximisedDocument();
    void closingReturnsToTheWindowUsedLast();
    void failedOpenReturnsToTheActiveWindow();
    void tile();
    void tileLeavesRoomForIcons();
    void arrangeIcons();
    void closeAllAsksEachOnce();
    void closeAllGoesOnAfterAnError();
    void closeAllLeavesLaterWindows();
    void closeAllClosesTheStandardWindow();
};

void TestWindowMenu::itemsFollowTheChildren()
{
    // Cascade, tile, arrange and close-all need an open child, while menuWN stays enabled
    // throughout; the states are worked out when aboutToShow fires, so each check emits it first.
    auto frame = Frame();
    const MainMenuItems& m = frame->Menus();
    emit m.menuW->aboutToShow();
    for (QAction* a : {m.menuWC, m.menuWT, m.menuWA, m.menuWX})
        QVERIFY(!a->isEnabled());
    QVERIFY(m.menuWN->isEnabled());
    QVERIFY(WindowList(*frame).isEmpty());

    QMdiSubWindow* sub = Add(*frame, QStringLiteral("A.STX"));
    emit m.menuW->aboutToShow();
    for (QAction* a : {m.menuWC, m.menuWT, m.menuWA, m.menuWX})
        QVERIFY(a->isEnabled());
    QVERIFY(m.menuWN->isEnabled());

    // A closed window no longer counts, even before it is destroyed.
    sub->close();
    emit m.menuW->aboutToShow();
    for (QAction* a : {m.menuWC, m.menuWT, m.menuWA, m.menuWX})
        QVERIFY(!a->isEnabled());
    QVERIFY(WindowList(*frame).isEmpty());
}

void TestWindowMenu::windowList()
{
    auto frame = Frame();
    Add(*frame, QStringLiteral("A.STX"));
    Add(*frame, QStringLiteral("R&D.TXT"));
    QMdiSubWindow* third = Add(*frame, U("無題 1"));
    // Captions get a numbered mnemonic, an & in a title is doubled so it shows as text, and the
    // active window is the checked entry.
    frame->menuWClick();
    QCOMPARE(WindowList(*frame), (QStringList{QStringLiteral("-"), QStringLiteral("&1 A.STX"),
                                              QStringLiteral("&2 R&&D.TXT"), U("*&3 無題 1")}));

    // Opened again, the list is rebuilt, not added to.
    third->close();
    // The first remaining window is made active, so the checkmark is seen to move to entry 1.
    frame->ClientArea()->setActiveSubWindow(frame->ClientArea()->subWindowList().first());
    frame->menuWClick();
    QCOMPARE(WindowList(*frame), (QStringList{QStringLiteral("-"), QStringLiteral("*&1 A.STX"),
                                              QStringLiteral("&2 R&&D.TXT")}));
}

void TestWindowMenu::windowListChoosesAWindow()
{
    auto frame = Frame();
    QMdiSubWindow* first = Add(*frame, QStringLiteral("A.STX"));
    QMdiSubWindow* second = Add(*frame, QStringLiteral("B.STX"));
    QCOMPARE(frame->ClientArea()->currentSubWindow(), second);
    frame->menuWClick();
    // Triggering an entry activates its window, here the older of the two.
    Entry(*frame, QStringLiteral("&1 A.STX"))->trigger();
    QCOMPARE(frame->ClientArea()->currentSubWindow(), first);

    // A minimised window chosen from the list comes back.
    second->showMinimized();
    frame->menuWClick();
    Entry(*frame, QStringLiteral("&2 B.STX"))->trigger();
    QCOMPARE(frame->ClientArea()->currentSubWindow(), second);
    QVERIFY(!second->isMinimized());

    // An entry whose window has gone does nothing.
    frame->menuWClick();
    QAction* stale = Entry(*frame, QStringLiteral("&1 A.STX"));
    // The action is fetched before its window is deleted, so triggering it tests how the entry
    // handles a window that has gone.
    delete first;
    stale->trigger();
    QCOMPARE(frame->ClientArea()->currentSubWindow(), second);
}

void TestWindowMenu::windowListPastNine()
{
    auto frame = Frame();
    // Eleven windows give a separator and eleven entries, so list index n holds window n.
    for (int i = 1; i <= 11; ++i)
        Add(*frame, QStringLiteral("W%1").arg(i));
    frame->menuWClick();
    const QStringList list = WindowList(*frame);
    QCOMPARE(list.size(), 12);
    QCOMPARE(list[9], QStringLiteral("&9 W9"));
    // From the tenth entry on there is no & mnemonic, only the number; W11, added last, is the
    // checked one.
    QCOMPARE(list[10], QStringLiteral("10 W10"));
    QCOMPARE(list[11], QStringLiteral("*11 W11"));
}

// The height of a child window's title bar as the user sees it: from the
// window's top edge to the top of what it holds.
static int TitleBar(const QMdiSubWindow* sub)
{
    // The content widget's top inside the sub-window; the cascade tests take it as the step
    // between windows, e.g. a 24-pixel title bar gives 24.
    return sub->widget()->geometry().top();
}

// The windows that are not icons, bottom-most first.
static QList<QMdiSubWindow*> Stack(const THakelClass& frame)
{
    QList<QMdiSubWindow*> stack;
    // StackingOrder lists bottom-most first, so the active window, raised on top, comes last.
    for (QMdiSubWindow* sub : frame.ClientArea()->subWindowList(QMdiArea::StackingOrder))
        if (!sub->isMinimized())
            stack << sub;
    return stack;
}

void TestWindowMenu::cascadeAlone_data()
{
    // coerce carries the Coerce setting as the rows name it: 0 never, 1 new windows, 2 every
    // activation.
    QTest::addColumn<int>("coerce");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("standardWindowActive");
    QTest::newRow("never") << 0 << false << false;
    QTest::newRow("new windows") << 1 << false << false;
    QTest::newRow("new windows, maximised") << 1 << true << false;
    // With the standard window active, the ruler document is still not the active child, so its
    // ruler must stay untouched.
    QTest::newRow("every activation, standard window active") << 2 << false << true;
}

// Every window that is not an icon comes out at the standard size, each one
// a title bar right of and below the one behind it, in their stacking order,
// whatever the windows hold.
void TestWindowMenu::cascadeAlone()
{
    QFETCH(int, coerce);
    QFETCH(bool, maximize);
    QFETCH(bool, standardWindowActive);
    Settings settings = Settings::Defaults();
    settings.ChildWindow.Coerce = static_cast<std::uint8_t>(coerce);
    settings.ChildWindow.Maximize = maximize;
    // A standard size that fits the client area with the offsets, so no window has to be narrowed.
    settings.ChildWindow.Width = 410;
    settings.ChildWindow.Hieght = 230;
    settings.ChildWindow.Ruler = false;
    auto frame = Frame(settings);
    auto* doc = new RulerDocument;
    // A maximised document, an icon and a small window at 5,5: cascade must restore the first,
    // leave the icon where it is and resize the last.
    Add(*frame, QStringLiteral("A.STX"), doc)->showMaximized();
    QMdiSubWindow* icon = Add(*frame, QStringLiteral("I.STX"));
    icon->showMinimized();
    const QPoint iconPlace = icon->pos();
    Add(*frame, QStringLiteral("B.STX"))->setGeometry(5, 5, 250, 150);
    if (standardWindowActive)
        frame->menuORClick();
    QMdiSubWindow* active = frame->ClientArea()->currentSubWindow();
    // Taken before cascading, to show that cascade keeps the stacking order and leaves the active
    // window on top.
    const QList<QMdiSubWindow*> before = Stack(*frame);

    frame->menuWCClick();
    const QList<QMdiSubWindow*> stack = Stack(*frame);
    QCOMPARE(stack, before);
    QCOMPARE(stack.last(), active);
    QCOMPARE(frame->ClientArea()->currentSubWindow(), active);
    // With step s the i-th window from the bottom goes to (i*s, i*s) at 410 by 230; e.g. s = 24
    // puts the third window at (48, 48).
    const int step = TitleBar(stack.first());
    // A step of zero would let every window sit at the origin and still match the loop below.
    QVERIFY(step > 10);
    for (qsizetype i = 0; i < stack.size(); ++i) {
        QVERIFY(!stack[i]->isMaximized());
        QCOMPARE(stack[i]->geometry(), QRect(int(i) * step, int(i) * step, 410, 230));
    }
    QVERIFY(icon->isMinimized());
    QCOMPARE(icon->pos(), iconPlace);
    // doc is never the active child in these rows, so cascade must not apply the Ruler setting to
    // it.
    QCOMPARE(doc->rulerCalls, 0);
}

// Real documents, which lay out their controls themselves: cascaded, each
// shows its caption, its fields and a body of several lines.
void TestWindowMenu::cascadeKeepsDocumentsUsable_data()
{
    QTest::addColumn<int>("coerce");
    QTest::addColumn<bool>("maximize");
    // Rows cover Coerce and Maximize together, including the defaults, where new windows open
    // maximised.
    QTest::newRow("defaults") << 1 << true;
    QTest::newRow("new windows") << 1 << false;
    QTest::newRow("never") << 0 << false;
    QTest::newRow("every activation") << 2 << false;
    QTest::newRow("every activation, maximised") << 2 << true;
}

void TestWindowMenu::cascadeKeepsDocumentsUsable()
{
    QFETCH(int, coerce);
    QFETCH(bool, maximize);
    // The fixture's quiet settings, with Coerce and Maximize overridden per row.
    Settings settings = test::DocumentFixture::Quiet();
    settings.ChildWindow.Coerce = static_cast<std::uint8_t>(coerce);
    settings.ChildWindow.Maximize = maximize;
    test::DocumentFixture f(settings);
    // Three new documents made through their menu commands; the last one made is active.
    f.frame->menuFNRClick();
    f.frame->menuFNMClick();
    f.frame->menuFNHClick();
    THakelEClass* active = f.Active();
    QVERIFY(active != nullptr);

    f.frame->menuWCClick();
    const QList<QMdiSubWindow*> stack = Stack(*f.frame);
    QCOMPARE(stack.size(), 3);
    QCOMPARE(stack.last(), active);
    const int step = TitleBar(stack.first());
    // Width and Hieght from the settings are the size every document must be cascaded to.
    const QSize standard(settings.ChildWindow.Width, settings.ChildWindow.Hieght);
    for (qsizetype i = 0; i < stack.size(); ++i) {
        auto* doc = dynamic_cast<THakelEClass*>(stack[i]);
        QVERIFY(doc != nullptr);
        QVERIFY(!doc->isMaximized());
        QCOMPARE(doc->geometry(), QRect(QPoint(int(i) * step, int(i) * step), standard));
        // The header fields of its kind show, inside the window.
        int fields = 0;
        // Every visible header field must lie wholly inside the document window, compared in the
        // window's own coordinates.
        for (QLineEdit* field : doc->findChildren<QLineEdit*>()) {
            if (!field->isVisible())
                continue;
            ++fields;
            QVERIFY(doc->rect().contains(QRect(field->mapTo(doc, QPoint(0, 0)), field->size())));
        }
        QVERIFY(fields >= 1);
        QVERIFY(doc->Memo1()->isVisible());
        // The body must show more than five lines of its font and be over 400 pixels wide, so a
        // cascaded document is still workable.
        QVERIFY(doc->Memo1()->height() > 5 * doc->Memo1()->fontMetrics().height());
        QVERIFY(doc->Memo1()->width() > 400);
    }
}

// "Every activation" gives the active document the standard size at its
// place in the stack, also where the stack had to be narrowed to fit the
// client area; the others keep the size of the stack.
void TestWindowMenu::cascadeSizesTheActiveDocument()
{
    Settings settings = Settings::Defaults();
    settings.ChildWindow.Coerce = 2;
    settings.ChildWindow.Maximize = false;
    // 990 is too wide for the client area once two steps of offset are added, so the stack must be
    // narrowed.
    settings.ChildWindow.Width = 990;
    settings.ChildWindow.Hieght = 230;
    settings.ChildWindow.Ruler = false;
    auto frame = Frame(settings);
    Add(*frame, QStringLiteral("A.STX"), new RulerDocument);
    Add(*frame, QStringLiteral("B.STX"), new RulerDocument);
    auto* doc = new RulerDocument;
    QMdiSubWindow* active = Add(*frame, QStringLiteral("C.STX"), doc);

    frame->menuWCClick();
    const QList<QMdiSubWindow*> stack = Stack(*frame);
    const int step = TitleBar(stack.first());
    const int areaWidth = frame->ClientArea()->viewport()->width();
    // Confirms the premise: the standard width plus two steps does not fit.
    QVERIFY(areaWidth < 990 + 2 * step);
    QCOMPARE(stack.last(), active);
    // The lower windows get areaWidth - 2*step, which keeps the top window's place inside the
    // area; e.g. an area 996 wide and a step of 24 give 948.
    QCOMPARE(stack[0]->geometry(), QRect(0, 0, areaWidth - 2 * step, 230));
    QCOMPARE(stack[1]->geometry(), QRect(step, step, areaWidth - 2 * step, 230));
    // The active document alone keeps the full 990 at (2*step, 2*step), even though it runs past
    // the area.
    QCOMPARE(active->geometry(), QRect(2 * step, 2 * step, 990, 230));
    // Ruler off in the settings is applied to the active document, once.
    QVERIFY(!doc->ruler);
    QCOMPARE(doc->rulerCalls, 1);
    // Only the active document's ruler follows the standard.
    for (QMdiSubWindow* sub : stack)
        if (sub != active)
            QCOMPARE(static_cast<RulerDocument*>(sub->widget())->rulerCalls, 0);
}

void TestWindowMenu::cascadeWithMaximiseKeepsTheCascadedSize()
{
    Settings settings = Settings::Defaults();
    settings.ChildWindow.Coerce = 2;
    settings.ChildWindow.Maximize = true;
    settings.ChildWindow.Width = 410;
    settings.ChildWindow.Hieght = 230;
    settings.ChildWindow.Ruler = true;
    auto frame = Frame(settings);
    Add(*frame, QStringLiteral("A.STX"), new RulerDocument);
    auto* doc = new RulerDocument;
    // The document starts without a ruler, so Ruler = true is seen to be applied.
    doc->ruler = false;
    QMdiSubWindow* active = Add(*frame, QStringLiteral("B.STX"), doc);
    active->showMaximized();

    // Maximize is on, yet cascading leaves the active window restored at the second place, 410 by
    // 230.
    frame->menuWCClick();
    const int step = TitleBar(active);
    QVERIFY(!active->isMaximized());
    QCOMPARE(active->geometry(), QRect(step, step, 410, 230));
    QVERIFY(doc->ruler);
}

void TestWindowMenu::cascadeRestoresAMaximisedDocument()
{
    Settings settings = Settings::Defaults();
    settings.ChildWindow.Coerce = 2;
    settings.ChildWindow.Maximize = false;
    settings.ChildWindow.Width = 410;
    settings.ChildWindow.Hieght = 230;
    auto frame = Frame(settings);
    QMdiSubWindow* active = Add(*frame, QStringLiteral("A.STX"), new RulerDocument);
    active->showMaximized();
    frame->menuWCClick();
    QVERIFY(!active->isMaximized());
    // Alone in the stack, the restored document goes to the origin at the standard size.
    QCOMPARE(active->geometry(), QRect(0, 0, 410, 230));
}

// Closing hands over to the window the user worked in before, not to the
// next one created.
void TestWindowMenu::closingReturnsToTheWindowUsedLast()
{
    test::DocumentFixture f;
    // Opened in the order a, b, c, d; activating b and then d makes the order of use end b, d.
    THakelEClass* a = f.Open(QStringLiteral("A.STX"), "a\r\n");
    THakelEClass* b = f.Open(QStringLiteral("B.STX"), "b\r\n");
    THakelEClass* c = f.Open(QStringLiteral("C.STX"), "c\r\n");
    THakelEClass* d = f.Open(QStringLiteral("D.STX"), "d\r\n");
    QVERIFY(a && b && c && d);
    QMdiArea* area = f.frame->ClientArea();
    area->setActiveSubWindow(b);
    area->setActiveSubWindow(d);

    // Closing d returns to b, the window used just before it, not c, the one created before d.
    f.frame->menuFZClick();
    QCOMPARE(f.Active(), b);
    // With b closed, c is the most recently used of those left, as it was opened after a.
    f.frame->menuFZClick();
    QCOMPARE(f.Active(), c);
    area->setActiveSubWindow(a);
    // Close all, started from a, leaves no document.
    f.frame->menuWXClick();
    // Closed documents are deleted later, so deferred deletes run before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.Windows().empty());
}

// A later start naming something that cannot be read reports it and leaves
// the user in the document that was active, not the first one.
void TestWindowMenu::failedOpenReturnsToTheActiveWindow()
{
    test::DocumentFixture f;
    THakelEClass* a = f.Open(QStringLiteral("A.STX"), "a\r\n");
    THakelEClass* b = f.Open(QStringLiteral("B.STX"), "b\r\n");
    THakelEClass* c = f.Open(QStringLiteral("C.STX"), "c\r\n");
    QVERIFY(a && b && c);
    f.frame->ClientArea()->setActiveSubWindow(b);

    // A directory named like a message file cannot be read as one, so opening it must fail.
    QVERIFY(QDir(f.root.path()).mkdir(QStringLiteral("FOLDER.STX")));
    f.frame->OpenMessageFile(f.Native(f.root.path() + QStringLiteral("/FOLDER.STX")));
    // The failure is reported through exactly one prompt, and no window is added or lost.
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.Windows().size(), std::size_t(3));
    QCOMPARE(f.Active(), b);
}

void TestWindowMenu::tile()
{
    auto frame = Frame();
    QMdiSubWindow* a = Add(*frame, QStringLiteral("A.STX"));
    QMdiSubWindow* b = Add(*frame, QStringLiteral("B.STX"));
    QMdiSubWindow* c = Add(*frame, QStringLiteral("C.STX"));
    // The active window is maximised first; tiling must restore it.
    c->showMaximized();
    frame->menuWTClick();

    // One above another across the width, the active window on top.
    const QRect area = frame->ClientArea()->viewport()->rect();
    // The expected tiles come from TileHorizontally for three windows over the viewport's size.
    const std::vector<PixelRect> tiles = TileHorizontally(3, area.width(), area.height());
    QVERIFY(!c->isMaximized());
    // Tiles go from the active window down the stacking order: c, then b, then a.
    QCOMPARE(c->geometry(), Rect(tiles[0]));
    QCOMPARE(b->geometry(), Rect(tiles[1]));
    QCOMPARE(a->geometry(), Rect(tiles[2]));
    QCOMPARE(a->width(), area.width());
}

void TestWindowMenu::tileLeavesRoomForIcons()
{
    auto frame = Frame();
    QMdiSubWindow* a = Add(*frame, QStringLiteral("A.STX"));
    QMdiSubWindow* icon = Add(*frame, QStringLiteral("B.STX"));
    icon->showMinimized();
    frame->ClientArea()->setActiveSubWindow(a);
    frame->menuWTClick();
    QVERIFY(icon->isMinimized());
    const QRect area = frame->ClientArea()->viewport()->rect();
    // The one open window takes the full width and the area's height less one icon's height,
    // leaving the bottom strip to the icon.
    QCOMPARE(a->geometry(), QRect(0, 0, area.width(), area.height() - icon->height()));
}

void TestWindowMenu::arrangeIcons()
{
    auto frame = Frame();
    QMdiSubWindow* a = Add(*frame, QStringLiteral("A.STX"));
    QMdiSubWindow* b = Add(*frame, QStringLiteral("B.STX"));
    QMdiSubWindow* open = Add(*frame, QStringLiteral("C.STX"));
    open->move(33, 44);
    a->showMinimized();
    b->showMinimized();
    // Icons are moved to odd places, so arranging is seen to move them.
    a->move(200, 100);
    b->move(10, 10);
    frame->menuWAClick();

    const QRect area = frame->ClientArea()->viewport()->rect();
    // The cell is the larger of the two icons' widths and heights.
    const QSize cell = a->size().expandedTo(b->size());
    const std::vector<PixelRect> places =
        ArrangeIcons(2, cell.width(), cell.height(), area.width(), area.height());
    // Topmost first: b was minimised last.
    QCOMPARE(b->pos(), QPoint(places[0].left, places[0].top));
    QCOMPARE(a->pos(), QPoint(places[1].left, places[1].top));
    // The first place sits on the bottom edge of the viewport.
    QCOMPARE(b->pos().y() + b->height(), area.height());
    // Windows that are not icons keep their place.
    QCOMPARE(open->pos(), QPoint(33, 44));
}

void TestWindowMenu::closeAllAsksEachOnce()
{
    auto frame = Frame();
    Child* first = AddChild(*frame, QStringLiteral("A.STX"));
    Child* second = AddChild(*frame, QStringLiteral("B.STX"));
    Child* third = AddChild(*frame, QStringLiteral("C.STX"));
    // The middle child refuses; the others accept and are deleted on close.
    second->mayClose = [] { return false; };
    QPointer<Child> a(first), b(second), c(third);

    frame->menuWXClick();
    // The refusing child is asked once and not asked again.
    QCOMPARE(b->asked, 1);
    // Deletion comes later, so the test waits up to two seconds for the pointers to clear.
    QVERIFY(QTest::qWaitFor([&] { return a.isNull() && c.isNull(); }, 2000));
    QVERIFY(b && b->isVisible());
    QCOMPARE(frame->ClientArea()->subWindowList().size(), 1);
}

void TestWindowMenu::closeAllGoesOnAfterAnError()
{
    test::ScriptedPrompts prompts;
    // PromptsOverride sends message boxes to prompts while it lives, so the report can be read
    // back.
    PromptsOverride use(prompts);
    auto frame = Frame();
    Child* first = AddChild(*frame, QStringLiteral("A.STX"));
    Child* failing = AddChild(*frame, QStringLiteral("B.STX"));
    Child* third = AddChild(*frame, QStringLiteral("C.STX"));
    // What() is Shift_JIS: "/tmp/B.STX に書き込めません"
    failing->mayClose = []() -> bool {
        throw PlatformError("/tmp/B.STX \x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9"
                            "\x82\xf1");
    };
    QPointer<Child> a(first), b(failing), c(third);

    // The middle child's exception must neither stop close-all nor close that child.
    frame->menuWXClick();
    QCOMPARE(b->asked, 1);
    QVERIFY(QTest::qWaitFor([&] { return a.isNull() && c.isNull(); }, 2000));
    QVERIFY(b && b->isVisible());
    // The failure is not hidden: it is reported once, like any other.
    QCOMPARE(prompts.asked.size(), std::size_t(1));
    QCOMPARE(prompts.asked[0].caption, QStringLiteral("Rabesko"));
    // The error carries Shift_JIS bytes and the prompt is compared in UTF-8, so the report
    // converts the text.
    QCOMPARE(prompts.asked[0].text, U("/tmp/B.STX に書き込めません"));
}

void TestWindowMenu::closeAllLeavesLaterWindows()
{
    auto frame = Frame();
    Child* first = AddChild(*frame, QStringLiteral("A.STX"));
    Child* second = AddChild(*frame, QStringLiteral("B.STX"));
    QPointer<QMdiSubWindow> opened;
    THakelClass* f = frame.get();
    // Closing the second child opens a new window from inside close-all.
    second->mayClose = [&opened, f] {
        opened = Add(*f, QStringLiteral("LATER.STX"));
        return true;
    };
    QPointer<Child> a(first), b(second);

    frame->menuWXClick();
    QVERIFY(QTest::qWaitFor([&] { return a.isNull() && b.isNull(); }, 2000));
    // The window opened during close-all stays open: only windows there when close-all began are
    // closed.
    QVERIFY(opened && opened->isVisible());
}

void TestWindowMenu::closeAllClosesTheStandardWindow()
{
    Settings settings = Settings::Defaults();
    // A copy of the child-window settings, to prove that closing the standard window does not
    // write its size back.
    const Settings::ChildWindowSection before = settings.ChildWindow;
    auto frame = Frame(settings);
    Add(*frame, QStringLiteral("A.STX"));
    frame->menuORClick();
    QPointer<QMdiSubWindow> gauge = frame->ClientArea()->currentSubWindow();
    QVERIFY(qobject_cast<THakelGClass*>(gauge.data()) != nullptr);
    // An odd size makes any write-back of the standard window's size visible.
    gauge->resize(611, 311);
    // The standard-window command is disabled while that window is open.
    QVERIFY(!frame->Menus().menuOR->isEnabled());

    frame->menuWXClick();
    // Re-enabled as soon as close-all returns, before the window is deleted.
    QVERIFY(frame->Menus().menuOR->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return gauge.isNull(); }, 2000));
    QVERIFY(frame->settings().ChildWindow == before);
    QVERIFY(frame->ClientArea()->subWindowList().isEmpty());
}

int main(int argc, char** argv)
{
    // The program's application object, which reports what a close handler
    // throws.
    Application app(argc, argv);
    TestWindowMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_menu.moc"
