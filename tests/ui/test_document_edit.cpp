// The edit commands of the document window, each through its menu item, its
// shortcut and its popup item, on the body and on a header input; the keys
// that replace the controls' own editing; the indentation prompt; the check.
#include "document_test_support.h"

#include "modal_driver.h"
#include "ui/dialog/prompt_window.h"
#include "ui/frame/app_idle.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <functional>
#include <memory>

using namespace rabesko;
using namespace rabesko::test;

namespace {

enum class Route
{
    Menu,
    Shortcut,
    PopUp
};

// Where an edit command is reached from: its menu item, button and key.
struct CommandRoute
{
    PopUpItem item;
    QAction* MainMenuItems::*menu;
    int button; // the toolbar button whose state the popup item takes
    QKeySequence shortcut;
};

CommandRoute RouteOf(PopUpItem item)
{
    switch (item) {
    case PopUpItem::EU:
        return {item, &MainMenuItems::menuEU, 11, QKeySequence(Qt::CTRL | Qt::Key_Z)};
    case PopUpItem::ET:
        return {item, &MainMenuItems::menuET, 12, QKeySequence(Qt::CTRL | Qt::Key_X)};
    case PopUpItem::EC:
        return {item, &MainMenuItems::menuEC, 13, QKeySequence(Qt::CTRL | Qt::Key_C)};
    case PopUpItem::EP:
        return {item, &MainMenuItems::menuEP, 14, QKeySequence(Qt::CTRL | Qt::Key_V)};
    case PopUpItem::EQ:
        return {item, &MainMenuItems::menuEQ, 15, QKeySequence(Qt::CTRL | Qt::Key_B)};
    case PopUpItem::EF:
        return {item, &MainMenuItems::menuEF, 16, QKeySequence(Qt::Key_F5)};
    case PopUpItem::EL:
        return {item, &MainMenuItems::menuEL, 17, {}};
    case PopUpItem::EE:
        return {item, &MainMenuItems::menuEE, 18, {}};
    case PopUpItem::ER:
        return {item, &MainMenuItems::menuER, 19, {}};
    case PopUpItem::EI:
        return {item, &MainMenuItems::menuEI, 20, QKeySequence(Qt::CTRL | Qt::Key_I)};
    case PopUpItem::EA:
        return {item, &MainMenuItems::menuEA, 21, QKeySequence(Qt::CTRL | Qt::Key_A)};
    default:
        break;
    }
    return {item, nullptr, 0, {}};
}

// Runs an edit command on the active window by `route`, with the command
// enabled as the status refresh leaves it when the command applies.
void Run(DocumentFixture& f, Route route, PopUpItem item)
{
    const CommandRoute reach = RouteOf(item);
    THakelEClass* w = f.Active();
    QAction* action = f.frame->Menus().*reach.menu;
    switch (route) {
    case Route::Menu:
        action->setEnabled(true);
        action->trigger();
        return;
    case Route::Shortcut: {
        action->setEnabled(true);
        QVERIFY(!reach.shortcut.isEmpty());
        QWidget* target = w->focusWidget();
        QVERIFY(target != nullptr);
        const QKeyCombination key = reach.shortcut[0];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        return;
    }
    case Route::PopUp: {
        // Shown by its setting: a hidden item cannot be chosen.
        Settings::CommandSection& c = f.frame->settings().Command;
        c.PopUpForm = c.PopUpLeft = c.PopUpCenter = c.PopUpRight = c.PopUpIndent = true;
        f.frame->SpeedButton(reach.button)->setEnabled(true);
        w->RightButtonClick();
        QVERIFY(w->PopUpAction(item)->isEnabled());
        w->PopUpAction(item)->trigger();
        return;
    }
    }
}

THakelEClass* Body(DocumentFixture& f, const std::string& bytes, std::size_t start, std::size_t end)
{
    THakelEClass* w = f.Open(U("edit.txt"), bytes);
    if (w == nullptr)
        return nullptr;
    w->Memo1()->setFocus();
    SelectBody(w, start, end);
    return w;
}

void Field(THakelEClass* w, const QString& text, int start, int length)
{
    w->Edit1()->setFocus();
    w->Edit1()->setText(text);
    if (length == 0)
        w->Edit1()->setCursorPosition(start);
    else
        w->Edit1()->setSelection(start, length);
}

} // namespace

Q_DECLARE_METATYPE(Route)

class TestDocumentEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void commandsOnTheBody_data();
    void commandsOnTheBody();
    void commandsOnAHeaderInput_data();
    void commandsOnAHeaderInput();
    void undoAfterAlignmentRestoresTheCaret();
    void undoInAHeaderInputAlternates();
    void quotedPasteOfThreeLines();
    void pasteIntoAHeaderInput();
    void clipboardLineBreaks();
    void formatShowsItsNotice();
    void indentationPrompt();
    void ctrlYAndCtrlKTypeNothing();
    void shiftDownSelectsAllInAHeaderInput();
    void standardKeysNeverReachTheControls();
    void contextMenuIsTheWindowsPopUp();
    void checkSelectsThePlaceChosen();
    void pastedCharacterShiftJisCannotHold();
    void undoOfAPasteShiftJisCannotHold();
    void clipboardBetweenWindowsKeepsTheBytes();
    void dragAndSelectionKeepTheBytes();
    void commandWithoutFocusedTextDoesNothing();
    void editingKeys_data();
    void editingKeys();
    void menusFollowTheirButtons_data();
    void menusFollowTheirButtons();
};

void TestDocumentEdit::init()
{
    SetClipboard(QString());
}

void TestDocumentEdit::commandsOnTheBody_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QByteArray>("bodyAfter");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<QString>("clipboardAfter");

    const QByteArray three("one\r\ntwo\r\nthree\r\n");
    const QByteArray aligned("  word  \r\nnext\r\n");
    struct Case
    {
        const char* name;
        PopUpItem item;
        QByteArray body;
        int start, end;
        QString clipBefore;
        QByteArray after;
        int caret;
        QString clipAfter;
    };
    const Case cases[] = {
        // Cut with nothing selected takes the caret's line and its break.
        {"cut line", PopUpItem::ET, three, 6, 6, {}, "one\r\nthree\r\n", 5, "two\n"},
        {"cut selection", PopUpItem::ET, three, 1, 3, {}, "o\r\ntwo\r\nthree\r\n", 1, "ne"},
        {"copy line", PopUpItem::EC, three, 0, 0, {}, three, 0, "one\n"},
        {"copy selection", PopUpItem::EC, three, 5, 8, {}, three, -1, "two"},
        {"paste", PopUpItem::EP, three, 5, 5, "new\n", "one\r\nnew\r\ntwo\r\nthree\r\n", 10,
         "new\n"},
        {"quoted paste", PopUpItem::EQ, three, 0, 0, "q", ">q\r\none\r\ntwo\r\nthree\r\n", 4, "q"},
        {"select all", PopUpItem::EA, three, 2, 2, {}, three, -2, {}},
        {"align left", PopUpItem::EL, aligned, 1, 1, {}, "word\r\nnext\r\n", 1, {}},
        {"centre",
         PopUpItem::EE,
         aligned,
         0,
         0,
         {},
         QByteArray(34, ' ') + "word\r\nnext\r\n",
         0,
         {}},
        {"align right",
         PopUpItem::ER,
         aligned,
         0,
         0,
         {},
         QByteArray(68, ' ') + "word\r\nnext\r\n",
         0,
         {}},
        // Undo right after opening: nothing to undo.
        {"undo unavailable", PopUpItem::EU, three, 2, 2, {}, three, 2, {}},
    };
    for (Route route : {Route::Menu, Route::Shortcut, Route::PopUp}) {
        const char* routeName = route == Route::Menu       ? "menu"
                                : route == Route::Shortcut ? "shortcut"
                                                           : "popup";
        for (const Case& c : cases) {
            if (route == Route::Shortcut && RouteOf(c.item).shortcut.isEmpty())
                continue;
            QTest::addRow("%s %s", routeName, c.name)
                << route << int(c.item) << c.body << c.start << c.end << c.clipBefore << c.after
                << c.caret << c.clipAfter;
        }
    }
}

void TestDocumentEdit::commandsOnTheBody()
{
    QFETCH(Route, route);
    QFETCH(int, item);
    QFETCH(QByteArray, body);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clipboardBefore);
    QFETCH(QByteArray, bodyAfter);
    QFETCH(int, caretAfter);
    QFETCH(QString, clipboardAfter);

    DocumentFixture f;
    if (route == Route::Shortcut)
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    THakelEClass* w =
        Body(f, body.toStdString(), static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    QVERIFY(w != nullptr);
    SetClipboard(clipboardBefore);
    Run(f, route, static_cast<PopUpItem>(item));

    QCOMPARE(BodyBytes(w), bodyAfter.toStdString());
    QCOMPARE(Clipboard(), clipboardAfter);
    const auto selection = BodySelection(w);
    if (caretAfter >= 0) {
        QCOMPARE(selection.first, static_cast<std::size_t>(caretAfter));
        QCOMPARE(selection.second, static_cast<std::size_t>(caretAfter));
    } else if (caretAfter == -1) { // the selection stays
        QCOMPARE(selection, (std::pair<std::size_t, std::size_t>(start, end)));
    } else { // everything selected
        QCOMPARE(selection, (std::pair<std::size_t, std::size_t>(0, bodyAfter.size())));
    }
    QCOMPARE(w->IsModified(), bodyAfter != body);
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Memo1()));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(f.prompts.asked.size(), std::size_t(0));
    f.CloseAll();
}

void TestDocumentEdit::commandsOnAHeaderInput_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::addColumn<QByteArray>("bodyAfter");

    struct Case
    {
        const char* name;
        PopUpItem item;
        int start, length;
        QString clipBefore, text;
        int selStart, cursor;
        QString clipAfter;
        QByteArray body;
    };
    const QString title = QStringLiteral("Title");
    const Case cases[] = {
        // With nothing selected the whole input is cut or copied.
        {"cut all", PopUpItem::ET, 2, 0, {}, {}, -1, 0, title, "x\r\n"},
        {"cut selection", PopUpItem::ET, 1, 2, {}, "Tle", -1, 1, "it", "x\r\n"},
        {"copy all", PopUpItem::EC, 2, 0, {}, title, -1, 2, title, "x\r\n"},
        {"copy selection", PopUpItem::EC, 0, 2, {}, title, 0, 2, "Ti", "x\r\n"},
        {"paste", PopUpItem::EP, 5, 0, "!!", "Title!!", -1, 7, "!!", "x\r\n"},
        {"select all", PopUpItem::EA, 1, 0, {}, title, 0, 5, {}, "x\r\n"},
        // Quoted paste always goes into the body.
        {"quoted paste", PopUpItem::EQ, 1, 0, "q", title, -1, 1, "q", ">q\r\nx\r\n"},
        // Alignment works on the body's first line, wherever the focus is.
        {"align right", PopUpItem::ER, 1, 0, {}, title, -1, 1, {}, QByteArray(71, ' ') + "x\r\n"},
        // The backup is the title as loaded; undo brings it back with the
        // caret at its start.
        {"undo", PopUpItem::EU, 5, 0, {}, "Orig", -1, 0, {}, "x\r\n"},
    };
    for (Route route : {Route::Menu, Route::Shortcut, Route::PopUp}) {
        const char* routeName = route == Route::Menu       ? "menu"
                                : route == Route::Shortcut ? "shortcut"
                                                           : "popup";
        for (const Case& c : cases) {
            if (route == Route::Shortcut && RouteOf(c.item).shortcut.isEmpty())
                continue;
            QTest::addRow("%s %s", routeName, c.name)
                << route << int(c.item) << c.start << c.length << c.clipBefore << c.text
                << c.selStart << c.cursor << c.clipAfter << c.body;
        }
    }
}

void TestDocumentEdit::commandsOnAHeaderInput()
{
    QFETCH(Route, route);
    QFETCH(int, item);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, textAfter);
    QFETCH(int, selectionStart);
    QFETCH(int, cursorAfter);
    QFETCH(QString, clipboardAfter);
    QFETCH(QByteArray, bodyAfter);

    DocumentFixture f;
    if (route == Route::Shortcut)
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    THakelEClass* w = f.Open(U("h.txt"), "SUB:Orig\r\nx\r\n");
    QVERIFY(w != nullptr);
    QCOMPARE(w->ShownTemplate(), TemplateKind::WebBoard);
    Field(w, QStringLiteral("Title"), start, length);
    SetClipboard(clipboardBefore);
    Run(f, route, static_cast<PopUpItem>(item));

    QCOMPARE(w->Edit1()->text(), textAfter);
    QCOMPARE(w->Edit1()->selectionStart(), selectionStart);
    QCOMPARE(w->Edit1()->cursorPosition(), cursorAfter);
    QCOMPARE(Clipboard(), clipboardAfter);
    QCOMPARE(BodyBytes(w), bodyAfter.toStdString());
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Edit1()));
    // The caption follows what the commands do to the title.
    QCOMPARE(w->windowTitle(), textAfter.isEmpty() ? QStringLiteral("H.txt") : textAfter);
    f.CloseAll();
}

void TestDocumentEdit::undoAfterAlignmentRestoresTheCaret()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "a\r\n  b  \r\nc", 4, 9);
    f.frame->Menus().menuER->setEnabled(true);
    f.frame->Menus().menuER->trigger();
    const std::string aligned = "a\r\n" + std::string(71, ' ') + "b\r\nc\r\n";
    QCOMPARE(BodyBytes(w), aligned);
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(4, 4)));
    QCOMPARE(f.frame->StatusBar().Panel4->text(), f.Upload(U("edit.txt")));

    // Undo brings the text back with the caret where the selection began...
    SelectBody(w, 20, 20);
    f.frame->Menus().menuEU->setEnabled(true);
    f.frame->Menus().menuEU->trigger();
    QCOMPARE(BodyBytes(w), std::string("a\r\n  b  \r\nc"));
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(4, 4)));
    // ...and a second undo the aligned text, with the caret where the first
    // undo found it.
    f.frame->Menus().menuEU->trigger();
    QCOMPARE(BodyBytes(w), aligned);
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(20, 20)));
    f.CloseAll();
}

void TestDocumentEdit::undoInAHeaderInputAlternates()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    QVERIFY(!w->UndoAvailable());
    QTest::keyClicks(w->Edit1(), QStringLiteral("abc"));
    QVERIFY(w->UndoAvailable());
    w->menuEUClick();
    QVERIFY(w->Edit1()->text().isEmpty());
    QCOMPARE(w->windowTitle(), U("無題 1"));
    w->menuEUClick();
    QCOMPARE(w->Edit1()->text(), QStringLiteral("abc"));
    QCOMPARE(w->windowTitle(), QStringLiteral("abc"));
    // The body's undo is its own.
    w->Memo1()->setFocus();
    QVERIFY(!w->UndoAvailable());
    f.CloseAll();
}

void TestDocumentEdit::quotedPasteOfThreeLines()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "top\r\nend\r\n", 5, 5);
    SetClipboard(U("一行目\n\n三行目\n"));
    w->menuEQClick();
    QCOMPARE(BodyBytes(w), S("top\r\n>一行目\r\n>\r\n>三行目\r\nend\r\n"));
    const std::size_t after = S("top\r\n>一行目\r\n>\r\n>三行目\r\n").size();
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(after, after)));
    QVERIFY(w->IsModified());
    // One undo takes the whole insertion back.
    w->menuEUClick();
    QCOMPARE(BodyBytes(w), std::string("top\r\nend\r\n"));

    // A clipboard text without a final line end and another quotation.
    f.frame->settings().Environment.Quotation = S("｜");
    SetClipboard(QStringLiteral("a\r\nb"));
    SelectBody(w, 0, 0);
    w->menuEQClick();
    QCOMPARE(BodyBytes(w), S("｜a\r\n｜b\r\ntop\r\nend\r\n"));
    // An empty clipboard inserts nothing.
    SetClipboard(QString());
    w->menuEQClick();
    QCOMPARE(BodyBytes(w), S("｜a\r\n｜b\r\ntop\r\nend\r\n"));
    f.CloseAll();
}

void TestDocumentEdit::pasteIntoAHeaderInput()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    Field(w, QStringLiteral("ab"), 2, 0);
    // A line end at the very end of the field is dropped...
    SetClipboard(QStringLiteral("cd\n"));
    w->menuEPClick();
    QCOMPARE(w->Edit1()->text(), QStringLiteral("abcd"));
    QCOMPARE(w->Edit1()->cursorPosition(), 4);
    // ...one in the middle stays, as CR LF.
    w->Edit1()->setCursorPosition(1);
    w->menuEPClick();
    QCOMPARE(InputBytes(w->Edit1()), std::string("acd\r\nbcd"));
    QVERIFY(w->IsModified());
    f.CloseAll();
}

void TestDocumentEdit::clipboardLineBreaks()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "a\r\nb\r\n", 0, 6);
    w->menuECClick();
    QCOMPARE(Clipboard(), QStringLiteral("a\nb\n"));
    // Any kind of line end read from the clipboard is CR LF in the body.
    SelectBody(w, 6, 6);
    SetClipboard(QStringLiteral("c\rd\r\ne\nf"));
    w->menuEPClick();
    QCOMPARE(BodyBytes(w), std::string("a\r\nb\r\nc\r\nd\r\ne\r\nf"));
    f.CloseAll();
}

void TestDocumentEdit::formatShowsItsNotice()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "text\r\n", 1, 1);
    f.frame->Menus().menuEF->setEnabled(true);
    f.frame->Menus().menuEF->trigger();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko"));
    QCOMPARE(f.prompts.asked[0].text, U("Now Building.<(_ _)>"));
    QCOMPARE(f.prompts.asked[0].icon, MessageIcon::None);
    QCOMPARE(BodyBytes(w), std::string("text\r\n"));
    QVERIFY(!w->IsModified());
    f.CloseAll();
}

void TestDocumentEdit::indentationPrompt()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "        eight\r\nx\r\n", 0, 0);

    // OK with a number: the width is kept and used.
    bool asked = false;
    WhenModal<THakelXClass>([&](THakelXClass* prompt) {
        asked = prompt->ShownPanel() == THakelXClass::Panel::Panel4;
        prompt->findChild<QLineEdit*>(QStringLiteral("IndentField"))->setText(QStringLiteral("2"));
        prompt->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    w->menuEIClick();
    QVERIFY(asked);
    QCOMPARE(BodyBytes(w), std::string("  eight\r\nx\r\n"));
    QCOMPARE(int(f.frame->settings().Environment.Indent), 2);

    // Cancelled: nothing changes, no snapshot is taken.
    SelectBody(w, 9, 9);
    WhenModal<THakelXClass>([](THakelXClass* prompt) {
        prompt->findChild<QLineEdit*>(QStringLiteral("IndentField"))->setText(QStringLiteral("9"));
        prompt->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    w->menuEIClick();
    QCOMPARE(BodyBytes(w), std::string("  eight\r\nx\r\n"));
    QCOMPARE(int(f.frame->settings().Environment.Indent), 2);
    w->menuEUClick(); // the snapshot is still the one before the first indent
    QCOMPARE(BodyBytes(w), std::string("        eight\r\nx\r\n"));
    w->menuEUClick();

    // Not a number: the prompt says so and stays open.
    int errors = 0;
    WhenModal<THakelXClass>([&](THakelXClass* prompt) {
        prompt->findChild<QLineEdit*>(QStringLiteral("IndentField"))->setText(QStringLiteral(" "));
        prompt->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        errors = static_cast<int>(f.prompts.asked.size());
        QVERIFY(prompt->isVisible());
        prompt->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    w->menuEIClick();
    QCOMPARE(errors, 1);
    QCOMPARE(f.prompts.asked[0].text, U("' ' は整数ではありません"));
    QCOMPARE(BodyBytes(w), std::string("  eight\r\nx\r\n"));

    // Without the prompt the stored width is used.
    f.frame->settings().Environment.IndentDialog = false;
    f.frame->settings().Environment.Indent = 3;
    SelectBody(w, 9, 9);
    f.frame->Menus().menuEI->setEnabled(true);
    f.frame->Menus().menuEI->trigger();
    QCOMPARE(BodyBytes(w), std::string("  eight\r\n   x\r\n"));
    f.CloseAll();
}

void TestDocumentEdit::ctrlYAndCtrlKTypeNothing()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "abc\r\ndef\r\n", 1, 2);
    QTest::keyClick(w->Memo1(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(BodyBytes(w), std::string("ac\r\ndef\r\n"));
    QCOMPARE(Clipboard(), QStringLiteral("b"));
    SelectBody(w, 4, 4);
    QTest::keyClick(w->Memo1(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QStringLiteral("def\n"));
    QCOMPARE(BodyBytes(w), std::string("ac\r\ndef\r\n"));
    // With nothing selected Ctrl+Y cuts the line.
    QTest::keyClick(w->Memo1(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(BodyBytes(w), std::string("ac\r\n"));

    // In a header input the same keys.
    w->menuVMHClick();
    Field(w, QStringLiteral("head"), 0, 0);
    QTest::keyClick(w->Edit1(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QStringLiteral("head"));
    QCOMPARE(w->Edit1()->text(), QStringLiteral("head"));
    QTest::keyClick(w->Edit1(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(w->Edit1()->text().isEmpty());
    f.CloseAll();
}

void TestDocumentEdit::shiftDownSelectsAllInAHeaderInput()
{
    DocumentFixture f;
    f.frame->menuFNMClick();
    THakelEClass* w = f.Active();
    QTest::keyClicks(w->Edit5(), QStringLiteral("handle"));
    w->Edit5()->setCursorPosition(2);
    QTest::keyClick(w->Edit5(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(w->Edit5()->selectedText(), QStringLiteral("handle"));
    // In the body Shift+Down extends the selection as usual.
    Type(w->Memo1(), QStringLiteral("ab"));
    QTest::keyClick(w->Memo1(), Qt::Key_Return);
    Type(w->Memo1(), QStringLiteral("cd"));
    SelectBody(w, 0, 0);
    QTest::keyClick(w->Memo1(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(0, 4)));
    f.CloseAll();
}

void TestDocumentEdit::standardKeysNeverReachTheControls()
{
    DocumentFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    w->Memo1()->setFocus();
    Type(w->Memo1(), QStringLiteral("abc"));
    // The commands disabled, as the refresh leaves them with nothing to do:
    // the keys do nothing, the controls' own undo and editing included.
    const MainMenuItems& m = f.frame->Menus();
    for (QAction* a : {m.menuEU, m.menuET, m.menuEC, m.menuEP, m.menuEA, m.menuEQ, m.menuEI})
        a->setEnabled(false);
    SetClipboard(QStringLiteral("clip"));
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_X, Qt::Key_V, Qt::Key_A, Qt::Key_B, Qt::Key_I})
        QTest::keyClick(w->Memo1(), key, Qt::ControlModifier);
    QTest::keyClick(w->Memo1(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(BodyBytes(w), std::string("abc"));
    QVERIFY(!w->Memo1()->textCursor().hasSelection());
    QTest::keyClicks(w->Edit1(), QStringLiteral("t"));
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_X, Qt::Key_V, Qt::Key_A})
        QTest::keyClick(w->Edit1(), key, Qt::ControlModifier);
    QCOMPARE(w->Edit1()->text(), QStringLiteral("t"));
    QVERIFY(!w->Edit1()->hasSelectedText());
    // Shift+Insert pastes through the window's command.
    QTest::keyClick(w->Edit1(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(w->Edit1()->text(), QStringLiteral("tclip"));
    f.CloseAll();
}

void TestDocumentEdit::contextMenuIsTheWindowsPopUp()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    // A right click reaches the body's viewport.
    for (QWidget* target : {w->Memo1()->viewport(), static_cast<QWidget*>(w->Edit2()), w->Panel3(),
                            static_cast<QWidget*>(w->Label(6))}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY(w->MemoPopUp()->isVisible());
        w->MemoPopUp()->hide();
        QVERIFY(QApplication::activePopupWidget() == nullptr ||
                QApplication::activePopupWidget() == w->MemoPopUp());
    }
    // With every item off there is nothing to show.
    Settings::CommandSection& c = f.frame->settings().Command;
    c.PopUpUndo = c.PopUpCut = c.PopUpCopy = c.PopUpPaste = c.PopUpQuotat = c.PopUpAll = false;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            w->Memo1()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w->Memo1()->viewport(), &event);
    QApplication::processEvents();
    QVERIFY(!w->MemoPopUp()->isVisible());
    f.CloseAll();
}

void TestDocumentEdit::checkSelectsThePlaceChosen()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "fine\r\nab\tc\r\n", 0, 0);
    // File > チェック, answered Yes: the TAB is selected.
    f.prompts.answers = {MessageAnswer::Yes};
    f.frame->menuFCClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].text, U("TABコードが含まれています。修正しますか？"));
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(8, 9)));
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Memo1()));
    QVERIFY(!w->IsModified());

    // Answered No, the run goes on to its end message.
    f.prompts.asked.clear();
    f.prompts.answers = {MessageAnswer::No};
    f.frame->menuFCClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(2));
    QCOMPARE(f.prompts.asked[1].text, U("チェックは終了しました。"));
    QCOMPARE(f.prompts.asked[1].icon, MessageIcon::Information);

    // A machine-dependent character in the title: its 2 bytes selected.
    w->menuVMHClick();
    Field(w, U("ab①"), 0, 0);
    w->Memo1()->setFocus();
    f.prompts.asked.clear();
    f.prompts.answers = {MessageAnswer::Yes};
    w->menuFCClick();
    QCOMPARE(f.prompts.asked[0].text, U("機種依存文字が含まれています。修正しますか？"));
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Edit1()));
    QCOMPARE(w->Edit1()->selectedText(), U("①"));
    f.CloseAll();
}

void TestDocumentEdit::pastedCharacterShiftJisCannotHold()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "x\r\n", 1, 1);
    SetClipboard(U("a•b\n"));
    w->menuEPClick();
    QCOMPARE(w->Memo1()->Text(), U("xa•b\n\n"));
    QVERIFY(w->IsModified());
    // A command that needs the bytes refuses, naming the character.
    w->menuERClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].text,
             U("「•」(U+2022) はShift_JISで表せない文字のため、この操作はできません。"));
    QCOMPARE(w->Memo1()->textCursor().selectedText(), U("•"));
    // With the character gone, undo goes back to the snapshot the paste took.
    QTest::keyClick(w->Memo1(), Qt::Key_Delete);
    w->menuEUClick();
    QCOMPARE(BodyBytes(w), std::string("x\r\n"));

    // Into a header input likewise, the line end dropped at the end.
    w->menuVMHClick();
    Field(w, QStringLiteral("t"), 1, 0);
    SetClipboard(U("é\r\n"));
    w->menuEPClick();
    QCOMPARE(w->Edit1()->text(), U("té"));
    f.saveDialog.answers = {f.Upload(U("never.txt"))};
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.back().caption, U("Rabesko - 上書き保存"));
    QCOMPARE(ReadBytes(f.Upload(U("edit.txt"))), std::string("x\r\n"));
    f.CloseAll();
}

void TestDocumentEdit::undoOfAPasteShiftJisCannotHold()
{
    DocumentFixture f;
    THakelEClass* w = Body(f, "ab\r\ncd\r\n", 1, 1);
    SetClipboard(U("x😀y"));
    Run(f, Route::Shortcut, PopUpItem::EP);
    QCOMPARE(w->Memo1()->Text(), U("ax😀yb\ncd\n"));
    f.frame->Idle()->Run();
    QVERIFY(f.frame->SpeedButton(11)->isEnabled());
    // Ctrl+Z brings back the text from before the paste, caret where it was;
    // the pasted text cannot be kept for a redo, and the button says so.
    Run(f, Route::Shortcut, PopUpItem::EU);
    QVERIFY(f.prompts.asked.empty());
    QCOMPARE(BodyBytes(w), std::string("ab\r\ncd\r\n"));
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(1, 1)));
    f.frame->Idle()->Run();
    QVERIFY(!f.frame->SpeedButton(11)->isEnabled());
    Run(f, Route::Shortcut, PopUpItem::EU);
    QCOMPARE(BodyBytes(w), std::string("ab\r\ncd\r\n"));
    QVERIFY(f.prompts.asked.empty());
    // The next snapshot offers undo and redo again.
    SelectBody(w, 0, 1);
    Run(f, Route::Shortcut, PopUpItem::ET);
    Run(f, Route::Shortcut, PopUpItem::EU);
    QCOMPARE(BodyBytes(w), std::string("ab\r\ncd\r\n"));
    Run(f, Route::Shortcut, PopUpItem::EU);
    QCOMPARE(BodyBytes(w), std::string("b\r\ncd\r\n"));

    // A header input likewise: its backup from before the paste comes back.
    w->menuVMHClick();
    Field(w, QStringLiteral("title"), 2, 0);
    SetClipboard(U("x😀y"));
    Run(f, Route::Shortcut, PopUpItem::EP);
    QCOMPARE(w->Edit1()->text(), U("tix😀ytle"));
    f.frame->Idle()->Run();
    QVERIFY(f.frame->SpeedButton(11)->isEnabled());
    Run(f, Route::Shortcut, PopUpItem::EU);
    QVERIFY(f.prompts.asked.empty());
    QCOMPARE(w->Edit1()->text(), QStringLiteral("title"));
    QCOMPARE(w->Edit1()->cursorPosition(), 2);
    QCOMPARE(w->windowTitle(), QStringLiteral("title"));
    f.frame->Idle()->Run();
    QVERIFY(!f.frame->SpeedButton(11)->isEnabled());
    f.CloseAll();
}

void TestDocumentEdit::clipboardBetweenWindowsKeepsTheBytes()
{
    // 纊 by its NEC-selected code 0xED40, a stray byte 0x80, a line break.
    const std::string moved = "a\xED\x40"
                              "b\x80"
                              "c\r\nd";
    DocumentFixture f;
    THakelEClass* from = Body(f, moved + "\r\n", 0, moved.size());
    Run(f, Route::Shortcut, PopUpItem::EC);
    // Other programs get plain text: the character without its mark, the
    // stray byte as U+FFFD.
    QCOMPARE(Clipboard(), U("a纊b\uFFFDc\nd"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->data(QStringLiteral("application/x-rabesko-sjis")).toStdString(), moved);

    // Pasted into another window byte for byte, quoted as well.
    THakelEClass* to = f.Open(U("to.txt"), "x\r\n");
    QVERIFY(to != nullptr && to != from);
    to->Memo1()->setFocus();
    SelectBody(to, 1, 1);
    Run(f, Route::Shortcut, PopUpItem::EP);
    QCOMPARE(BodyBytes(to), "x" + moved + "\r\n");
    Run(f, Route::Shortcut, PopUpItem::EQ);
    QCOMPARE(BodyBytes(to), "x" + moved +
                                ">a\xED\x40"
                                "b\x80"
                                "c\r\n>d\r\n\r\n");

    // Cut in the first window and pasted back: the text is as it was.
    f.frame->ClientArea()->setActiveSubWindow(from);
    from->Memo1()->setFocus();
    SelectBody(from, 1, 5); // 纊 and the stray byte
    Run(f, Route::Shortcut, PopUpItem::ET);
    QCOMPARE(BodyBytes(from), std::string("ac\r\nd\r\n"));
    QCOMPARE(Clipboard(), U("纊b\uFFFD"));
    Run(f, Route::Shortcut, PopUpItem::EP);
    QCOMPARE(BodyBytes(from), moved + "\r\n");

    // Into a header input of the other window, and saved as it was cut.
    f.frame->ClientArea()->setActiveSubWindow(to);
    to->menuVMRClick();
    Field(to, QStringLiteral("t"), 1, 0);
    Run(f, Route::Shortcut, PopUpItem::EP);
    QCOMPARE(InputBytes(to->Edit1()), std::string("t\xED\x40"
                                                  "b\x80"));
    to->menuFSClick();
    QVERIFY(f.prompts.asked.empty());
    const std::string saved = ReadBytes(f.Upload(U("to.txt")));
    QVERIFY(saved.find("t\xED\x40"
                       "b\x80\r\n") != std::string::npos);

    // Text from another program carries no bytes of its own: 纊 is written
    // by its one code.
    f.frame->ClientArea()->setActiveSubWindow(from);
    from->Memo1()->setFocus();
    SetClipboard(U("纊"));
    SelectBody(from, 0, 0);
    Run(f, Route::Shortcut, PopUpItem::EP);
    QCOMPARE(BodyBytes(from), "\xFA\x5C" + moved + "\r\n");
    f.CloseAll();
}

namespace {

// The body editor with what a drag, a drop and the X selection call in it.
class OpenBodyEditor : public BodyEditor
{
public:
    using BodyEditor::BodyEditor;
    using BodyEditor::createMimeDataFromSelection;
    using BodyEditor::insertFromMimeData;
};

struct NoHost : EditorHost
{
    void EditorCommand(QWidget*, EditorKey) override {}
    void EditorContextMenu(QWidget*, const QPoint&) override {}
};

} // namespace

void TestDocumentEdit::dragAndSelectionKeepTheBytes()
{
    const std::string moved = "a\xED\x40"
                              "b\x80\r\nc";
    NoHost host;
    OpenBodyEditor from(host, nullptr);
    from.setPlainText(BodyFromSjis(moved + "\r\nrest"));
    QTextCursor cursor = from.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(
        static_cast<int>(BodyUtf16IndexFromByteOffset(moved, ByteOffset(moved.size())).value()),
        QTextCursor::KeepAnchor);
    from.setTextCursor(cursor);
    const std::unique_ptr<QMimeData> data(from.createMimeDataFromSelection());
    QCOMPARE(data->text(), U("a纊b\uFFFD\nc"));

    OpenBodyEditor to(host, nullptr);
    to.insertFromMimeData(data.get());
    QCOMPARE(BodyToSjis(to.Text()).bytes, moved);
    // Another program's text: every kind of line end is one break.
    QMimeData other;
    other.setText(U("纊\r\nx\ry"));
    to.insertFromMimeData(&other);
    QCOMPARE(BodyToSjis(to.Text()).bytes, moved + "\xFA\x5C\r\nx\r\ny");
}

void TestDocumentEdit::commandWithoutFocusedTextDoesNothing()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    w->Memo1()->setPlainText(QStringLiteral("b"));
    w->Memo1()->clearFocus();
    // Focus on something else in the window: the command has nothing to act on.
    auto* other = new QPushButton(w->Panel3());
    other->show();
    other->setFocus();
    SetClipboard(QStringLiteral("c"));
    w->menuEPClick();
    w->menuETClick();
    QCOMPARE(w->Memo1()->toPlainText(), QStringLiteral("b"));
    QVERIFY(w->Edit1()->text().isEmpty());
    f.CloseAll();
}

// The keys that replace the controls' own editing, in the body and in a header
// input: what the text and the clipboard hold afterwards and what is selected.
void TestDocumentEdit::editingKeys_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");

    // The body "abc\r\ndef\r\n" and the header input "head", each with its
    // second character selected; the clipboard holds "clip".
    struct Case
    {
        const char* name;
        bool header;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QByteArray after;
        QString clipboard;
        int start, end;
    };
    const Case cases[] = {
        {"body Ctrl+Y cuts", false, Qt::Key_Y, Qt::ControlModifier, "ac\r\ndef\r\n", "b", 1, 1},
        {"body Ctrl+K copies", false, Qt::Key_K, Qt::ControlModifier, "abc\r\ndef\r\n", "b", 1, 2},
        {"body Shift+Del cuts", false, Qt::Key_Delete, Qt::ShiftModifier, "ac\r\ndef\r\n", "b", 1,
         1},
        {"body Ctrl+Ins copies", false, Qt::Key_Insert, Qt::ControlModifier, "abc\r\ndef\r\n", "b",
         1, 2},
        {"body Shift+Ins pastes", false, Qt::Key_Insert, Qt::ShiftModifier, "aclipc\r\ndef\r\n",
         "clip", 5, 5},
        // In the body Shift+Down extends the selection as usual.
        {"body Shift+Down extends", false, Qt::Key_Down, Qt::ShiftModifier, "abc\r\ndef\r\n",
         "clip", 1, 7},
        {"input Ctrl+Y cuts", true, Qt::Key_Y, Qt::ControlModifier, "had", "e", 1, 1},
        {"input Ctrl+K copies", true, Qt::Key_K, Qt::ControlModifier, "head", "e", 1, 2},
        {"input Shift+Del cuts", true, Qt::Key_Delete, Qt::ShiftModifier, "had", "e", 1, 1},
        {"input Ctrl+Ins copies", true, Qt::Key_Insert, Qt::ControlModifier, "head", "e", 1, 2},
        {"input Shift+Ins pastes", true, Qt::Key_Insert, Qt::ShiftModifier, "hclipad", "clip", 5,
         5},
        {"input Shift+Down selects all", true, Qt::Key_Down, Qt::ShiftModifier, "head", "clip", 0,
         4},
    };
    for (const Case& c : cases)
        QTest::newRow(c.name) << c.header << int(c.key) << int(c.modifiers) << c.after
                              << c.clipboard << c.start << c.end;
}

void TestDocumentEdit::editingKeys()
{
    QFETCH(bool, header);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, textAfter);
    QFETCH(QString, clipboardAfter);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);

    DocumentFixture f;
    THakelEClass* w = Body(f, "abc\r\ndef\r\n", 1, 2);
    QVERIFY(w != nullptr);
    if (header) {
        w->menuVMHClick();
        Field(w, QStringLiteral("head"), 1, 1);
    }
    SetClipboard(QStringLiteral("clip"));
    QWidget* control = header ? static_cast<QWidget*>(w->Edit1()) : w->Memo1();
    QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(Clipboard(), clipboardAfter);
    if (header) {
        QCOMPARE(QByteArray::fromStdString(InputBytes(w->Edit1())), textAfter);
        const int start = w->Edit1()->hasSelectedText() ? int(w->Edit1()->selectionStart())
                                                        : w->Edit1()->cursorPosition();
        QCOMPARE(start, selectionStart);
        QCOMPARE(start + int(w->Edit1()->selectedText().size()), selectionEnd);
    } else {
        QCOMPARE(QByteArray::fromStdString(BodyBytes(w)), textAfter);
        QCOMPARE(BodySelection(w),
                 (std::pair<std::size_t, std::size_t>(selectionStart, selectionEnd)));
    }
    f.CloseAll();
}

// The edit commands' menu items and popup items take the state of their
// toolbar buttons, in every state that sets the buttons apart: the body or a
// header input focused, the clipboard empty or not, a selection or none.
void TestDocumentEdit::menusFollowTheirButtons_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("buttons"); // SpeedButton11 to 21 as '1' and '0'
    // Undo is offered in the input, whose text is not its snapshot's; the
    // alignment and indentation only in the body.
    const char* const expected[2][2][2] = {
        {{"00000111111", "01100111111"}, {"00011111111", "01111111111"}},
        {{"10000000001", "11100000001"}, {"10010000001", "11110000001"}},
    };
    for (bool header : {false, true})
        for (bool clipboard : {false, true})
            for (bool selection : {false, true})
                QTest::addRow("%s, clipboard %s, selection %s", header ? "input" : "body",
                              clipboard ? "full" : "empty", selection ? "some" : "none")
                    << header << clipboard << selection
                    << QString::fromLatin1(expected[header][clipboard][selection]);
}

void TestDocumentEdit::menusFollowTheirButtons()
{
    QFETCH(bool, header);
    QFETCH(bool, clipboard);
    QFETCH(bool, selection);
    QFETCH(QString, buttons);

    DocumentFixture f;
    THakelEClass* w = Body(f, "abc\r\ndef\r\n", 1, selection ? 2 : 1);
    QVERIFY(w != nullptr);
    if (header) {
        w->menuVMHClick();
        Field(w, QStringLiteral("head"), 1, selection ? 1 : 0);
    }
    if (clipboard)
        SetClipboard(QStringLiteral("clip"));
    else
        QApplication::clipboard()->clear();
    f.frame->Idle()->Run();

    QString state;
    for (int n = 11; n <= 21; ++n)
        state += f.frame->SpeedButton(n)->isEnabled() ? u'1' : u'0';
    QCOMPARE(state, buttons);

    const MainMenuItems& m = f.frame->Menus();
    struct Mirror
    {
        QAction* menu;
        PopUpItem item;
        int button;
    };
    const Mirror mirrors[] = {
        {m.menuEU, PopUpItem::EU, 11}, {m.menuET, PopUpItem::ET, 12}, {m.menuEC, PopUpItem::EC, 13},
        {m.menuEP, PopUpItem::EP, 14}, {m.menuEQ, PopUpItem::EQ, 15}, {m.menuEF, PopUpItem::EF, 16},
        {m.menuEL, PopUpItem::EL, 17}, {m.menuEE, PopUpItem::EE, 18}, {m.menuER, PopUpItem::ER, 19},
        {m.menuEI, PopUpItem::EI, 20}, {m.menuEA, PopUpItem::EA, 21},
    };
    // As the Edit menu and the popup open, every popup item shown (a hidden
    // action is a disabled one).
    Settings::CommandSection& c = f.frame->settings().Command;
    c.PopUpForm = c.PopUpLeft = c.PopUpCenter = c.PopUpRight = c.PopUpIndent = true;
    f.frame->menuEClick();
    w->RightButtonClick();
    for (const Mirror& mirror : mirrors) {
        const bool enabled = f.frame->SpeedButton(mirror.button)->isEnabled();
        QCOMPARE(mirror.menu->isEnabled(), enabled);
        QCOMPARE(w->PopUpAction(mirror.item)->isEnabled(), enabled);
    }
    f.CloseAll();
}

QTEST_MAIN(TestDocumentEdit)
#include "test_document_edit.moc"
