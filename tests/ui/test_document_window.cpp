// The document window itself: new documents, captions, the relabelled save
// and close commands of a pending reservation, the close question, the popup
// menu, template switches, the header inputs' limits, tidying and keys, the
// layout for the document font.
#include "document_test_support.h"

#include "ui/edit/document_checks.h"
#include "ui/frame/app_idle.h"
#include "ui/frame/document_font.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <bitset>
#include <cstdlib>
#include <functional>

using namespace rabesko;
using namespace rabesko::test;

namespace {

// The popup's shown entries in order: item texts, "-" for separators.
QStringList ShownPopUp(THakelEClass* w)
{
    // The right click comes first because the popup is rebuilt when it is handled, so the list
    // reflects settings changed on the frame since the window opened.
    w->RightButtonClick();
    QStringList shown;
    for (const QAction* a : w->MemoPopUp()->actions()) {
        // Hidden separators are skipped as well as hidden items, so the result is exactly what the
        // user would see, with "-" only where a separator is actually visible.
        if (!a->isVisible())
            continue;
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return shown;
}

// Sets all nineteen popup flags at once; the tests call it before switching a chosen few back on,
// so no default setting leaks into the expected list.
void SetAllPopUp(Settings::CommandSection& c, bool on)
{
    for (bool* flag : {&c.PopUpUndo, &c.PopUpCut, &c.PopUpCopy, &c.PopUpPaste, &c.PopUpQuotat,
                       &c.PopUpForm, &c.PopUpLeft, &c.PopUpCenter, &c.PopUpRight, &c.PopUpIndent,
                       &c.PopUpAll, &c.PopUpNew, &c.PopUpReserved, &c.PopUpOpen, &c.PopUpSave,
                       &c.PopUpClose, &c.PopUpCheck, &c.PopUpSaveAs, &c.PopUpExit})
        *flag = on;
}

// The array order is the popup's menu order (undo, the edit group, the layout group, select all,
// the open group, the save group, exit), and callers index it with a PopUpItem value, so this
// order must match that enum; item must be below nineteen.
bool* PopUpFlag(Settings::CommandSection& c, std::size_t item)
{
    bool* const flags[] = {&c.PopUpUndo,     &c.PopUpCut,    &c.PopUpCopy, &c.PopUpPaste,
                           &c.PopUpQuotat,   &c.PopUpForm,   &c.PopUpLeft, &c.PopUpCenter,
                           &c.PopUpRight,    &c.PopUpIndent, &c.PopUpAll,  &c.PopUpNew,
                           &c.PopUpReserved, &c.PopUpOpen,   &c.PopUpSave, &c.PopUpClose,
                           &c.PopUpCheck,    &c.PopUpSaveAs, &c.PopUpExit};
    // The pointer aims into c and is valid only while that section lives.
    return flags[item];
}

} // namespace

// QTest runs each private slot as one test function; each builds its own DocumentFixture, so no
// window, registry entry or setting carries over from one test to the next.
class TestDocumentWindow : public QObject
{
    Q_OBJECT

private slots:
    void newDocumentsOfEachKind();
    void captionFollowsTheTitle();
    void pendingReservationRelabelsTheFrame();
    void closeQuestionAnswers();
    void closeQuestionOfAPendingReservation();
    void closeYesOnUntitledCancelledKeepsTheWindow();
    void closeRemovesTheRegistryEntry();
    void popUpSeparatorsNeverFirstLastOrDoubled();
    // By the QTest naming rule this slot supplies the rows that popUpItemsFromSettings runs once
    // each, fetched by column name.
    void popUpItemsFromSettings_data();
    void popUpItemsFromSettings();
    void popUpCaptions();
    void templateSwitchesByFunctionKeys();
    void templateSwitchToPlainLeavesTheCaretAfterTheFirstLine();
    void templateSwitchKeepsModifiedState();
    void typingLimitsCountBytes();
    void inputMethodOffInNumberFields();
    void inputTidying();
    void enterMovesTheFocus();
    void backspaceTakesTheSelectorWithItsCharacter();
    void layoutFollowsTheDocumentFont();
    void tabStopsOnTheCharacterGrid();
    void rulerAndEditRect();
    void rulerFollowsTheDocumentFont();
    void childWindowStandardByCoerce();
    void statusRefreshReadsTheWindow();
};

// Each of the three new-document commands opens a window of its own template. The untitled number
// keeps counting across kinds: 1, 2, 3.
void TestDocumentWindow::newDocumentsOfEachKind()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* forum = f.Active();
    QVERIFY(forum != nullptr);
    QCOMPARE(forum->ShownTemplate(), TemplateKind::Forum);
    // Panel1 carries the forum and web board fields and Panel2 the mail fields; only the one that
    // suits the template is shown.
    QVERIFY(!forum->Panel1()->isHidden());
    QVERIFY(forum->Panel2()->isHidden());
    QVERIFY(!forum->Edit2()->isHidden());
    QCOMPARE(forum->focusWidget(), static_cast<QWidget*>(forum->Edit1()));
    QCOMPARE(forum->windowTitle(), U("無題 1"));
    QVERIFY(!forum->IsModified());

    f.frame->menuFNMClick();
    THakelEClass* mail = f.Active();
    QVERIFY(mail != forum);
    QCOMPARE(mail->ShownTemplate(), TemplateKind::Mail);
    QVERIFY(mail->Panel1()->isHidden());
    QVERIFY(!mail->Panel2()->isHidden());
    QCOMPARE(mail->focusWidget(), static_cast<QWidget*>(mail->Edit3()));
    QCOMPARE(mail->windowTitle(), U("無題 2"));

    f.frame->menuFNHClick();
    THakelEClass* board = f.Active();
    QCOMPARE(board->ShownTemplate(), TemplateKind::WebBoard);
    // The web board has no comment-to field: Edit2 is both hidden and disabled, so neither focus
    // nor Enter can land on it.
    QVERIFY(board->Edit2()->isHidden());
    QVERIFY(!board->Edit2()->isEnabled());
    QCOMPARE(board->focusWidget(), static_cast<QWidget*>(board->Edit1()));
    QCOMPARE(board->windowTitle(), U("無題 3"));
    QCOMPARE(f.Windows().size(), std::size_t(3));
    // The frame's document commands are on for a document.
    for (int n = 4; n <= 9; ++n)
        QVERIFY(f.frame->SpeedButton(n)->isEnabled());
    // With a document open, the template submenu is enabled along with speed buttons 4 to 9.
    QVERIFY(f.frame->Menus().menuVM->menuAction()->isEnabled());
    f.CloseAll();
}

// The caption is copied from Edit1 on every change, and an emptied title falls back to the
// window's own untitled number, still 1.
void TestDocumentWindow::captionFollowsTheTitle()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    Type(w->Edit1(), U("件名"));
    QCOMPARE(w->windowTitle(), U("件名"));
    QVERIFY(w->IsModified());
    w->Edit1()->selectAll();
    QTest::keyClick(w->Edit1(), Qt::Key_Delete);
    QCOMPARE(w->windowTitle(), U("無題 1"));
    f.CloseAll();
}

void TestDocumentWindow::pendingReservationRelabelsTheFrame()
{
    DocumentFixture f;
    const MainMenuItems& m = f.frame->Menus();
    // A file opened without the third argument comes up as an ordinary document, giving the
    // reference captions for save and close.
    THakelEClass* old = f.Open(U("old.txt"), "plain\r\n");
    QVERIFY(old != nullptr);
    QVERIFY(!old->PendingReservation());
    QCOMPARE(m.menuFS->text(), U("上書き保存(&S)"));
    QCOMPARE(m.menuFZ->text(), U("閉じる(&Z)"));

    // Opened with the third argument true, the same kind of file comes up as a pending reservation
    // and relabels the frame's save and close commands.
    THakelEClass* fresh = f.Open(U("99123101.stx"), S("SUB:件名\r\n本文\r\n"), true);
    QVERIFY(fresh != nullptr);
    QVERIFY(fresh->PendingReservation());
    QCOMPARE(m.menuFS->text(), U("予約(&S)"));
    QCOMPARE(m.menuFZ->text(), U("予約ｷｬﾝｾﾙ(&Z)"));
    // The reservation buttons (4 and 6) and the plain save and close buttons (5 and 7) share their
    // places; the hidden pair is moved to kToolButtonHiddenTop, so the test reads the y position
    // instead of visibility.
    QCOMPARE(f.frame->SpeedButton(4)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(6)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(5)->y(), kToolButtonHiddenTop);
    QCOMPARE(f.frame->SpeedButton(7)->y(), kToolButtonHiddenTop);
    // These settings are changed on the running frame; the popup reads them at the next right
    // click, so they need no new window.
    f.frame->settings().Command.PopUpSave = true;
    f.frame->settings().Command.PopUpClose = true;
    QVERIFY(ShownPopUp(fresh).contains(U("予約")));
    QVERIFY(ShownPopUp(fresh).contains(U("予約ｷｬﾝｾﾙ")));

    // Activating the other window brings its own faces back.
    f.frame->ClientArea()->setActiveSubWindow(old);
    // The faces belong to the active window: switching to the old document alone brings back the
    // plain captions and button positions.
    QCOMPARE(m.menuFS->text(), U("上書き保存(&S)"));
    QCOMPARE(f.frame->SpeedButton(5)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(4)->y(), kToolButtonHiddenTop);
    f.frame->ClientArea()->setActiveSubWindow(fresh);
    QCOMPARE(m.menuFZ->text(), U("予約ｷｬﾝｾﾙ(&Z)"));

    // Saving reserves it: the plain faces come back.
    fresh->menuFSClick();
    QVERIFY(!fresh->PendingReservation());
    QCOMPARE(m.menuFS->text(), U("上書き保存(&S)"));
    QCOMPARE(m.menuFZ->text(), U("閉じる(&Z)"));
    QCOMPARE(f.frame->SpeedButton(5)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(7)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(4)->y(), kToolButtonHiddenTop);
    QCOMPARE(f.frame->SpeedButton(6)->y(), kToolButtonHiddenTop);
    const QStringList popup = ShownPopUp(fresh);
    QVERIFY(popup.contains(U("上書き保存")));
    QVERIFY(popup.contains(U("閉じる")));
    QVERIFY(!popup.contains(U("予約")));
    // Panel4 shows the native form of the file's path.
    QCOMPARE(f.frame->StatusBar().Panel4->text(),
             QString::fromStdString(f.Native(f.Upload(U("99123101.stx")))));
    f.CloseAll();
}

// Covers the three ways a close can go: no question for an unmodified document, Cancel, No, and
// Yes.
void TestDocumentWindow::closeQuestionAnswers()
{
    DocumentFixture f;
    const std::string original = "abc\r\n";
    THakelEClass* w = f.Open(U("memo.txt"), original);
    QVERIFY(w != nullptr);
    const QString path = f.Upload(U("memo.txt"));

    // Not modified: no question.
    w->close();
    // The close of an unmodified window asks nothing. The window leaves the fixture's list only
    // once the event loop has run, hence the processEvents before the count.
    QCOMPARE(f.prompts.asked.size(), std::size_t(0));
    QApplication::processEvents();
    QCOMPARE(f.Windows().size(), std::size_t(0));

    // Cancel keeps the window and its change.
    w = f.Open(U("memo.txt"), original);
    QTest::keyClicks(w->Memo1(), QStringLiteral("X"));
    f.prompts.answers = {MessageAnswer::Cancel};
    QVERIFY(!w->close());
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    const AskedPrompt& asked = f.prompts.asked[0];
    QCOMPARE(asked.caption, U("Rabesko - 閉じる"));
    QCOMPARE(asked.text, U("「Memo.txt」 は更新されています。保存しますか？"));
    QCOMPARE(asked.icon, MessageIcon::Warning);
    QCOMPARE(asked.buttons, MessageButtons::YesNoCancel);
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QVERIFY(w->IsModified());

    // No closes without saving.
    f.prompts.answers = {MessageAnswer::No};
    QVERIFY(w->close());
    QApplication::processEvents();
    QCOMPARE(f.Windows().size(), std::size_t(0));
    // No closes the window and leaves the file with the bytes it had.
    QCOMPARE(ReadBytes(path), original);

    // Yes saves, then closes.
    w = f.Open(U("memo.txt"), original);
    // The caret is moved to the end, so the Y lands after the existing line break.
    w->Memo1()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Memo1(), QStringLiteral("Y"));
    f.prompts.answers = {MessageAnswer::Yes};
    QVERIFY(w->close());
    QApplication::processEvents();
    QCOMPARE(f.Windows().size(), std::size_t(0));
    // Yes writes the body as typed: no line break is appended after the final Y.
    QCOMPARE(ReadBytes(path), std::string("abc\r\nY"));
}

void TestDocumentWindow::closeQuestionOfAPendingReservation()
{
    DocumentFixture f;
    // A pending reservation asks a different question, with a line break and a note that saving
    // makes the reservation.
    THakelEClass* w = f.Open(U("99123101.stx"), S("RE:12\r\n本文\r\n"), true);
    QVERIFY(w != nullptr && w->PendingReservation());
    QTest::keyClicks(w->Memo1(), QStringLiteral("Z"));
    f.prompts.answers = {MessageAnswer::Cancel};
    QVERIFY(!w->close());
    QCOMPARE(
        f.prompts.asked.back().text,
        U("「99123101.stx」 は更新されています。\n保存しますか？　（保存すると予約されます。）"));
    f.CloseAll();
}

void TestDocumentWindow::closeYesOnUntitledCancelledKeepsTheWindow()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    QTest::keyClicks(w->Edit1(), QStringLiteral("T"));
    // Yes on an untitled document needs a file name, so the Save As dialog is asked.
    f.prompts.answers = {MessageAnswer::Yes};
    // The Save As dialog is cancelled (no answer).
    QVERIFY(!w->close());
    // With no answer queued the dialog counts as cancelled; the close is then refused and the
    // window stays modified.
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(1));
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QVERIFY(w->IsModified());
    f.CloseAll();
}

void TestDocumentWindow::closeRemovesTheRegistryEntry()
{
    DocumentFixture f;
    // Opening a file registers its native path with the frame.
    THakelEClass* w = f.Open(U("a.txt"), "a");
    const std::string path = f.Native(f.Upload(U("a.txt")));
    QVERIFY(f.frame->Registry().Contains(path));
    // Panel5 is given a value first, so finding it empty afterwards shows that the close cleared
    // it.
    f.frame->StatusBar().Panel5->setText(QStringLiteral("1:1"));
    w->close();
    // The registry entry goes at the close itself, before any event is processed; that is what
    // lets the same file be opened again at once.
    QVERIFY(!f.frame->Registry().Contains(path));
    QVERIFY(f.frame->StatusBar().Panel4->text().isEmpty());
    QVERIFY(f.frame->StatusBar().Panel5->text().isEmpty());
    // The file can be opened again.
    QVERIFY(f.Open(U("a.txt"), "a") != nullptr);
    f.CloseAll();
}

// Runs over all 2^19 (524288) flag combinations against LayOutPopUp alone, without any window.
void TestDocumentWindow::popUpSeparatorsNeverFirstLastOrDoubled()
{
    // Every combination of the nineteen settings.
    for (unsigned bits = 0; bits < (1u << kPopUpItemCount); ++bits) {
        // A fresh section for each combination; every one of the nineteen flags is then set from
        // bits, so no default value matters.
        Settings::CommandSection c;
        for (std::size_t i = 0; i < kPopUpItemCount; ++i)
            *PopUpFlag(c, i) = (bits >> i) & 1u;
        const PopUpLayout layout = LayOutPopUp(c);
        std::string shown; // 'i' for an item, '-' for a separator, in menu order
        // Groups are numbered from 1 and a separator can stand only before groups 2 and up; the
        // separator before group g sits at index g - 2. For example, Cut, in group 2, is preceded
        // by separators[0].
        int group = 1;
        for (std::size_t i = 0; i < kPopUpItemCount; ++i) {
            const int g = PopUpGroup(static_cast<PopUpItem>(i));
            // A separator is written each time the group changes, even when the group that ends
            // showed no items, so a badly laid-out combination would show up as a separator at an
            // edge or as a doubled one.
            if (g != group) {
                group = g;
                if (layout.separators[static_cast<std::size_t>(g - 2)])
                    shown += '-';
            }
            // Every item is shown exactly when its flag is on.
            QCOMPARE(layout.items[i], ((bits >> i) & 1u) != 0);
            if (layout.items[i])
                shown += 'i';
        }
        // With every flag off nothing is shown, and there is no first or last character to test.
        if (!shown.empty()) {
            QVERIFY2(shown.front() != '-' && shown.back() != '-', shown.c_str());
        }
        QVERIFY2(shown.find("--") == std::string::npos, shown.c_str());
        // Items of different groups are always set apart.
        std::size_t items = 0;
        for (char ch : shown)
            items += ch == 'i';
        // One 'i' for each flag that is on, so the count must equal the number of set bits in
        // bits.
        QCOMPARE(items, std::bitset<32>(bits).count());
    }
}

void TestDocumentWindow::popUpItemsFromSettings_data()
{
    QTest::addColumn<QStringList>("on"); // settings switched on, all others off
    QTest::addColumn<QStringList>("shown");
    // With every setting off the popup shows nothing at all, not even a separator.
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("undo and select all")
        << QStringList{"PopUpUndo", "PopUpAll"} << QStringList{U("元に戻す"), "-", U("全てを選択")};
    QTest::newRow("groups 2 and 6 only")
        << QStringList{"PopUpCut", "PopUpCopy", "PopUpSave", "PopUpSaveAs"}
        << QStringList{U("切り取り"), U("コピー"), "-", U("上書き保存"), U("名前を付けて保存")};
    QTest::newRow("exit alone") << QStringList{"PopUpExit"} << QStringList{U("終了")};
    // Right is in the layout group and New and Reserved are in the open group; the select-all
    // group between them is empty, yet only one separator is expected.
    QTest::newRow("new, reservations and right")
        << QStringList{"PopUpRight", "PopUpNew", "PopUpReserved"}
        << QStringList{U("右寄せ"), "-", U("新規作成"), U("予約を開く")};
}

void TestDocumentWindow::popUpItemsFromSettings()
{
    QFETCH(QStringList, on);
    QFETCH(QStringList, shown);
    Settings settings = DocumentFixture::Quiet();
    // All nineteen flags are switched off first, so only the names in the row are on.
    SetAllPopUp(settings.Command, false);
    Settings::CommandSection& c = settings.Command;
    // The table covers just the ten setting names the data rows use.
    const std::pair<const char*, bool*> names[] = {
        {"PopUpUndo", &c.PopUpUndo}, {"PopUpAll", &c.PopUpAll},
        {"PopUpCut", &c.PopUpCut},   {"PopUpCopy", &c.PopUpCopy},
        {"PopUpSave", &c.PopUpSave}, {"PopUpSaveAs", &c.PopUpSaveAs},
        {"PopUpExit", &c.PopUpExit}, {"PopUpRight", &c.PopUpRight},
        {"PopUpNew", &c.PopUpNew},   {"PopUpReserved", &c.PopUpReserved}};
    for (const QString& name : on) {
        bool found = false;
        for (const auto& [key, flag] : names)
            if (name == QLatin1String(key)) {
                *flag = true;
                found = true;
            }
        // A name in the row that matches no table entry fails here, so a misspelt row cannot pass
        // by showing fewer items.
        QVERIFY(found);
    }
    // The fixture is built from the prepared settings, so the frame starts with them.
    DocumentFixture f(settings);
    f.frame->menuFNRClick();
    QCOMPARE(ShownPopUp(f.Active()), shown);
    f.CloseAll();
}

void TestDocumentWindow::popUpCaptions()
{
    Settings settings = DocumentFixture::Quiet();
    SetAllPopUp(settings.Command, true);
    // With the indent dialog off and Indent 4, the indent item's caption carries the width:
    // [4ﾊﾞｲﾄ].
    settings.Environment.IndentDialog = false;
    settings.Environment.Indent = 4;
    DocumentFixture f(settings);
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    QCOMPARE(ShownPopUp(w), (QStringList{U("元に戻す"),
                                         "-",
                                         U("切り取り"),
                                         U("コピー"),
                                         U("貼り付け"),
                                         U("引用符付き貼り付け"),
                                         "-",
                                         U("整形"),
                                         U("左揃え"),
                                         U("中央揃え"),
                                         U("右寄せ"),
                                         U("段下げ [4ﾊﾞｲﾄ]"),
                                         "-",
                                         U("全てを選択"),
                                         "-",
                                         U("新規作成"),
                                         U("予約を開く"),
                                         U("開く"),
                                         "-",
                                         U("上書き保存"),
                                         U("閉じる"),
                                         U("チェック"),
                                         U("名前を付けて保存"),
                                         "-",
                                         U("終了")}));
    // With the dialog on, the caption carries no width.
    f.frame->settings().Environment.IndentDialog = true;
    QVERIFY(ShownPopUp(w).contains(U("段下げ")));
    // The edit items take their buttons' state.
    f.frame->SpeedButton(12)->setEnabled(false);
    f.frame->SpeedButton(14)->setEnabled(true);
    // A fresh right click is needed so that the popup reads the new button states.
    w->RightButtonClick();
    QVERIFY(!w->PopUpAction(PopUpItem::ET)->isEnabled());
    QVERIFY(w->PopUpAction(PopUpItem::EP)->isEnabled());
    QVERIFY(w->PopUpAction(PopUpItem::FX)->isEnabled());
    QCOMPARE(w->PopUpSubItem(0)->text(), U("会議室／ﾊﾟﾃｨｵ"));
    QCOMPARE(w->PopUpSubItem(4)->text(), U("全予約"));
    // The new-forum sub-item runs the frame's command.
    w->PopUpSubItem(0)->trigger();
    QCOMPARE(f.Windows().size(), std::size_t(2));
    f.CloseAll();
}

void TestDocumentWindow::templateSwitchesByFunctionKeys()
{
    DocumentFixture f;
    f.frame->menuFNMClick();
    THakelEClass* w = f.Active();
    // The frame must be active for the function keys to reach the window's shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    QTest::keyClicks(w->Edit3(), QStringLiteral("T"));
    QTest::keyClicks(w->Edit4(), QStringLiteral("ABC12345"));
    QTest::keyClicks(w->Edit5(), QStringLiteral("H"));
    Type(w->Memo1(), U("本文"));

    // F6 switches to the forum template. The mail ID and handle have no field there, so they go to
    // the top of the body as TO: and FROM: lines. The subject moves from Edit3 to Edit1.
    QTest::keyClick(w->Memo1(), Qt::Key_F6);
    QCOMPARE(w->ShownTemplate(), TemplateKind::Forum);
    QCOMPARE(BodyBytes(w), S("TO:ABC12345\r\nFROM:H\r\n本文"));
    QCOMPARE(w->Edit1()->text(), QStringLiteral("T"));
    QVERIFY(w->Edit2()->text().isEmpty());
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Memo1()));
    // After the switch the caret is at the very start of the body.
    QCOMPARE(w->Memo1()->textCursor().position(), 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("T"));

    // F7 switches back to mail, which takes the TO: and FROM: lines back into its fields, leaving
    // the body bare.
    QTest::keyClick(w->Edit1(), Qt::Key_F7);
    QCOMPARE(w->ShownTemplate(), TemplateKind::Mail);
    QCOMPARE(w->Edit4()->text(), QStringLiteral("ABC12345"));
    QCOMPARE(w->Edit5()->text(), QStringLiteral("H"));
    QCOMPARE(BodyBytes(w), S("本文"));
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Memo1()));

    // F8 switches to the web board, which, like the forum, keeps the ID and handle as body lines.
    QTest::keyClick(w->Memo1(), Qt::Key_F8);
    QCOMPARE(w->ShownTemplate(), TemplateKind::WebBoard);
    QCOMPARE(BodyBytes(w), S("TO:ABC12345\r\nFROM:H\r\n本文"));
    QVERIFY(w->Edit2()->isHidden());

    // F9 switches to plain text: every field goes to the body, with SUB: first, followed by TO:
    // and FROM:. The caption reverts to the untitled name, and an untitled document shows an empty
    // Panel4.
    QTest::keyClick(w->Memo1(), Qt::Key_F9);
    QCOMPARE(w->ShownTemplate(), TemplateKind::Plain);
    QCOMPARE(BodyBytes(w), S("SUB:T\r\nTO:ABC12345\r\nFROM:H\r\n本文"));
    QVERIFY(w->Panel1()->isHidden());
    QVERIFY(w->Panel2()->isHidden());
    QCOMPARE(w->windowTitle(), U("無題 1"));
    QCOMPARE(f.frame->StatusBar().Panel4->text(), QString());
    f.CloseAll();
}

void TestDocumentWindow::templateSwitchToPlainLeavesTheCaretAfterTheFirstLine()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    QTest::keyClicks(w->Edit1(), QStringLiteral("T"));
    QTest::keyClicks(w->Edit2(), QStringLiteral("123"));
    QTest::keyClicks(w->Memo1(), QStringLiteral("body"));
    w->menuVMNClick();
    QCOMPARE(BodyBytes(w), std::string("SUB:T\r\nRE:123\r\nbody"));
    // The caret stands after the first header line: "SUB:T\r\n" is 7 bytes, so the selection is
    // (7, 7), before the RE: line.
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(7, 7)));

    // Back to Forum: the lines return to their fields.
    w->menuVMRClick();
    // Switching back to forum moves the SUB: and RE: lines back into Edit1 and Edit2.
    QCOMPARE(w->Edit1()->text(), QStringLiteral("T"));
    QCOMPARE(w->Edit2()->text(), QStringLiteral("123"));
    QCOMPARE(BodyBytes(w), std::string("body"));
    f.CloseAll();
}

void TestDocumentWindow::templateSwitchKeepsModifiedState()
{
    DocumentFixture f;
    // A file with a SUB: line and no RE: line opens as a web board.
    THakelEClass* w = f.Open(U("m.txt"), "SUB:abc\r\nbody\r\n");
    QCOMPARE(w->ShownTemplate(), TemplateKind::WebBoard);
    QVERIFY(!w->IsModified());
    // A switch alone leaves the modified flag as it was; the plain template gives back the file's
    // exact bytes.
    w->menuVMNClick();
    QVERIFY(!w->IsModified());
    QCOMPARE(BodyBytes(w), std::string("SUB:abc\r\nbody\r\n"));
    w->menuVMHClick();
    QVERIFY(!w->IsModified());
    // Once a real edit is made, switching templates keeps the document modified.
    QTest::keyClicks(w->Edit1(), QStringLiteral("d"));
    QVERIFY(w->IsModified());
    w->menuVMMClick();
    QVERIFY(w->IsModified());
    f.CloseAll();
}

void TestDocumentWindow::typingLimitsCountBytes()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();

    // 25 full-width characters typed: 20 of them fill the 40 bytes.
    Type(w->Edit1(), QString(25, QChar(0x3042)));
    QCOMPARE(w->Edit1()->text(), QString(20, QChar(0x3042)));
    QCOMPARE(InputBytes(w->Edit1()).size(), std::size_t(40));

    // 39 bytes leave no room for a full-width character, room for one byte.
    w->Edit1()->clear();
    QTest::keyClicks(w->Edit1(), QString(39, u'a'));
    Type(w->Edit1(), QString(QChar(0x3042)));
    // A full-width character needs 2 bytes and only 1 is free, so it is refused; after that, "bc"
    // keeps only the b.
    QCOMPARE(InputBytes(w->Edit1()).size(), std::size_t(39));
    QTest::keyClicks(w->Edit1(), QStringLiteral("bc"));
    QCOMPARE(w->Edit1()->text(), QString(39, u'a') + u'b');

    // Typing over a selection counts what remains.
    w->Edit1()->setSelection(0, 2);
    Type(w->Edit1(), QString(QChar(0x3042)));
    QCOMPARE(InputBytes(w->Edit1()).size(), std::size_t(40));

    // An input method's text goes in as far as it fits.
    w->Edit2()->setFocus();
    // A committed input method string is cut to what fits: Edit2 takes 5 bytes, so "1234567"
    // becomes "12345".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1234567"));
    QApplication::sendEvent(w->Edit2(), &commit);
    QCOMPARE(w->Edit2()->text(), QStringLiteral("12345"));

    f.frame->menuFNMClick();
    THakelEClass* mail = f.Active();
    QTest::keyClicks(mail->Edit5(), QString(20, u'h'));
    // Edit5 stops at 16 bytes, while Edit4 takes all 60 characters typed.
    QCOMPARE(mail->Edit5()->text(), QString(16, u'h'));
    QTest::keyClicks(mail->Edit4(), QString(60, u'7'));
    QCOMPARE(mail->Edit4()->text(), QString(60, u'7'));
    // A value taken from the body is kept whole, whatever its length.
    f.CloseAll();
    // The limits apply to typing only: a SUB: value read from the file fills Edit1 beyond 40
    // bytes.
    THakelEClass* loaded = f.Open(U("long.txt"), "SUB:" + std::string(60, 't') + "\r\nx\r\n");
    QCOMPARE(loaded->Edit1()->text(), QString(60, u't'));
    f.CloseAll();
}

void TestDocumentWindow::inputMethodOffInNumberFields()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    // The input method is off in Edit2 and Edit4, the fields given numbers and IDs, and on in
    // every other input and in the body.
    QCOMPARE(w->Edit2()->inputMethodQuery(Qt::ImEnabled).toBool(), false);
    QCOMPARE(w->Edit4()->inputMethodQuery(Qt::ImEnabled).toBool(), false);
    QCOMPARE(w->Edit1()->inputMethodQuery(Qt::ImEnabled).toBool(), true);
    QCOMPARE(w->Edit3()->inputMethodQuery(Qt::ImEnabled).toBool(), true);
    QCOMPARE(w->Edit5()->inputMethodQuery(Qt::ImEnabled).toBool(), true);
    QCOMPARE(w->Memo1()->inputMethodQuery(Qt::ImEnabled).toBool(), true);
    f.CloseAll();
}

void TestDocumentWindow::inputTidying()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    // Typed key by key, the value is tidied when the input is left: "none"
    // stays as typed, a "non" leaving the input is "NON".
    w->Edit2()->setFocus();
    QTest::keyClicks(w->Edit2(), QStringLiteral("Non"));
    QCOMPARE(w->Edit2()->text(), QStringLiteral("Non"));
    QTest::keyClicks(w->Edit2(), QStringLiteral("e"));
    w->Memo1()->setFocus();
    QCOMPARE(w->Edit2()->text(), QStringLiteral("None"));
    w->Edit2()->setFocus();
    QTest::keyClick(w->Edit2(), Qt::Key_Backspace);
    // Return tidies the value and moves the focus to the body in the same step.
    QTest::keyClick(w->Edit2(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Memo1()));
    QCOMPARE(w->Edit2()->text(), QStringLiteral("NON"));
    // The caption follows the title at once.
    w->Edit1()->setFocus();
    QTest::keyClicks(w->Edit1(), QStringLiteral("ab"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ab"));

    f.frame->menuFNMClick();
    THakelEClass* mail = f.Active();
    const struct
    {
        const char* typed;
        const char* shown;
    } typed[] = {
        {"inet:abc@Example.jp", "INET:abc@Example.jp"},
        {"pcv>x", "PCV>x"},
        {"ntt>Yz", "NTT>Yz"},
        {"abc12345", "ABC12345"},
        {"abc1234", "abc1234"},
        // Only a member ID's length is upper-cased whole, whatever was
        // typed on the way.
        {"abcdefghi", "abcdefghi"},
    };
    for (const auto& c : typed) {
        mail->Edit4()->setFocus();
        mail->Edit4()->clear();
        QTest::keyClicks(mail->Edit4(), QString::fromLatin1(c.typed));
        // While the ID is being typed it shows exactly what was typed; tidying waits until the
        // focus moves to Edit5.
        QCOMPARE(mail->Edit4()->text(), QString::fromLatin1(c.typed));
        mail->Edit5()->setFocus();
        QCOMPARE(mail->Edit4()->text(), QString::fromLatin1(c.shown));
    }
    // Opening the popup menu is no leaving: typing goes on.
    mail->Edit4()->setFocus();
    mail->Edit4()->clear();
    QTest::keyClicks(mail->Edit4(), QStringLiteral("abc12345"));
    // A focus-out with the popup reason does not count as leaving, so the ID stays as typed.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(mail->Edit4(), &popup);
    QCOMPARE(mail->Edit4()->text(), QStringLiteral("abc12345"));
    // A save reads the finished value, even with the focus still in it.
    mail->Edit3()->setFocus();
    QTest::keyClicks(mail->Edit3(), QStringLiteral("T"));
    mail->Edit4()->setFocus();
    // The caret is placed inside the value, so the test can check that tidying keeps its position.
    mail->Edit4()->setCursorPosition(3);
    // The mail document is untitled, so the save asks for a file name; the queued answer supplies
    // it.
    f.saveDialog.answers = {f.Upload(U("tidy.txt"))};
    mail->menuFSClick();
    QCOMPARE(mail->Edit4()->text(), QStringLiteral("ABC12345"));
    QCOMPARE(mail->Edit4()->cursorPosition(), 3);
    QVERIFY(ReadBytes(f.Upload(U("tidy.txt"))).find("ABC12345") != std::string::npos);
    // So does a template switch.
    mail->Edit4()->setFocus();
    // The value is set directly rather than typed, yet the template switch still tidies it before
    // it moves into the body.
    mail->Edit4()->setText(QStringLiteral("cis>a"));
    mail->menuVMNClick();
    QVERIFY(BodyBytes(mail).find("CIS>a") != std::string::npos);
    // Loaded values are finished values, and stay unmodified.
    f.CloseAll();
    THakelEClass* loaded = f.Open(U("re.txt"), "RE:non\r\nx\r\n");
    // A RE: value read from a file shows up already tidied, and the document is not modified.
    QCOMPARE(loaded->Edit2()->text(), QStringLiteral("NON"));
    QVERIFY(!loaded->IsModified());
    // ReadControls is false here, and commentTo already holds the tidied value.
    QVERIFY(!loaded->ReadControls());
    QCOMPARE(loaded->Document().commentTo, std::string("NON"));
    f.CloseAll();
}

void TestDocumentWindow::enterMovesTheFocus()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* forum = f.Active();
    // In the forum template Return moves from Edit1 to Edit2 and then on to the body, adding no
    // text to the fields.
    QTest::keyClick(forum->Edit1(), Qt::Key_Return);
    QCOMPARE(forum->focusWidget(), static_cast<QWidget*>(forum->Edit2()));
    QTest::keyClick(forum->Edit2(), Qt::Key_Return);
    QCOMPARE(forum->focusWidget(), static_cast<QWidget*>(forum->Memo1()));
    QVERIFY(forum->Edit1()->text().isEmpty());

    f.frame->menuFNHClick();
    THakelEClass* board = f.Active();
    // On the web board Edit2 is hidden, so Return in Edit1 goes straight to the body.
    QTest::keyClick(board->Edit1(), Qt::Key_Return);
    QCOMPARE(board->focusWidget(), static_cast<QWidget*>(board->Memo1()));

    f.frame->menuFNMClick();
    THakelEClass* mail = f.Active();
    // Keypad Enter acts like Return: the mail fields run from Edit3 to Edit4, Edit5 and then the
    // body.
    QTest::keyClick(mail->Edit3(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(mail->focusWidget(), static_cast<QWidget*>(mail->Edit4()));
    QTest::keyClick(mail->Edit4(), Qt::Key_Return);
    QCOMPARE(mail->focusWidget(), static_cast<QWidget*>(mail->Edit5()));
    QTest::keyClick(mail->Edit5(), Qt::Key_Return);
    QCOMPARE(mail->focusWidget(), static_cast<QWidget*>(mail->Memo1()));
    // Enter in the body is a line break.
    QTest::keyClick(mail->Memo1(), Qt::Key_Return);
    // In the body Enter inserts the CRLF pair.
    QCOMPARE(BodyBytes(mail), std::string("\r\n"));
    f.CloseAll();
}

void TestDocumentWindow::backspaceTakesTheSelectorWithItsCharacter()
{
    DocumentFixture f;
    // 0x87 0x90 is a second code of the character 0x81 0xE0: it shows as the
    // character and a selector.
    THakelEClass* w = f.Open(U("sel.txt"), "SUB:a\x87\x90\r\nx\x87\x90y\r\n");
    QVERIFY(w != nullptr);
    QCOMPARE(w->Memo1()->Text().size(), 5); // x, character, selector, y, break
    // Body offsets are in bytes: x is 1 byte and the pair is 2, so offset 3 stands after the pair.
    SelectBody(w, 3, 3);                    // after the pair
    w->Memo1()->setFocus();
    QTest::keyClick(w->Memo1(), Qt::Key_Backspace);
    // One Backspace removes both the character and its selector, leaving "xy\r\n".
    QCOMPARE(BodyBytes(w), std::string("xy\r\n"));
    QVERIFY(w->IsModified());

    // The same in a header input.
    w->Edit1()->setFocus();
    w->Edit1()->end(false);
    // In Edit1, a Backspace at the end takes the pair and leaves "a".
    QTest::keyClick(w->Edit1(), Qt::Key_Backspace);
    QCOMPARE(InputBytes(w->Edit1()), std::string("a"));

    // A plain character goes alone.
    w->Memo1()->setFocus();
    // The body is now "xy\r\n"; offset 2 stands after y, and Backspace removes only the y.
    SelectBody(w, 2, 2);
    QTest::keyClick(w->Memo1(), Qt::Key_Backspace);
    QCOMPARE(BodyBytes(w), std::string("x\r\n"));
    f.CloseAll();
}

namespace {

// A DocumentFont chosen through the frame's Font command: the dialog's
// initial font changed by `change`.
void ChooseFont(DocumentFixture& f, const std::function<void(QFont&)>& change)
{
    FrameDialogs dialogs;
    dialogs.chooseFont = [change](QWidget*, const QFont& initial) -> std::optional<QFont> {
        QFont chosen = initial;
        change(chosen);
        return chosen;
    };
    f.frame->SetDialogsForTesting(dialogs);
    f.frame->menuONClick();
}

void ChooseLargerFont(DocumentFixture& f)
{
    // The chosen font is set to 24 points, a size the tests rely on being larger than the
    // fixture's.
    ChooseFont(f, [](QFont& font) { font.setPointSize(24); });
}

// The left edge, in pixels, of the character at `column` (UTF-16) of body line
// `line`.
int CharacterLeft(THakelEClass* w, int line, int column)
{
    QTextCursor cursor(w->Memo1()->document()->findBlockByNumber(line));
    // The column counts UTF-16 units from the start of the block, and the x of the cursor
    // rectangle at that point is the character's left edge.
    cursor.setPosition(cursor.position() + column);
    return w->Memo1()->cursorRect(cursor).x();
}

} // namespace

void TestDocumentWindow::tabStopsOnTheCharacterGrid()
{
    DocumentFixture f;
    // Each TAB line against the same column written with spaces.
    THakelEClass* w = f.Open(U("tabs.txt"), "\tb\r\n"
                                            "        b\r\n"
                                            "abc\tb\r\n"
                                            "12345678\tb\r\n"
                                            "                b\r\n"
                                            "\x82\xa0\tb\r\n");
    // The tab stops sit every 8 columns. A tab at column 0 or 3 moves b to column 8; a tab at
    // column 8 moves it to 16. The full-width character counts as two columns, so its tab moves b
    // to 8.
    auto expectGrid = [w] {
        QCOMPARE(CharacterLeft(w, 0, 1), CharacterLeft(w, 1, 8));
        QCOMPARE(CharacterLeft(w, 2, 4), CharacterLeft(w, 1, 8));
        QCOMPARE(CharacterLeft(w, 3, 9), CharacterLeft(w, 4, 16));
        QCOMPARE(CharacterLeft(w, 5, 2), CharacterLeft(w, 1, 8)); // after a full-width あ
        QVERIFY(CharacterLeft(w, 1, 8) > CharacterLeft(w, 1, 0));
    };
    expectGrid();
    // A failed grid ends the test here, before a font change adds failures that follow from this
    // one.
    if (QTest::currentTestFailed())
        return;

    // Kept when the font changes.
    const int before = CharacterLeft(w, 0, 1);
    ChooseLargerFont(f);
    QVERIFY(CharacterLeft(w, 0, 1) > before);
    expectGrid();
    f.CloseAll();
}

void TestDocumentWindow::layoutFollowsTheDocumentFont()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    const QSize small = CharacterCell(f.frame->DocumentFont());
    // Edit1 is 41 character cells wide and Edit2 is 6.
    QCOMPARE(w->Edit1()->width(), 41 * small.width());
    QCOMPARE(w->Edit2()->width(), 6 * small.width());

    // The font changes while another window is active: this one takes it
    // when it is activated again.
    f.frame->menuFNRClick();
    THakelEClass* other = f.Active();
    QVERIFY(other != w);
    ChooseLargerFont(f);
    const QSize big = CharacterCell(f.frame->DocumentFont());
    QVERIFY(big.width() > small.width());
    QCOMPARE(other->Edit1()->width(), 41 * big.width());
    f.frame->ClientArea()->setActiveSubWindow(w);
    // Activation may be delivered through the event loop, so the test waits until w is active
    // before measuring it.
    QTRY_COMPARE(f.Active(), w);
    QCOMPARE(w->Edit1()->width(), 41 * big.width());
    QCOMPARE(w->Edit2()->width(), 6 * big.width());
    // Each input stands 2 pixels to the right of its label. Edit2 is 2 pixels below Edit1, its
    // label is 3 pixels lower than Edit2, and Panel1 ends 2 pixels below Edit2.
    QCOMPARE(w->Edit1()->x(), w->Label(1)->x() + w->Label(1)->width() + 2);
    QCOMPARE(w->Edit2()->x(), w->Label(2)->x() + w->Label(2)->width() + 2);
    QCOMPARE(w->Edit2()->y(), w->Edit1()->y() + w->Edit1()->height() + 2);
    QCOMPARE(w->Label(2)->y(), w->Edit2()->y() + 3);
    QCOMPARE(w->Panel1()->height(), w->Edit2()->y() + w->Edit2()->height() + 2);
    // The ruler panel is one cell of the new font high, plus one pixel.
    QCOMPARE(w->Panel3()->height(), big.height() + 1);
    QCOMPARE(w->Memo1()->font().pixelSize(), f.frame->DocumentFont().pixelSize());

    // The switch to mail lays out the mail fields for the new font: Edit3 is 41 cells and Edit5 is
    // 17.
    w->menuVMMClick();
    QCOMPARE(w->Edit3()->width(), 41 * big.width());
    QCOMPARE(w->Edit5()->width(), 17 * big.width());
    // Edit4 starts after the wider of labels 4 and 5, plus 2, and its width is the panel's width
    // less label 4 and 20 pixels.
    const int l = std::max(w->Label(4)->width(), w->Label(5)->width());
    QCOMPARE(w->Edit4()->x(), w->Label(4)->x() + l + 2);
    QCOMPARE(w->Edit4()->width(), w->Panel2()->width() - w->Label(4)->width() - 20);
    QCOMPARE(w->Panel2()->height(), w->Edit5()->y() + w->Edit5()->height() + 2);
    // The body fills what the panels leave.
    QCOMPARE(w->Memo1()->y(), w->Panel2()->height() + w->Panel3()->height());
    f.CloseAll();
}

void TestDocumentWindow::rulerAndEditRect()
{
    DocumentFixture f;
    f.frame->menuFNHClick();
    THakelEClass* w = f.Active();
    // A new web board window shows the ruler; its label spells 80 columns and starts 6 pixels from
    // the left.
    QVERIFY(w->RulerShown());
    QCOMPARE(w->Label(6)->text(), U(" ･ ･ ･ ･ 1 ･ ･ ･ ･ 2 ･ ･ ･ ･ 3 ･ ･ ･ ･ 4 ･ ･ ･ ･ 5 ･ ･ ･ ･ "
                                    "6 ･ ･ ･ ･ 7 ･ ･ ･ ･ 8"));
    QCOMPARE(w->Label(6)->x(), 6);
    const int withRuler = w->Memo1()->height();
    // Hiding the ruler gives the body the ruler panel's height.
    f.frame->menuVRClick();
    QVERIFY(!w->RulerShown());
    QCOMPARE(w->Memo1()->height(), withRuler + w->Panel3()->height());
    f.frame->menuVRClick();
    QVERIFY(w->RulerShown());

    // The edit rectangle is the body's contents less 3 pixels on each side and 2 at the top and
    // bottom, and at the right also less the vertical scroll bar.
    const QRect rect = w->EditRect();
    const QRect client = w->Memo1()->contentsRect();
    QCOMPARE(rect.left(), client.left() + 3);
    QCOMPARE(rect.top(), client.top() + 2);
    QCOMPARE(rect.right(), client.right() - 3 - w->Memo1()->verticalScrollBar()->width());
    QCOMPARE(rect.bottom(), client.bottom() - 2);
    f.CloseAll();
}

// The ruler is drawn in the DocumentFont: after each font change, in turn, its
// label has that font and is as wide as the ruler's 80 columns in it, and the
// ruler panel is one line of it high.
void TestDocumentWindow::rulerFollowsTheDocumentFont()
{
    struct FontCase
    {
        const char* name;
        std::function<void(QFont&)> change;
    };
    // A family may be missing on the test machine, so the checks below compare the fonts as
    // resolved through QFontInfo; a substituted family still passes when the label and the
    // document resolve to the same one.
    const FontCase cases[] = {
        {"larger", [](QFont& font) { font.setPointSize(24); }},
        {"smaller, another family",
         [](QFont& font) {
             font.setFamilies({QStringLiteral("DejaVu Sans Mono")});
             font.setPointSize(9);
         }},
        {"bold", [](QFont& font) { font.setWeight(QFont::Bold); }},
        {"the packaged family",
         [](QFont& font) {
             font.setFamilies({QStringLiteral("BIZ UDGothic")});
             font.setWeight(QFont::Normal);
             font.setPointSize(14);
         }},
    };
    DocumentFixture f;
    f.frame->menuFNHClick();
    THakelEClass* w = f.Active();
    const QString ruler = w->Label(6)->text();
    for (const FontCase& c : cases) {
        ChooseFont(f, c.change);
        const QFont document = f.frame->DocumentFont();
        const QFont shown = w->Label(6)->font();
        QVERIFY2(QFontInfo(shown).family() == QFontInfo(document).family(), c.name);
        QVERIFY2(QFontInfo(shown).pixelSize() == QFontInfo(document).pixelSize(), c.name);
        QVERIFY2(shown.weight() == document.weight(), c.name);

        // The ruler must be at least as wide as its text in the document font and at most one cell
        // wider.
        const int columns = QFontMetrics(document).horizontalAdvance(ruler);
        const QSize cell = CharacterCell(document);
        QVERIFY2(w->Label(6)->width() >= columns, c.name);
        QVERIFY2(w->Label(6)->width() <= columns + cell.width(), c.name);
        QVERIFY2(w->Label(6)->text() == ruler, c.name);
        QVERIFY2(w->Label(6)->x() == 6, c.name);
        QVERIFY2(w->Panel3()->height() == cell.height() + 1, c.name);
        // The check's mark stays under column 80, the ruler's last digit.
        const QFrame* mark = w->Checks().RulerMark();
        const int rulerEnd = w->Label(6)->x() + w->Label(6)->width();
        QVERIFY2(mark->x() > w->Label(6)->x(), c.name);
        // The mark's right edge must lie within 1 pixel of the ruler's end.
        QVERIFY2(std::abs(mark->x() + mark->width() - rulerEnd) <= 1, c.name);
    }
    f.CloseAll();
}

void TestDocumentWindow::childWindowStandardByCoerce()
{
    const QSize user(300, 200);
    // Coerce 0 leaves new windows with their own size and ruler. With 1 a new window takes the
    // standard size and ruler. With 2 the standard is also restored each time the window is
    // activated.
    for (int coerce : {0, 1, 2}) {
        Settings settings = DocumentFixture::Quiet();
        settings.ChildWindow.Coerce = static_cast<std::uint8_t>(coerce);
        settings.ChildWindow.Width = 500;
        // The field name Hieght is used as the settings structure spells it.
        settings.ChildWindow.Hieght = 250;
        settings.ChildWindow.Ruler = false;
        DocumentFixture f(settings);
        f.frame->menuFNRClick();
        THakelEClass* first = f.Active();
        // A new window takes the standard with 1 and 2.
        QCOMPARE(first->RulerShown(), coerce == 0);
        if (coerce != 0)
            QCOMPARE(first->size(), QSize(500, 250));
        // TakeNewWindowMarker returns false here, once the new window has been shown.
        QVERIFY(!f.frame->TakeNewWindowMarker());
        // The user's own size and ruler are set first, so the reactivation shows whether the
        // standard is restored over them.
        first->resize(user);
        first->ShowRuler(true);
        // A second window takes the activation away, so that activating first again is a real
        // change of window.
        f.frame->menuFNRClick();
        f.frame->ClientArea()->setActiveSubWindow(first);
        // Activated again, only 2 restores it.
        QCOMPARE(first->size(), coerce == 2 ? QSize(500, 250) : user);
        QCOMPARE(first->RulerShown(), coerce != 2);
        f.CloseAll();
    }
    // A maximised standard.
    Settings settings = DocumentFixture::Quiet();
    // With Maximize set, a new window opens maximised.
    settings.ChildWindow.Maximize = true;
    DocumentFixture f(settings);
    f.frame->menuFNMClick();
    QVERIFY(f.Active()->isMaximized());
    f.CloseAll();
}

void TestDocumentWindow::statusRefreshReadsTheWindow()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("status.txt"), S("SUB:題\r\nab\r\n全角cd\r\n"));
    const StatusBarPanels& panels = f.frame->StatusBar();
    w->Memo1()->setFocus();
    SelectBody(w, S("ab\r\n全角").size(), S("ab\r\n全角").size());
    // The status refresh runs only from the idle handler; calling Run directly makes it happen
    // before each check.
    f.frame->Idle()->Run();
    QCOMPARE(panels.Panel5->text(), QStringLiteral("2:5"));
    QCOMPARE(panels.Panel6->text(), U("行数:2"));
    QCOMPARE(panels.Panel9->text(), QString());
    QVERIFY(!f.frame->SpeedButton(11)->isEnabled()); // nothing to undo
    QVERIFY(!f.frame->SpeedButton(12)->isEnabled()); // nothing selected
    QVERIFY(f.frame->SpeedButton(17)->isEnabled());  // the caret's line has text

    // A cut takes a snapshot and modifies the body.
    SelectBody(w, 0, 1);
    f.frame->Idle()->Run();
    QVERIFY(f.frame->SpeedButton(12)->isEnabled());
    QVERIFY(f.frame->Menus().menuET->isEnabled());
    f.frame->Menus().menuET->trigger();
    f.frame->Idle()->Run();
    QVERIFY(f.frame->SpeedButton(11)->isEnabled());
    // After the cut there is something to undo, and Panel9 shows the modified mark.
    QCOMPARE(panels.Panel9->text(), U("更新"));

    // A header input: line 0 and the byte after the caret.
    w->Edit1()->setFocus();
    w->Edit1()->end(false);
    f.frame->Idle()->Run();
    // Edit1 holds one full-width character of 2 bytes, so the caret at its end reads 0:3.
    QCOMPARE(panels.Panel5->text(), QStringLiteral("0:3"));
    QVERIFY(!f.frame->SpeedButton(11)->isEnabled()); // the title equals its backup
    Type(w->Edit1(), QStringLiteral("x"));
    f.frame->Idle()->Run();
    QVERIFY(f.frame->SpeedButton(11)->isEnabled());
    f.CloseAll();
    // After every window is closed, a refresh turns off the document commands and empties Panel4.
    f.frame->Idle()->Run();
    QVERIFY(!f.frame->SpeedButton(4)->isEnabled());
    QVERIFY(panels.Panel4->text().isEmpty());
}

QTEST_MAIN(TestDocumentWindow)
#include "test_document_window.moc"
