#include "ui/common/qt_text.h"
#include "ui/dialog/prompt_window.h"
#include "ui/help/help_window.h"

#include "modal_driver.h"
#include "scripted_prompts.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

using namespace rabesko;
using rabesko::test::WhenModal;
using Panel = THakelXClass::Panel;
using NewKind = THakelXClass::NewKind;
using Scope = THakelXClass::ReservationScope;

// Registering the enums lets them be used as QTest data columns and read back with QFETCH; without
// this, addColumn and QFETCH on Panel and NewKind do not compile.
Q_DECLARE_METATYPE(rabesko::THakelXClass::Panel)
Q_DECLARE_METATYPE(rabesko::THakelXClass::NewKind)

namespace {

// Looks a button up by object name anywhere under the window. A missing name aborts the whole test
// run through qFatal, so later lines never dereference a null button.
QPushButton* Button(QWidget* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button)
        qFatal("no button %s", name);
    return button;
}

// Unlike Button, this returns null when there is no IndentField, for example on panels other than
// Panel4.
DigitsEdit* Field(QWidget* window)
{
    return window->findChild<DigitsEdit*>(QStringLiteral("IndentField"));
}

// A stand-in for the main frame: only its outer bounds matter.
struct Frame
{
    QWidget widget;
    // The default bounds are the ones used by tests that do not check placement.
    explicit Frame(QRect geometry = {100, 50, 800, 600}) { widget.setGeometry(geometry); }
};

} // namespace

// Each private slot is one test function. A slot ending in _data fills the table of rows, and Qt
// runs the slot of the same name once per row.
class TestPromptWindow : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a panel with the object name of the child widget that shows it, the exact
    // height and minimum width it must have, and its window caption.
    void panelsHaveTheirSizeCaptionAndButtons_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Panel1") << Panel::Panel1 << "Panel1" << QSize(137, 90)
                                << UiText("新規作成");
        QTest::newRow("Panel2") << Panel::Panel2 << "Panel2" << QSize(129, 60)
                                << UiText("予約を開く");
        QTest::newRow("Panel3") << Panel::Panel3 << "Panel3" << QSize(425, 161)
                                << UiText("Rabesko - 名前を付けて保存");
        QTest::newRow("Panel4") << Panel::Panel4 << "Panel4" << QSize(245, 79)
                                << UiText("Rabesko - 段下げ");
    }
    void panelsHaveTheirSizeCaptionAndButtons()
    {
        QFETCH(Panel, panel);
        QFETCH(QString, panelName);
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        Frame frame;
        Settings settings;
        // Panel3 and Panel4 read Settings, so every row passes one, even where the panel ignores
        // it.
        THakelXClass window(panel, &frame.widget, &settings);
        // The panel's height; its width or more, where the caption needs it.
        QCOMPARE(window.height(), size.height());
        QVERIFY(window.width() >= size.width());
        // Minimum and maximum both equal to the current size means the user cannot resize the
        // prompt.
        QCOMPARE(window.minimumSize(), window.size());
        QCOMPARE(window.maximumSize(), window.size());
        QCOMPARE(window.windowTitle(), caption);
        // The child named after the panel must fill the whole client area, so exactly the panel's
        // own widgets are visible.
        auto* shown = window.findChild<QWidget*>(panelName);
        QVERIFY(shown);
        QCOMPARE(shown->geometry(), window.rect());

        // The caption shows whole in a bold title font beside the window
        // icon and the minimise, maximise and close buttons, each of those
        // about a title bar high.
        QFont title = QApplication::font();
        title.setBold(true);
        const QFontMetrics metrics(title);
        // The frame must fit the caption's advance plus four slots, each one font height plus 8
        // pixels. For example, a 16-pixel bold font needs the caption width plus 96.
        QVERIFY(window.frameGeometry().width() >=
                metrics.horizontalAdvance(caption) + 4 * (metrics.height() + 8));
    }

    // The choice buttons are stacked 30 high across the whole window.
    void choiceButtonsTakeThePanelsWidth()
    {
        Frame frame;
        // Panel1 is built without Settings, so the kind panel does not depend on them.
        THakelXClass kinds(Panel::Panel1, &frame.widget);
        const int w = kinds.width();
        // The three kind buttons sit at y 0, 30 and 60, which together make up Panel1's 90-pixel
        // height.
        QCOMPARE(Button(&kinds, "ForumButton")->geometry(), QRect(0, 0, w, 30));
        QCOMPARE(Button(&kinds, "MailButton")->geometry(), QRect(0, 30, w, 30));
        QCOMPARE(Button(&kinds, "WebBoardButton")->geometry(), QRect(0, 60, w, 30));
        QCOMPARE(Button(&kinds, "ForumButton")->text(), UiText("会議室／ﾊﾟﾃｨｵ(&R)"));
        QCOMPARE(Button(&kinds, "MailButton")->text(), UiText("メール(&M)"));
        QCOMPARE(Button(&kinds, "WebBoardButton")->text(), UiText("HP／掲示板(&H)"));

        THakelXClass scopes(Panel::Panel2, &frame.widget);
        // The two scope buttons at y 0 and 30 likewise fill Panel2's height of 60.
        QCOMPARE(Button(&scopes, "NextButton")->geometry(), QRect(0, 0, scopes.width(), 30));
        QCOMPARE(Button(&scopes, "AllButton")->geometry(), QRect(0, 30, scopes.width(), 30));
        QCOMPARE(Button(&scopes, "NextButton")->text(), UiText("次回予約(&R)"));
        QCOMPARE(Button(&scopes, "AllButton")->text(), UiText("全予約(&A)"));

        Settings settings;
        THakelXClass indent(Panel::Panel4, &frame.widget, &settings);
        QCOMPARE(Button(&indent, "OkButton")->size(), QSize(110, 30));
        QCOMPARE(Button(&indent, "CancelButton")->size(), QSize(110, 30));
        // The indent never has more than two digits, so 99 is the largest value that can be typed.
        QCOMPARE(Field(&indent)->maxLength(), 2);
        // A monospace font is accepted in any of three ways, because the requested font may not
        // report fixedPitch while the font actually resolved, which QFontInfo reports, does.
        QVERIFY(Field(&indent)->font().fixedPitch() ||
                Field(&indent)->font().styleHint() == QFont::TypeWriter ||
                QFontInfo(Field(&indent)->font()).fixedPitch());
    }

    void placement_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("position");
        // Panel1 is not centred. It opens at a fixed offset from the frame's top-left corner, here
        // 16 across and 64 down from 100, 50.
        QTest::newRow("new kind near")
            << Panel::Panel1 << QRect(100, 50, 400, 300) << QPoint(116, 114);
        // 100 + (500 - 425) / 2, 50 + (500 - 161) / 3
        QTest::newRow("notice centred")
            << Panel::Panel3 << QRect(100, 50, 500, 500) << QPoint(137, 163);
        // 10 + (640 - 245) / 2, 20 + (400 - 79) / 3
        QTest::newRow("indent centred")
            << Panel::Panel4 << QRect(10, 20, 640, 400) << QPoint(207, 127);
        // A frame narrower and lower than the prompt: the divisions truncate
        // toward zero, and the prompt starts left of the frame.
        // 100 + (300 - 425) / 2 = 100 - 62, 50 + (100 - 161) / 3 = 50 - 20
        QTest::newRow("notice over a narrow frame")
            << Panel::Panel3 << QRect(100, 50, 300, 100) << QPoint(38, 30);
    }
    // The prompt is placed in its constructor from the parent's geometry, with no show needed. The
    // centred rows put it half the spare width in and a third of the spare height down.
    void placement()
    {
        QFETCH(Panel, panel);
        QFETCH(QRect, frame);
        QFETCH(QPoint, position);
        Frame main(frame);
        Settings settings;
        THakelXClass window(panel, &main.widget, &settings);
        QCOMPARE(window.pos(), position);
        // Only the narrow-frame row reaches this check: 300 is less than Panel3's width, so x 38
        // lies left of the frame's left edge at 100.
        if (frame.width() < window.width())
            QVERIFY(window.pos().x() < frame.left());
    }

    // Wherever the frame is, every prompt lies whole on the screen, its
    // window frame included, and no further from its place than needed.
    void keptOnTheScreen_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QRect>("frame");
        // Each row puts the frame partly off or against the available screen area, so the prompt's
        // default place would not fit there whole.
        QTest::newRow("near, frame left of the screen")
            << Panel::Panel2 << QRect(-60, -30, 200, 100);
        QTest::newRow("near, frame at the bottom right")
            << Panel::Panel1 << QRect(700, 560, 400, 300);
        QTest::newRow("centred, small frame in the corner")
            << Panel::Panel3 << QRect(0, 0, 200, 100);
        QTest::newRow("centred, frame beyond the right")
            << Panel::Panel4 << QRect(650, 200, 400, 300);
    }
    void keptOnTheScreen()
    {
        QFETCH(Panel, panel);
        QFETCH(QRect, frame);
        Frame main(frame);
        // The frame is shown and exposed first, so the prompt is placed relative to a real
        // on-screen position.
        main.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.widget));
        Settings settings;
        THakelXClass window(panel, &main.widget, &settings);
        window.show();
        // Only once the prompt is exposed does frameGeometry include the title bar and borders
        // added by the window system.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        // On failure, the message gives the frame geometry that did not fit.
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
        // Moved only as far as the screen's edge.
        const QRect outer = window.frameGeometry();
        // This passes only if the prompt rests against at least one screen edge, so every row must
        // be one where the prompt had to be moved.
        QVERIFY(outer.left() == screen.left() || outer.right() == screen.right() ||
                outer.top() == screen.top() || outer.bottom() == screen.bottom());
    }

    // --- Panel1 and Panel2

    void kindButtonsCloseAndAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<NewKind>("kind");
        QTest::newRow("forum") << "ForumButton" << NewKind::Forum;
        QTest::newRow("mail") << "MailButton" << NewKind::Mail;
        QTest::newRow("web board") << "WebBoardButton" << NewKind::WebBoard;
    }
    // Clicking a kind button must close the modal Panel1 window, and AskNewKind then returns that
    // button's kind.
    void kindButtonsCloseAndAnswer()
    {
        QFETCH(QString, button);
        QFETCH(NewKind, kind);
        Frame frame;
        bool wasOpen = false;
        // The callback is registered before AskNewKind, so it acts on the window that call opens.
        // wasOpen records which panel it found, and is checked only after the call returns.
        WhenModal<THakelXClass>([&](THakelXClass* window) {
            wasOpen = window->ShownPanel() == Panel::Panel1;
            // The button name arrives as a QString column and is converted back to Latin-1 for the
            // lookup helper.
            Button(window, button.toLatin1().constData())->click();
        });
        const std::optional<NewKind> chosen = THakelXClass::AskNewKind(&frame.widget);
        QVERIFY(wasOpen);
        QCOMPARE(chosen, std::optional<NewKind>(kind));
    }

    // In a window of buttons only, a plain access letter presses its button.
    void accessLettersWithoutAlt_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("answer"); // empty: the window stays open
        // Plain, Alt and Shift with a letter all press the button. Ctrl with a letter and letters
        // no button uses leave the answer empty.
        QTest::newRow("R: forum") << Panel::Panel1 << int(Qt::Key_R) << 0 << "Forum";
        QTest::newRow("M: mail") << Panel::Panel1 << int(Qt::Key_M) << 0 << "Mail";
        QTest::newRow("H: web board") << Panel::Panel1 << int(Qt::Key_H) << 0 << "WebBoard";
        QTest::newRow("Alt+M still")
            << Panel::Panel1 << int(Qt::Key_M) << int(Qt::AltModifier) << "Mail";
        QTest::newRow("Shift+M") << Panel::Panel1 << int(Qt::Key_M) << int(Qt::ShiftModifier)
                                 << "Mail";
        QTest::newRow("Ctrl+M is no access letter")
            << Panel::Panel1 << int(Qt::Key_M) << int(Qt::ControlModifier) << "";
        QTest::newRow("A letter of no button") << Panel::Panel1 << int(Qt::Key_A) << 0 << "";
        QTest::newRow("R: next") << Panel::Panel2 << int(Qt::Key_R) << 0 << "Next";
        QTest::newRow("A: all") << Panel::Panel2 << int(Qt::Key_A) << 0 << "All";
        QTest::newRow("M of no button") << Panel::Panel2 << int(Qt::Key_M) << 0 << "";
    }
    void accessLettersWithoutAlt()
    {
        QFETCH(Panel, panel);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, answer);
        Frame frame;
        // The window is built directly rather than through an Ask call, so the test can send keys
        // and read the result without a modal loop.
        THakelXClass window(panel, &frame.widget);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // If no child has focus yet, the key goes to the window itself, so the letter is still
        // handled by the prompt.
        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // Kind is checked before scope, and an empty string means neither was chosen. Each panel
        // sets only its own kind of answer, so at most one branch matches.
        auto chosen = [&window] {
            if (window.ChosenKind() == NewKind::Forum)
                return QStringLiteral("Forum");
            if (window.ChosenKind() == NewKind::Mail)
                return QStringLiteral("Mail");
            if (window.ChosenKind() == NewKind::WebBoard)
                return QStringLiteral("WebBoard");
            if (window.ChosenScope() == Scope::Next)
                return QStringLiteral("Next");
            if (window.ChosenScope() == Scope::All)
                return QStringLiteral("All");
            return QString();
        };
        // Alt+letter goes through the button's own shortcut, which presses it
        // as a click shown on screen first.
        QTRY_COMPARE(chosen(), answer);
        // A matching letter closes the window. An unmatched one leaves it visible, so visibility
        // and an empty answer must agree.
        QCOMPARE(window.isVisible(), answer.isEmpty());
    }

    void escapeOnChoicePanelsStartsNothing()
    {
        Frame frame;
        WhenModal<THakelXClass>(
            [](THakelXClass* window) { QTest::keyClick(window, Qt::Key_Escape); });
        QCOMPARE(THakelXClass::AskNewKind(&frame.widget), std::nullopt);

        WhenModal<THakelXClass>([](THakelXClass* window) {
            // Escape is sent to a button rather than the window, so a focused button must still
            // let it close the prompt.
            QTest::keyClick(Button(window, "AllButton"), Qt::Key_Escape);
        });
        QCOMPARE(THakelXClass::AskReservationScope(&frame.widget), std::nullopt);
    }

    void reservationButtonsAnswer()
    {
        Frame frame;
        WhenModal<THakelXClass>(
            [](THakelXClass* window) { Button(window, "NextButton")->click(); });
        // Each Ask call opens a fresh window, so a new WhenModal callback is registered before
        // each of the two calls.
        QCOMPARE(THakelXClass::AskReservationScope(&frame.widget),
                 std::optional<Scope>(Scope::Next));
        WhenModal<THakelXClass>([](THakelXClass* window) {
            // Enter presses the button that has the focus.
            QPushButton* all = Button(window, "AllButton");
            all->setFocus();
            // Return goes to the button that holds focus, which answers All here, not to whichever
            // button is the default.
            QTest::keyClick(all, Qt::Key_Return);
        });
        QCOMPARE(THakelXClass::AskReservationScope(&frame.widget),
                 std::optional<Scope>(Scope::All));
    }

    // --- Panel3

    void noticeOkSetsSaveAsInfoFromTheBox_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("key"); // 0: click OK
        QTest::addColumn<bool>("saveAsInfo");
        QTest::newRow("unticked, OK keeps the notice on") << false << 0 << true;
        // The setting ends as the opposite of the box in every row: OK, Enter and Escape all apply
        // the box the same way.
        QTest::newRow("ticked, OK turns it off") << true << 0 << false;
        QTest::newRow("ticked, Enter") << true << int(Qt::Key_Return) << false;
        // Esc presses the cancel button, which is OK here.
        QTest::newRow("ticked, Esc applies the box too") << true << int(Qt::Key_Escape) << false;
        QTest::newRow("unticked, Esc") << false << int(Qt::Key_Escape) << true;
    }
    void noticeOkSetsSaveAsInfoFromTheBox()
    {
        QFETCH(bool, ticked);
        QFETCH(int, key);
        QFETCH(bool, saveAsInfo);
        Frame frame;
        Settings settings;
        // The setting starts on, so only a ticked box can turn it off and an unticked one must
        // leave it on.
        settings.Setting.SaveAsInfo = true;
        WhenModal<THakelXClass>([&](THakelXClass* window) {
            auto* box = window->findChild<QCheckBox*>(QStringLiteral("DontShowAgain"));
            // The box always starts unticked, whatever the setting, before the test sets it.
            QVERIFY(!box->isChecked());
            box->setChecked(ticked);
            if (key == 0)
                Button(window, "OkButton")->click();
            else
                QTest::keyClick(box, Qt::Key(key));
        });
        THakelXClass::ShowSaveAsNotice(&frame.widget, settings);
        QCOMPARE(settings.Setting.SaveAsInfo, saveAsInfo);
    }

    void noticeClosedByItsCloseBoxChangesNothing()
    {
        Frame frame;
        Settings settings;
        // The window is built directly, so close() stands in for the title-bar close button
        // without a modal loop.
        THakelXClass window(Panel::Panel3, &frame.widget, &settings);
        window.show();
        window.findChild<QCheckBox*>(QStringLiteral("DontShowAgain"))->setChecked(true);
        // close() returning true means the window accepted the close rather than refusing it.
        QVERIFY(window.close());
        // Even with the box ticked, closing this way leaves SaveAsInfo on.
        QVERIFY(settings.Setting.SaveAsInfo);
    }

    void noticeTexts()
    {
        Settings settings;
        // No parent frame is needed just to read the texts.
        THakelXClass window(Panel::Panel3, nullptr, &settings);
        QStringList texts;
        // The notice text is split across several labels, and each of the three lines must match
        // the whole text of one label.
        for (QLabel* label : window.findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains(UiText("Rabeskoはあくまで 外部エディタ です。")));
        QVERIFY(texts.contains(UiText("ここで付けた名前はNifTermには認識されていません。")));
        QVERIFY(texts.contains(UiText("予約したいときはNifTermで送信予約を行って下さい。")));
        QCOMPARE(Button(&window, "OkButton")->text(), QStringLiteral("&OK"));
        // OK being the default button is what lets Enter in the notice apply the box.
        QVERIFY(Button(&window, "OkButton")->isDefault());
        QCOMPARE(Button(&window, "HelpButton")->text(), UiText("ﾍﾙﾌﾟ(&H)"));
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("DontShowAgain"))->text(),
                 UiText("以降このメッセージを表示しない。"));
    }

    void noticeHelpOpensItsTopicBesideTheModalWindow()
    {
        Frame frame;
        Settings settings;
        bool stillOpen = false;
        bool helpUsable = false;
        int topic = 0;
        WhenModal<THakelXClass>([&](THakelXClass* window) {
            Button(window, "HelpButton")->click();
            // The help window is reached through its Instance accessor. If none exists, topic
            // stays 0 and helpUsable stays false, so the test fails.
            HelpWindow* help = HelpWindow::Instance();
            // Help must open alongside the notice, not in place of it.
            stillOpen = window->isVisible();
            topic = help ? help->CurrentTopic() : 0;
            if (help) {
                // A click in the help window reaches it although the prompt
                // is modal: its contents button leads to the contents.
                // The click goes in through the window system, where modal
                // blocking is decided.
                QVERIFY(QTest::qWaitForWindowExposed(help));
                auto* contents = help->findChild<QPushButton*>(QStringLiteral("contentsButton"));
                QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                                  contents->mapTo(help, contents->rect().center()));
                helpUsable = help->CurrentTopic() == help_topic::kContents;
            }
            // Closing with OK and an unticked box keeps SaveAsInfo on, which is checked after the
            // call.
            Button(window, "OkButton")->click();
        });
        THakelXClass::ShowSaveAsNotice(&frame.widget, settings);
        QVERIFY(stillOpen);
        QCOMPARE(topic, help_topic::kSaveAsNotice);
        QVERIFY(helpUsable);
        QVERIFY(settings.Setting.SaveAsInfo);
        // This deletes the help window that Instance returned, so it does not outlive this test.
        delete HelpWindow::Instance();
    }

    // --- Panel4

    void indentFieldStartsWithTheSettingSelected()
    {
        Settings settings;
        settings.Environment.Indent = 12;
        THakelXClass window(Panel::Panel4, nullptr, &settings);
        // The field opens showing the current indent, with all of it selected.
        QCOMPARE(Field(&window)->text(), QStringLiteral("12"));
        QCOMPARE(Field(&window)->selectedText(), QStringLiteral("12"));
        QTest::keyClick(Field(&window), Qt::Key_5);
        // Because the text is selected, typing replaces it: 12 becomes 5 rather than 125.
        QCOMPARE(Field(&window)->text(), QStringLiteral("5"));
    }

    void indentFieldTakesDigitsOnly()
    {
        Settings settings;
        settings.Environment.Indent = 4;
        THakelXClass window(Panel::Panel4, nullptr, &settings);
        DigitsEdit* field = Field(&window);
        // With the selection cleared and the cursor at the end, later keys append to "4" rather
        // than replace it.
        field->deselect();
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("a-."));
        QKeyEvent kana(QEvent::KeyPress, 0, Qt::NoModifier, UiText("あ"));
        // A key event carrying kana text has no Qt key code, so it exercises filtering by text,
        // not by key.
        QApplication::sendEvent(field, &kana);
        QCOMPARE(field->text(), QStringLiteral("4"));
        QTest::keyClick(field, Qt::Key_2);
        QCOMPARE(field->text(), QStringLiteral("42"));
        // At most two characters.
        QTest::keyClick(field, Qt::Key_3);
        // With "42" already in the field, the limit of two characters drops the 3.
        QCOMPARE(field->text(), QStringLiteral("42"));

        // The input method is off, and what it commits anyway is filtered.
        QCOMPARE(field->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        field->setText(QStringLiteral("4"));
        QInputMethodEvent commit;
        commit.setCommitString(UiText("７x1"));
        QApplication::sendEvent(field, &commit);
        // From the committed "７x1", only the ASCII 1 survives, so "4" becomes "41".
        QCOMPARE(field->text(), QStringLiteral("41"));
    }

    void deletingBothDigitsLeavesZeroAndConfirmingStoresIt()
    {
        // prompts records every message the window would show in asked, so the test can count
        // error messages.
        test::ScriptedPrompts prompts;
        PromptsOverride use(prompts);
        Settings settings;
        settings.Environment.Indent = 12;
        THakelXClass window(Panel::Panel4, nullptr, &settings);
        window.show();
        DigitsEdit* field = Field(&window);
        field->end(false);
        QTest::keyClick(field, Qt::Key_Backspace);
        // Backspace at the end of "12" leaves "1".
        QCOMPARE(field->text(), QStringLiteral("1"));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        // Deleting the last digit does not leave the field empty: it shows "0".
        QCOMPARE(field->text(), QStringLiteral("0"));
        // Return confirms the 0 shown and closes the window without any error message.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(window.IndentConfirmed());
        QCOMPARE(settings.Environment.Indent, 0);
        QVERIFY(!window.isVisible());
        QVERIFY(prompts.asked.empty());
    }

    void indentConversion_data()
    {
        // The window opens with "4" selected, so the typed string replaces it entirely.
        QTest::addColumn<QString>("typed"); // replaces the selected setting
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("indent");
        QTest::newRow("digit") << "7" << true << 7;
        QTest::newRow("space then digit") << " 7" << true << 7;
        QTest::newRow("two digits") << "16" << true << 16;
        QTest::newRow("leading zero") << "08" << true << 8;
        // A leading space is accepted but a trailing one is not. " 7" gives 7, while "7 " is
        // refused and the indent stays 4.
        QTest::newRow("digit then space") << "7 " << false << 4;
        QTest::newRow("two spaces") << "  " << false << 4;
        QTest::newRow("one space") << " " << false << 4;
    }
    void indentConversion()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, indent);
        test::ScriptedPrompts prompts;
        PromptsOverride use(prompts);
        Settings settings;
        settings.Environment.Indent = 4;
        THakelXClass window(Panel::Panel4, nullptr, &settings);
        window.show();
        QTest::keyClicks(Field(&window), typed);
        // The field lets spaces through, so the check happens when the value is confirmed, not
        // while typing.
        QCOMPARE(Field(&window)->text(), typed);
        Button(&window, "OkButton")->click();
        QCOMPARE(window.IndentConfirmed(), accepted);
        QCOMPARE(int(settings.Environment.Indent), indent);
        // A refused value leaves the window open for correction, while an accepted one closes it.
        QCOMPARE(window.isVisible(), !accepted);
        if (accepted) {
            QVERIFY(prompts.asked.empty());
        } else {
            QCOMPARE(prompts.asked.size(), std::size_t(1));
            QCOMPARE(prompts.asked[0].caption, QStringLiteral("Rabesko"));
            // The error text is the typed string in quotes with a trailing space, followed by the
            // message, so "7 " gives '7 ' and then the text.
            QCOMPARE(prompts.asked[0].text,
                     QStringLiteral("'%1' ").arg(typed) + UiText("は整数ではありません"));
            QCOMPARE(prompts.asked[0].icon, MessageIcon::Error);
        }
    }

    void pastedSignOrHexIsNoNumber_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("minus") << "-5";
        QTest::newRow("plus") << "+5";
        QTest::newRow("hex") << "$F";
        QTest::newRow("full-width digit") << UiText("７");
    }
    void pastedSignOrHexIsNoNumber()
    {
        // Typing cannot put these in, pasting can: none may turn into a width.
        QFETCH(QString, pasted);
        test::ScriptedPrompts prompts;
        PromptsOverride use(prompts);
        Settings settings;
        settings.Environment.Indent = 4;
        THakelXClass window(Panel::Panel4, nullptr, &settings);
        window.show();
        // setText skips the key filter, as pasting does, so the check on OK has to reject these
        // values on its own.
        Field(&window)->setText(pasted);
        Button(&window, "OkButton")->click();
        QVERIFY(!window.IndentConfirmed());
        QCOMPARE(int(settings.Environment.Indent), 4);
        // Each rejected paste gives exactly one error message.
        QCOMPARE(prompts.asked.size(), std::size_t(1));
    }

    void refusedNumberCanBeCorrected()
    {
        test::ScriptedPrompts prompts;
        PromptsOverride use(prompts);
        Settings settings;
        settings.Environment.Indent = 4;
        THakelXClass window(Panel::Panel4, nullptr, &settings);
        window.show();
        // "7 " replaces the selected "4" and is refused when Return is pressed.
        QTest::keyClicks(Field(&window), QStringLiteral("7 "));
        QTest::keyClick(Field(&window), Qt::Key_Return);
        QVERIFY(window.isVisible());
        // Backspace removes the trailing space, and "7" is then accepted with the same window
        // still open.
        QTest::keyClick(Field(&window), Qt::Key_Backspace);
        QTest::keyClick(Field(&window), Qt::Key_Return);
        QVERIFY(window.IndentConfirmed());
        QCOMPARE(int(settings.Environment.Indent), 7);
    }

    void indentCancelAndEscapeChangeNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("escape") << true;
    }
    void indentCancelAndEscapeChangeNothing()
    {
        QFETCH(bool, escape);
        Frame frame;
        Settings settings;
        settings.Environment.Indent = 4;
        WhenModal<THakelXClass>([&](THakelXClass* window) {
            // The 9 replaces the selected "4", so a later Cancel or Escape must discard a value
            // that has already been changed.
            QTest::keyClick(Field(window), Qt::Key_9);
            if (escape)
                QTest::keyClick(Field(window), Qt::Key_Escape);
            else
                Button(window, "CancelButton")->click();
        });
        // AskIndent returns false on cancel and does not write the field to Settings.
        QVERIFY(!THakelXClass::AskIndent(&frame.widget, settings));
        QCOMPARE(int(settings.Environment.Indent), 4);
    }

    void indentEntryPointConfirms()
    {
        Frame frame;
        Settings settings;
        settings.Environment.Indent = 4;
        WhenModal<THakelXClass>([](THakelXClass* window) {
            QTest::keyClick(Field(window), Qt::Key_9);
            // Key_Enter is the keypad key, unlike Return used elsewhere, and it confirms the value
            // as well.
            QTest::keyClick(Field(window), Qt::Key_Enter);
        });
        QVERIFY(THakelXClass::AskIndent(&frame.widget, settings));
        QCOMPARE(int(settings.Environment.Indent), 9);
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include provides
// the meta-object code that the Q_OBJECT test class needs.
QTEST_MAIN(TestPromptWindow)
#include "test_prompt_window.moc"
