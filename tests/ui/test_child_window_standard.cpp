/*
 * Qt Test cases for the child-window standard window (THakelGClass) and for the free functions
 * ApplyChildWindowStandard and ApplyChildWindowSize. Each case builds a frame from Settings made
 * by Standard and shown by Frame. The first group opens the window with menuORClick, drives its
 * check boxes, combo box and buttons, and checks both the window and the frame's stored
 * ChildWindow section. The second group calls the free functions directly on plain sub-windows,
 * varying Coerce, Maximize and the new-window flag. Closed windows are deleted later, so cases
 * that close one wait on Gone before the window has really left.
 */
#include "core/messages.h"
#include "ui/common/qt_text.h"
#include "ui/frame/child_window_size.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"
#include "ui/gauge/child_window_standard.h"
#include "ui/help/help_window.h"

#include "frame_fixture.h"
#include "null_document_window.h"
#include "text_literals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace rabesko;
using test::FramePlace;
using test::ShownFrame;
using test::U;

namespace {

// Starts from Settings::Defaults and overrides only the ChildWindow section. The static_casts
// narrow plain ints, so a width of 70000 would wrap to 4464. A Coerce of 7 still fits, which
// coerceOutsideTheListIsKept relies on. The field Hieght is spelled as the settings type declares
// it.
Settings Standard(bool maximize, int width, int height, bool ruler, int coerce)
{
    Settings s = Settings::Defaults();
    s.ChildWindow.Maximize = maximize;
    s.ChildWindow.Width = static_cast<std::uint16_t>(width);
    s.ChildWindow.Hieght = static_cast<std::uint16_t>(height);
    s.ChildWindow.Ruler = ruler;
    s.ChildWindow.Coerce = static_cast<std::uint8_t>(coerce);
    return s;
}

// The returned unique_ptr owns the shown frame for the whole test function. Every case places it
// at 0,0 with 1000x760.
std::unique_ptr<THakelClass> Frame(Settings settings)
{
    return ShownFrame(std::move(settings), FramePlace(0, 0, 1000, 760));
}

// Without content, a fresh empty QWidget becomes the child; the sub-window takes ownership either
// way. The 300x200 size is the baseline that standardByCoerce expects to survive when the standard
// is not applied. Making the child active fires the area's activation handling, which several
// cases depend on.
QMdiSubWindow* AddPlainChild(THakelClass& frame, QWidget* content = nullptr)
{
    QMdiSubWindow* sub = frame.ClientArea()->addSubWindow(content ? content : new QWidget);
    sub->resize(300, 200);
    sub->show();
    frame.ClientArea()->setActiveSubWindow(sub);
    return sub;
}

// Waits until the window has gone (closed windows are deleted later).
bool Gone(QPointer<THakelGClass>& window)
{
    // qWaitFor spins the event loop, so deferred deletions can run. It gives up after 2000 ms and
    // returns false, which makes the caller's QVERIFY fail. The QPointer turns null only once the
    // object is actually destroyed.
    return QTest::qWaitFor([&] { return window.isNull(); }, 2000);
}

} // namespace

// QTest runs each private slot as a test function in declaration order. A slot whose name ends in
// _data supplies the rows for the slot of the same name without that suffix.
class TestChildWindowStandard : public QObject
{
    Q_OBJECT

private slots:
    void windowAsLaidOut();
    void opensFromStoredSettings();
    void opensMaximisedAndUntickingRestoresTheStoredSize();
    void opensNormalOverAMaximisedChild();
    void maximiseTickFollowsTheWindow();
    void rulerTick();
    void confirmWhileMaximisedKeepsTheStoredSize();
    void confirmWhileNormalStoresTheSize();
    void controlOffGreysMaximiseButItsTickStillCounts();
    void coerceOutsideTheListIsKept();
    void cancelReturnsToTheStoredStateAndStoresNothing();
    void keysConfirmAndCancel();
    void enterPressesTheFocusedButton();
    void closeBoxStoresNothing();
    void optionsItemDisabledWhileTheWindowExists_data();
    void optionsItemDisabledWhileTheWindowExists();
    void onlyOneWindow();
    void activationBlanksTheDocumentCommands();
    void helpShowsItsTopic();

    // From here on the cases test the standard as document windows apply it, with no gauge window
    // involved.
    void standardByCoerce_data();
    void standardByCoerce();
    void coerceOneSizesANewWindowOnce();
    void coerceTwoRestoresOnEveryActivation();
    void standardReachesTheDocumentsRuler();
    void standardHoldsOnActivationAfterAMaximisedChild();
    void sizeLeavesTheCornerAndTheMaximisedState();
};

void TestChildWindowStandard::windowAsLaidOut()
{
    auto frame = Frame(Standard(false, 520, 330, true, 1));
    // menuORClick makes the new window the current sub-window. qobject_cast then yields null if
    // some other kind of child is current.
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);

    QCOMPARE(gauge->windowTitle(), U("《子窓の基準》"));
    QVERIFY(gauge->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(gauge->windowFlags() & Qt::WindowSystemMenuHint);
    QVERIFY(!(gauge->windowFlags() & Qt::WindowMinimizeButtonHint));
    // Only visible, non-separator items are gathered. They are joined with '|' so that a failing
    // check prints the whole list. The check then requires that no minimise item remains while the
    // menu is still not empty.
    QStringList systemItems;
    for (const QAction* a : gauge->systemMenu()->actions())
        if (a->isVisible() && !a->isSeparator())
            systemItems << a->text();
    QVERIFY2(!systemItems.join(QLatin1Char('|')).contains(QStringLiteral("Mi&nimize")),
             qPrintable(systemItems.join(QLatin1Char('|'))));
    QVERIFY(!systemItems.isEmpty());
    // Narrower than the ruler is allowed: the ruler is cut off.
    gauge->resize(200, 150);
    QCOMPARE(gauge->size(), QSize(200, 150));

    // The ruler: 80 byte columns, digit n in column 10n.
    QCOMPARE(gauge->Panel3()->text(), U(" ･ ･ ･ ･ 1 ･ ･ ･ ･ 2 ･ ･ ･ ･ 3 ･ ･ ･ ･ 4 ･ ･ ･ ･ 5 ･ ･ "
                                        "･ ･ 6 ･ ･ ･ ･ 7 ･ ･ ･ ･ 8"));
    // The check counts Shift-JIS bytes, not characters. Spaces, digits and the half-width dots
    // each take one byte, so the 80 characters must come to 80 bytes. Tracing it, each " ･ ･ ･ ･
    // n" group is 10 bytes, putting digit 8 at byte 80.
    QCOMPARE(ToSjis(gauge->Panel3()->text()).bytes.size(), std::size_t(80));
    QVERIFY(gauge->Panel3()->height() >= 18);

    // 99 numbered lines, right-aligned in two columns.
    QPlainTextEdit* memo = gauge->Memo1();
    // Each block holds a number padded to width two. Block 0 is " 1" and block 9 is "10", so the
    // digits line up on the right.
    QCOMPARE(memo->document()->blockCount(), 99);
    QCOMPARE(memo->document()->findBlockByNumber(0).text(), QStringLiteral(" 1"));
    QCOMPARE(memo->document()->findBlockByNumber(8).text(), QStringLiteral(" 9"));
    QCOMPARE(memo->document()->findBlockByNumber(9).text(), QStringLiteral("10"));
    QCOMPARE(memo->document()->findBlockByNumber(98).text(), QStringLiteral("99"));
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Without TabFocus the read-only lines are skipped when tabbing, so Tab moves only among the
    // controls.
    QVERIFY(!(memo->focusPolicy() & Qt::TabFocus));
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(gauge->widget()->palette().color(QPalette::Window), QColor(Qt::yellow));
    QVERIFY(gauge->widget()->autoFillBackground());
    // The check compares resolved families through QFontInfo, because a requested family can fall
    // back to another one.
    QCOMPARE(QFontInfo(memo->font()).family(), QFontInfo(frame->DocumentFont()).family());

    // The control panel lies over the numbered lines.
    QCOMPARE(gauge->Panel1()->parentWidget(), static_cast<QWidget*>(memo));
    QCOMPARE(gauge->Panel1()->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Window));
    QVERIFY(gauge->Panel1()->isVisible());
    // Item indexes 0, 1 and 2 correspond to the stored Coerce values 0, 1 and 2. The other cases
    // confirm this mapping in both directions.
    QCOMPARE(gauge->ComboBox1()->count(), 3);
    QCOMPARE(gauge->ComboBox1()->itemText(0), U("子窓のサイズを制御しない"));
    QCOMPARE(gauge->ComboBox1()->itemText(1), U("新しい子窓をこのサイズで開く"));
    QCOMPARE(gauge->ComboBox1()->itemText(2), U("ｱｸﾃｨﾌﾞ子窓をこのサイズにする"));
    auto* label = gauge->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), U("制御(&C):"));
    // With the label's buddy set, its & mnemonic moves focus to the combo box.
    QCOMPARE(label->buddy(), static_cast<QWidget*>(gauge->ComboBox1()));
    QCOMPARE(gauge->CheckBox1()->text(), U("最大化する(&M)"));
    QCOMPARE(gauge->CheckBox2()->text(), U("ルーラーを表示する(&R)"));
    QCOMPARE(gauge->Button1()->text(), U("決定(&O)"));
    QCOMPARE(gauge->Button2()->text(), U("ｷｬﾝｾﾙ"));
    QCOMPARE(gauge->Button3()->text(), U("ﾍﾙﾌﾟ(&H)"));
    // Because Button1 is the default button, Return confirms even when focus sits on a check box.
    QVERIFY(gauge->Button1()->isDefault());
}

void TestChildWindowStandard::opensFromStoredSettings()
{
    // The window opens with Coerce 2, which selects index 2 and leaves the maximise box enabled.
    // menuOR stays disabled for as long as the window exists.
    auto frame = Frame(Standard(false, 520, 330, false, 2));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    QVERIFY(!gauge->isMaximized());
    QCOMPARE(gauge->size(), QSize(520, 330));
    QVERIFY(gauge->Panel3()->isHidden());
    QVERIFY(!gauge->CheckBox2()->isChecked());
    QCOMPARE(gauge->ComboBox1()->currentIndex(), 2);
    QVERIFY(gauge->CheckBox1()->isEnabled());
    QVERIFY(!gauge->CheckBox1()->isChecked());
    QVERIFY(!frame->Menus().menuOR->isEnabled());
}

void TestChildWindowStandard::opensMaximisedAndUntickingRestoresTheStoredSize()
{
    auto frame = Frame(Standard(true, 480, 260, true, 1));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    QVERIFY(gauge->isMaximized());
    QVERIFY(gauge->CheckBox1()->isChecked());
    QVERIFY(gauge->Panel3()->isVisible());

    // Unticking leaves the maximised state, and the window returns to the stored 480x260.
    gauge->CheckBox1()->click();
    QVERIFY(!gauge->isMaximized());
    QCOMPARE(gauge->size(), QSize(480, 260));
}

// The area would maximise a child activated after a maximised one; the
// sample still opens in the stored state, so its tick is not set unasked.
void TestChildWindowStandard::opensNormalOverAMaximisedChild()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    QMdiSubWindow* other = AddPlainChild(*frame);
    other->showMaximized();
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    // The window is neither maximised nor ticked, even though the area would otherwise maximise it
    // after a maximised sibling.
    QVERIFY(!gauge->isMaximized());
    QVERIFY(!gauge->CheckBox1()->isChecked());
    QCOMPARE(gauge->size(), QSize(480, 260));
}

void TestChildWindowStandard::maximiseTickFollowsTheWindow()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    // The tick mirrors the window in both directions. Changing the window state updates the box,
    // and clicking the box changes the state.
    gauge->showMaximized();
    QVERIFY(gauge->CheckBox1()->isChecked());
    gauge->showNormal();
    QVERIFY(!gauge->CheckBox1()->isChecked());
    QVERIFY(!gauge->isMaximized());

    gauge->CheckBox1()->click();
    QVERIFY(gauge->isMaximized());
}

void TestChildWindowStandard::rulerTick()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    QVERIFY(gauge->Panel3()->isVisible());
    gauge->CheckBox2()->click();
    QVERIFY(!gauge->Panel3()->isVisible());
    gauge->CheckBox2()->click();
    QVERIFY(gauge->Panel3()->isVisible());
}

void TestChildWindowStandard::confirmWhileMaximisedKeepsTheStoredSize()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->CheckBox1()->click();
    QVERIFY(gauge->isMaximized());
    gauge->CheckBox2()->click();
    gauge->ComboBox1()->setCurrentIndex(2);
    // Confirm stores Maximize true, but Width and Hieght keep 480 and 260 because the maximised
    // geometry is not written. The ruler flips from true to false, Coerce becomes 2, and the
    // window then closes.
    gauge->Button1()->click();

    const Settings::ChildWindowSection& s = frame->settings().ChildWindow;
    QVERIFY(s.Maximize);
    QCOMPARE(s.Width, 480);
    QCOMPARE(s.Hieght, 260);
    QVERIFY(!s.Ruler);
    QCOMPARE(s.Coerce, 2);
    QVERIFY(Gone(gauge));
}

void TestChildWindowStandard::confirmWhileNormalStoresTheSize()
{
    auto frame = Frame(Standard(true, 480, 260, false, 0));
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    QVERIFY(gauge->isMaximized());
    gauge->showNormal();
    // Confirm takes the size from the normal window. A resize to 700x300 is stored as Width 700
    // and Hieght 300, while the ruler flips from false to true.
    gauge->resize(700, 300);
    gauge->CheckBox2()->click();
    gauge->ComboBox1()->setCurrentIndex(1);
    gauge->Button1()->click();

    const Settings::ChildWindowSection& s = frame->settings().ChildWindow;
    QVERIFY(!s.Maximize);
    QCOMPARE(s.Width, 700);
    QCOMPARE(s.Hieght, 300);
    QVERIFY(s.Ruler);
    QCOMPARE(s.Coerce, 1);
    QVERIFY(Gone(gauge));
}

void TestChildWindowStandard::controlOffGreysMaximiseButItsTickStillCounts()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    QVERIFY(gauge->CheckBox1()->isEnabled());
    gauge->CheckBox1()->click();
    // Index 0 greys the maximise box but keeps its tick, and confirm still stores Maximize true.
    gauge->ComboBox1()->setCurrentIndex(0);
    QVERIFY(!gauge->CheckBox1()->isEnabled());
    QVERIFY(gauge->CheckBox1()->isChecked());
    gauge->Button1()->click();
    QVERIFY(frame->settings().ChildWindow.Maximize);
    QCOMPARE(frame->settings().ChildWindow.Coerce, 0);

    // Opened with "never", the box starts greyed.
    frame->menuORClick();
    // The same raw pointer is reused for the window opened second, which should start greyed
    // because Coerce is now 0.
    gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    QVERIFY(!gauge->CheckBox1()->isEnabled());
    gauge->ComboBox1()->setCurrentIndex(2);
    QVERIFY(gauge->CheckBox1()->isEnabled());
}

void TestChildWindowStandard::coerceOutsideTheListIsKept()
{
    auto frame = Frame(Standard(false, 480, 260, true, 7));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    // No item exists for 7, so nothing is selected. Confirm then keeps 7 rather than writing -1 or
    // 0.
    QCOMPARE(gauge->ComboBox1()->currentIndex(), -1);
    gauge->Button1()->click();
    QCOMPARE(frame->settings().ChildWindow.Coerce, 7);
}

void TestChildWindowStandard::cancelReturnsToTheStoredStateAndStoresNothing()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    // Copying the whole Settings lets the later == comparison catch a write to any field, not only
    // the ChildWindow ones.
    const Settings before = frame->settings();
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->CheckBox1()->click();
    gauge->CheckBox2()->click();
    gauge->ComboBox1()->setCurrentIndex(2);
    QVERIFY(gauge->isMaximized());

    bool normalBeforeClosing = false;
    // The flag is set only if the window leaves the maximised state while it is still visible.
    // That proves cancel restores the stored normal state before closing.
    connect(gauge.data(), &QMdiSubWindow::windowStateChanged, this,
            [&](Qt::WindowStates, Qt::WindowStates now) {
                if (!(now & Qt::WindowMaximized) && gauge->isVisible())
                    normalBeforeClosing = true;
            });
    gauge->Button2()->click();
    QVERIFY(normalBeforeClosing);
    QVERIFY(frame->settings() == before);
    QVERIFY(Gone(gauge));

    // Cancel with the stored state maximised maximises before closing.
    frame->settings().ChildWindow.Maximize = true;
    frame->menuORClick();
    gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->CheckBox1()->click();
    QVERIFY(!gauge->isMaximized());
    gauge->Button2()->click();
    // Deletion is deferred, so the window still exists right after the click. That allows the test
    // to see it re-maximised before Gone waits it out.
    QVERIFY(gauge && gauge->isMaximized());
    QVERIFY(Gone(gauge));
}

void TestChildWindowStandard::keysConfirmAndCancel()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    const Settings before = frame->settings();

    // Esc cancels.
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->CheckBox2()->click();
    gauge->CheckBox2()->setFocus();
    // Esc cancels even with focus on a check box. The toggled ruler is discarded, and menuOR is
    // enabled again afterwards.
    QTest::keyClick(gauge->CheckBox2(), Qt::Key_Escape);
    QVERIFY(Gone(gauge));
    QVERIFY(frame->settings() == before);
    QVERIFY(frame->Menus().menuOR->isEnabled());

    // Enter confirms.
    frame->menuORClick();
    gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->CheckBox2()->click();
    gauge->CheckBox2()->setFocus();
    // Return on a check box reaches the default Button1. Ruler goes from true to false in the
    // stored settings.
    QTest::keyClick(gauge->CheckBox2(), Qt::Key_Return);
    QVERIFY(Gone(gauge));
    QVERIFY(!frame->settings().ChildWindow.Ruler);
}

void TestChildWindowStandard::enterPressesTheFocusedButton()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    const Settings before = frame->settings();
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->CheckBox2()->click();
    gauge->Button2()->setFocus();
    // Return presses the focused Button2, not the default button. As a result the toggled ruler is
    // not stored.
    QTest::keyClick(gauge->Button2(), Qt::Key_Return);
    QVERIFY(Gone(gauge));
    QVERIFY(frame->settings() == before);
}

void TestChildWindowStandard::closeBoxStoresNothing()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    const Settings before = frame->settings();
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    gauge->resize(640, 320);
    gauge->CheckBox2()->click();
    gauge->ComboBox1()->setCurrentIndex(0);
    // Closing through close() discards the resize, the ruler toggle and the combo change alike.
    gauge->close();
    QVERIFY(Gone(gauge));
    QVERIFY(frame->settings() == before);
}

void TestChildWindowStandard::optionsItemDisabledWhileTheWindowExists_data()
{
    // Each row's "way" selects one branch of the switch below, giving seven ways for the window to
    // go.
    QTest::addColumn<int>("way");
    QTest::newRow("confirm") << 0;
    QTest::newRow("cancel") << 1;
    QTest::newRow("escape") << 2;
    QTest::newRow("close box") << 3;
    QTest::newRow("close all") << 4;
    QTest::newRow("system menu") << 5;
    QTest::newRow("destroyed") << 6;
}

void TestChildWindowStandard::optionsItemDisabledWhileTheWindowExists()
{
    QFETCH(int, way);
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    QAction* menuOR = frame->Menus().menuOR;
    QVERIFY(menuOR->isEnabled());
    frame->menuORClick();
    QPointer<THakelGClass> gauge =
        qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge);
    QVERIFY(!menuOR->isEnabled());
    // Other children come and go without giving it back.
    QMdiSubWindow* other = AddPlainChild(*frame);
    other->close();
    QVERIFY(!menuOR->isEnabled());

    switch (way) {
    case 0:
        gauge->Button1()->click();
        break;
    case 1:
        gauge->Button2()->click();
        break;
    case 2:
        // The window is made active first so that Esc, sent to Button3, is handled by this window.
        frame->ClientArea()->setActiveSubWindow(gauge);
        QTest::keyClick(gauge->Button3(), Qt::Key_Escape);
        break;
    case 3:
        gauge->close();
        break;
    case 4:
        // This branch backs the "close all" row.
        frame->menuWXClick();
        break;
    case 5: {
        QAction* close = nullptr;
        // The close item is found by the standard Close shortcut or by English or Japanese text.
        // If several match, the last one wins.
        for (QAction* a : gauge->systemMenu()->actions())
            if (a->shortcut() == QKeySequence(QKeySequence::Close) ||
                a->text().contains(QStringLiteral("Close"), Qt::CaseInsensitive) ||
                a->text().contains(U("閉じる")))
                close = a;
        QVERIFY(close != nullptr);
        close->trigger();
        break;
    }
    case 6:
        // Deleting directly skips deferred deletion, so menuOR must come back on destruction
        // alone.
        delete gauge.data();
        break;
    }
    // The check runs both right after the action, before deferred deletion, and again after the
    // window is gone. menuOR must therefore be re-enabled at once and stay enabled after
    // destruction.
    QVERIFY(menuOR->isEnabled());
    QVERIFY(Gone(gauge));
    QVERIFY(menuOR->isEnabled());
}

void TestChildWindowStandard::onlyOneWindow()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    frame->menuORClick();
    QMdiSubWindow* first = frame->ClientArea()->currentSubWindow();
    AddPlainChild(*frame);
    // A second click while another child is active brings back the existing window instead of
    // creating a second one.
    frame->menuORClick();
    QCOMPARE(frame->ClientArea()->currentSubWindow(), first);
    QCOMPARE(frame->ClientArea()->findChildren<THakelGClass*>().size(), 1);
}

void TestChildWindowStandard::activationBlanksTheDocumentCommands()
{
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    // All 22 speed buttons, menuVM and the status panels are put into a known filled state, so
    // that the effect of activation shows.
    for (int n = 1; n <= 22; ++n)
        frame->SpeedButton(n)->setEnabled(true);
    frame->Menus().menuVM->menuAction()->setEnabled(true);
    const StatusBarPanels& status = frame->StatusBar();
    status.Panel4->setText(QStringLiteral("A.STX"));
    status.Panel5->setText(QStringLiteral("1:1"));
    status.Panel6->setText(U("行数:3"));
    status.Panel9->setText(U("更新"));

    frame->menuORClick();
    for (int n = 1; n <= 22; ++n) {
        // Only buttons 1 to 3, 10 and 22 stay enabled. For example, n=5 expects false and n=10
        // expects true.
        const bool stays = n <= 3 || n == 10 || n == 22;
        QCOMPARE(frame->SpeedButton(n)->isEnabled(), stays);
    }
    QVERIFY(!frame->Menus().menuVM->menuAction()->isEnabled());
    QVERIFY(status.Panel4->text().isEmpty());
    QVERIFY(status.Panel5->text().isEmpty());
    QVERIFY(status.Panel6->text().isEmpty());
    // Panels 4 to 6 are cleared, while panel 9 keeps its text.
    QCOMPARE(status.Panel9->text(), U("更新"));
    QVERIFY(frame->ActiveDocument() == nullptr);

    // Activated again after another child, it blanks them again.
    auto* gauge = frame->ClientArea()->currentSubWindow();
    AddPlainChild(*frame);
    frame->SpeedButton(5)->setEnabled(true);
    status.Panel4->setText(QStringLiteral("B.STX"));
    // Reactivating the window after another child blanks the commands again, here button 5 and
    // panel 4.
    frame->ClientArea()->setActiveSubWindow(gauge);
    QVERIFY(!frame->SpeedButton(5)->isEnabled());
    QVERIFY(status.Panel4->text().isEmpty());
}

void TestChildWindowStandard::helpShowsItsTopic()
{
    // The topic is checked first, so that a missing help topic fails here rather than later in the
    // test.
    QVERIFY(HelpWindow::HasTopic(19000));
    auto frame = Frame(Standard(false, 480, 260, true, 1));
    frame->menuORClick();
    auto* gauge = qobject_cast<THakelGClass*>(frame->ClientArea()->currentSubWindow());
    QVERIFY(gauge != nullptr);
    gauge->Button3()->click();
    HelpWindow* help = HelpWindow::Instance();
    QVERIFY(help != nullptr);
    QCOMPARE(help->CurrentTopic(), 19000);
    QVERIFY(help->Browser()->toPlainText().contains(U("子窓の基準")));
    QVERIFY(help->Browser()->toPlainText().contains(U("決定")));
    // The standard window stays open beside the help.
    QVERIFY(gauge->isVisible());
    // The help window is closed so it is not left open for later cases.
    help->close();
}

// --- the standard as document windows take it

void TestChildWindowStandard::standardByCoerce_data()
{
    // applies is the expected return value. Coerce 0 never applies, 1 applies only for a new
    // window, 2 applies on every call, and the unknown 3 never applies.
    QTest::addColumn<int>("coerce");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<bool>("applies");

    QTest::newRow("never, new window") << 0 << false << true << false;
    QTest::newRow("never, maximise") << 0 << true << true << false;
    QTest::newRow("new windows, new window") << 1 << false << true << true;
    QTest::newRow("new windows, maximise") << 1 << true << true << true;
    QTest::newRow("new windows, later activation") << 1 << false << false << false;
    QTest::newRow("every activation") << 2 << false << false << true;
    QTest::newRow("every activation, maximise") << 2 << true << false << true;
    QTest::newRow("every activation, new window") << 2 << false << true << true;
    QTest::newRow("unknown value") << 3 << false << true << false;
}

void TestChildWindowStandard::standardByCoerce()
{
    QFETCH(int, coerce);
    QFETCH(bool, maximize);
    QFETCH(bool, newWindow);
    QFETCH(bool, applies);
    const Settings settings = Standard(maximize, 410, 230, true, coerce);
    auto frame = Frame(settings);
    QMdiSubWindow* sub = AddPlainChild(*frame);
    // At 20,30 with 300x200, an unapplied call must leave the geometry exactly as it is. An
    // applied call keeps the corner and sets 410x230, or maximises when Maximize is set.
    sub->move(20, 30);

    QCOMPARE(ApplyChildWindowStandard(sub, settings, newWindow), applies);
    if (!applies) {
        QCOMPARE(sub->geometry(), QRect(20, 30, 300, 200));
        QVERIFY(!sub->isMaximized());
    } else if (maximize) {
        QVERIFY(sub->isMaximized());
    } else {
        QCOMPARE(sub->geometry(), QRect(20, 30, 410, 230));
        QVERIFY(!sub->isMaximized());
    }
}

void TestChildWindowStandard::coerceOneSizesANewWindowOnce()
{
    auto frame = Frame(Standard(false, 410, 230, true, 1));
    // The marker is set before the window is created. Each TakeNewWindowMarker call consumes it,
    // so only the first call below passes true.
    frame->SetNewWindowMarker();
    QMdiSubWindow* sub = AddPlainChild(*frame);
    QVERIFY(ApplyChildWindowStandard(sub, frame->settings(), frame->TakeNewWindowMarker()));
    QCOMPARE(sub->size(), QSize(410, 230));

    // The user's size stays through later activations.
    sub->resize(350, 180);
    QMdiSubWindow* other = AddPlainChild(*frame);
    // The marker was already taken, so the next child counts as a later activation under Coerce 1,
    // and so does reactivating the first one. The user's 350x180 size therefore survives.
    QVERIFY(!ApplyChildWindowStandard(other, frame->settings(), frame->TakeNewWindowMarker()));
    frame->ClientArea()->setActiveSubWindow(sub);
    QVERIFY(!ApplyChildWindowStandard(sub, frame->settings(), frame->TakeNewWindowMarker()));
    QCOMPARE(sub->size(), QSize(350, 180));
}

void TestChildWindowStandard::coerceTwoRestoresOnEveryActivation()
{
    auto frame = Frame(Standard(false, 410, 230, true, 2));
    QMdiSubWindow* sub = AddPlainChild(*frame);
    QVERIFY(ApplyChildWindowStandard(sub, frame->settings(), false));
    sub->resize(350, 180);
    // With Coerce 2 every call applies. It undoes the 350x180 resize and also takes a maximised
    // window back to normal at 410x230.
    QVERIFY(ApplyChildWindowStandard(sub, frame->settings(), false));
    QCOMPARE(sub->size(), QSize(410, 230));
    sub->showMaximized();
    QVERIFY(ApplyChildWindowStandard(sub, frame->settings(), false));
    QVERIFY(!sub->isMaximized());
    QCOMPARE(sub->size(), QSize(410, 230));
}

void TestChildWindowStandard::standardReachesTheDocumentsRuler()
{
    auto frame = Frame(Standard(false, 410, 230, false, 1));
    auto* doc = new RulerDocument;
    QMdiSubWindow* sub = AddPlainChild(*frame, doc);
    // An unapplied call leaves the document alone, with no ruler calls and the ruler still on. The
    // applied call makes one call, setting it to the stored Ruler false.
    QVERIFY(!ApplyChildWindowStandard(sub, frame->settings(), false));
    QCOMPARE(doc->rulerCalls, 0);
    QVERIFY(doc->ruler);
    QVERIFY(ApplyChildWindowStandard(sub, frame->settings(), true));
    QCOMPARE(doc->rulerCalls, 1);
    QVERIFY(!doc->ruler);
}

// Applied from the activation itself, as the document window does, the
// normal state holds even though the area maximises a child activated after a
// maximised one.
void TestChildWindowStandard::standardHoldsOnActivationAfterAMaximisedChild()
{
    auto frame = Frame(Standard(false, 410, 230, true, 2));
    QMdiSubWindow* other = AddPlainChild(*frame);
    other->showMaximized();

    // Its handler connected before it joins the area, as a window's own
    // constructor connects it.
    auto* sub = new QMdiSubWindow;
    sub->setWidget(new QWidget);
    THakelClass* f = frame.get();
    int activations = 0;
    // The handler runs the standard only on a transition into WindowActive. It is connected before
    // addSubWindow, so the first activation is not missed.
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [sub, f, &activations](Qt::WindowStates before, Qt::WindowStates now) {
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) {
                    ++activations;
                    ApplyChildWindowStandard(sub, f->settings(), f->TakeNewWindowMarker());
                }
            });
    frame->ClientArea()->addSubWindow(sub);
    sub->show();
    frame->ClientArea()->setActiveSubWindow(sub);
    QCOMPARE(frame->ClientArea()->currentSubWindow(), sub);
    QVERIFY(activations >= 1);
    QVERIFY(!sub->isMaximized());
    QCOMPARE(sub->size(), QSize(410, 230));

    // Switched to the maximised one and back.
    frame->ClientArea()->setActiveSubWindow(other);
    // The other child is re-maximised so that switching back meets the same maximising behaviour
    // of the area again.
    other->showMaximized();
    frame->ClientArea()->setActiveSubWindow(sub);
    QVERIFY(!sub->isMaximized());
    QCOMPARE(sub->size(), QSize(410, 230));

    // A later maximise by the user is left alone until the next activation.
    sub->showMaximized();
    QVERIFY(sub->isMaximized());
}

void TestChildWindowStandard::sizeLeavesTheCornerAndTheMaximisedState()
{
    auto frame = Frame(Standard(false, 410, 230, true, 1));
    QMdiSubWindow* sub = AddPlainChild(*frame);
    sub->move(40, 50);
    // ApplyChildWindowSize takes no coerce or new-window flag. It keeps the corner at 40,50 and
    // sets 410x230.
    ApplyChildWindowSize(sub, frame->settings());
    QCOMPARE(sub->geometry(), QRect(40, 50, 410, 230));

    frame->settings().ChildWindow.Maximize = true;
    ApplyChildWindowSize(sub, frame->settings());
    QVERIFY(sub->isMaximized());
    // A second call with Maximize set leaves the window maximised rather than toggling it.
    ApplyChildWindowSize(sub, frame->settings());
    QVERIFY(sub->isMaximized());

    // A minimised window comes back at the standard size.
    frame->settings().ChildWindow.Maximize = false;
    sub->showMinimized();
    // A minimised window is brought back to normal at the stored size.
    ApplyChildWindowSize(sub, frame->settings());
    QVERIFY(!sub->isMinimized());
    QVERIFY(!sub->isMaximized());
    QCOMPARE(sub->size(), QSize(410, 230));
}

// QTEST_MAIN supplies main and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestChildWindowStandard)
#include "test_child_window_standard.moc"
