#include "core/errors.h"
#include "ui/common/application.h"
#include "ui/common/japanese.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"

#include "modal_driver.h"
#include "screen_corner.h"
#include "scripted_prompts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <stdexcept>

using namespace rabesko;
using rabesko::test::WhenModal;

// Declaring both enums as metatypes lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(rabesko::MessageButtons)
Q_DECLARE_METATYPE(rabesko::MessageAnswer)

namespace {

// A button whose command is replaceable, run the way menu items and buttons
// run commands: through a connected signal.
struct CommandButton
{
    QPushButton button;
    std::function<void()> action;
    CommandButton()
    {
        // The lambda calls whatever action holds when the click happens, so a test can swap the
        // command between clicks. It captures this, so the object must stay where it was built;
        // QPushButton cannot be copied anyway.
        QObject::connect(&button, &QPushButton::clicked, [this] { action(); });
    }
};

QStringList ButtonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    // Sorting makes the comparison ignore the order in which the style lays out the buttons; the
    // data rows sort their expected lists the same way.
    texts.sort();
    return texts;
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(InstallJapaneseTranslation(*qApp)); }

    void boxHasCaptionIconAndJapaneseButtons_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("expectedIcon");
        const QString ok = QStringLiteral("OK");
        const QString yes = UiText("はい(&Y)");
        const QString no = UiText("いいえ(&N)");
        const QString cancel = UiText("キャンセル");
        // MessageIcon::Error maps to QMessageBox::Critical, while Warning and Information map to
        // the Qt icons of the same name.
        QTest::newRow("refusal") << int(MessageIcon::Error) << MessageButtons::Ok << QStringList{ok}
                                 << int(QMessageBox::Critical);
        QTest::newRow("advice") << int(MessageIcon::Warning) << MessageButtons::Ok
                                << QStringList{ok} << int(QMessageBox::Warning);
        QStringList yesNo{yes, no};
        yesNo.sort();
        QTest::newRow("question") << int(MessageIcon::Information) << MessageButtons::YesNo << yesNo
                                  << int(QMessageBox::Information);
        QStringList yesNoCancel{yes, no, cancel};
        yesNoCancel.sort();
        QTest::newRow("close prompt") << int(MessageIcon::Warning) << MessageButtons::YesNoCancel
                                      << yesNoCancel << int(QMessageBox::Warning);
    }
    void boxHasCaptionIconAndJapaneseButtons()
    {
        QFETCH(int, icon);
        QFETCH(MessageButtons, buttons);
        QFETCH(QStringList, texts);
        QFETCH(int, expectedIcon);
        QString caption, text;
        QStringList shownTexts;
        int shownIcon = -1;
        // The handler is registered before the box is shown and must close it, here with the
        // default button, so that the Show call can return.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            shownTexts = ButtonTexts(box);
            shownIcon = box->icon();
            box->defaultButton()->click();
        });
        MessageBoxPrompts prompts;
        prompts.Show(nullptr, UiText("Rabesko - 開く"), QStringLiteral("<b>/tmp/A.STX</b>"),
                     static_cast<MessageIcon>(icon), buttons);
        QCOMPARE(caption, UiText("Rabesko - 開く"));
        QCOMPARE(text, QStringLiteral("<b>/tmp/A.STX</b>"));
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownIcon, expectedIcon);
    }

    void escapeAnswersAsClosingWithoutAButton_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("ok") << MessageButtons::Ok << MessageAnswer::Ok;
        QTest::newRow("yes/no") << MessageButtons::YesNo << MessageAnswer::No;
        QTest::newRow("yes/no, no first") << MessageButtons::YesNoDefaultNo << MessageAnswer::No;
        QTest::newRow("yes/no/cancel") << MessageButtons::YesNoCancel << MessageAnswer::Cancel;
    }
    void escapeAnswersAsClosingWithoutAButton()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageAnswer, answer);
        // Escape answers as if the box were closed without pressing a button. The rows show the
        // result: Ok for a lone OK, No for Yes/No with either default, and Cancel wherever Cancel
        // exists.
        WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        MessageBoxPrompts prompts;
        QCOMPARE(prompts.Show(nullptr, QStringLiteral("c"), QStringLiteral("t"), MessageIcon::None,
                              buttons),
                 answer);
    }

    // A box over a frame near the screen's edge lies whole on the screen,
    // its window frame included.
    void keptOnTheScreen()
    {
        test::FrameInTheCorner frame;
        QRect outer, screen;
        // Waiting until the window is exposed means frameGeometry includes the window manager's
        // frame, which is what must fit on the screen.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            outer = box->frameGeometry();
            screen = box->screen()->availableGeometry();
            box->defaultButton()->click();
        });
        MessageBoxPrompts prompts;
        // The long one-line text makes the box wide, so placement near the frame's corner really
        // has to be corrected.
        prompts.Refuse(&frame.widget, UiText("Rabesko - 開く"),
                       UiText("/TMP/A.STX はすでに開いています。これはかなり長い一行の文です。"));
        QVERIFY(!outer.isEmpty());
        QVERIFY(screen.contains(outer));
        // The box is not just inside the screen; it sits flush against the bottom-right corner of
        // the available area.
        QCOMPARE(outer.bottomRight(), screen.bottomRight());
    }

    void enterAnswersYes()
    {
        WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        MessageBoxPrompts prompts;
        // Ask yields true when Enter is pressed, so Yes is its default button.
        QVERIFY(prompts.Ask(nullptr, QStringLiteral("c"), QStringLiteral("t"),
                            MessageIcon::Information));
    }

    // A question whose Yes may cost the user something takes No on Enter.
    void enterAnswersNoWhereNoIsTheDefault()
    {
        WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        MessageBoxPrompts prompts;
        QCOMPARE(prompts.Show(nullptr, QStringLiteral("c"), QStringLiteral("t"),
                              MessageIcon::Warning, MessageButtons::YesNoDefaultNo),
                 MessageAnswer::No);
    }

    // A path with no place to break it is broken anyway, so that the box fits
    // on the screen; every character of it is still shown.
    void longPathIsWrappedToFitTheScreen()
    {
        // The 120-character runs contain no spaces or other break points, so wrapping has to split
        // inside a single word.
        const QString path = QStringLiteral("/home/user/nifterm/UPLOAD/") +
                             QString(120, QLatin1Char('x')) + UiText("長い名前のファイル") +
                             QString(120, QLatin1Char('y')) + QStringLiteral(".stx");
        const QString text = path + UiText(" に書き込めません\n\n") + QStringLiteral("short line");
        QString shown;
        int boxWidth = 0;
        int screenWidth = 0;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            boxWidth = box->frameGeometry().width();
            screenWidth = box->screen()->availableGeometry().width();
            box->defaultButton()->click();
        });
        MessageBoxPrompts().ReportError(nullptr, text);
        QVERIFY(boxWidth > 0);
        QVERIFY2(boxWidth <= screenWidth, qPrintable(QString::number(boxWidth)));
        // More newlines in the shown text than in the input prove that breaks were added.
        QVERIFY(shown.count(QLatin1Char('\n')) > text.count(QLatin1Char('\n')));
        // With every newline removed the two texts match, so wrapping only inserted line breaks
        // and dropped no character.
        QCOMPARE(QString(shown).remove(QLatin1Char('\n')), QString(text).remove(QLatin1Char('\n')));
        // The blank line and the short final line from the input are kept unchanged.
        QVERIFY(shown.endsWith(QStringLiteral("\n\nshort line")));
    }

    void shiftJisTextsAreDecoded()
    {
        test::ScriptedPrompts scripted;
        // ShowSjis takes Shift_JIS bytes; the scripted prompts record the decoded text, which is
        // compared with the expected Japanese string.
        scripted.ShowSjis(nullptr, "Rabesko", "\x83\x60\x83\x46\x83\x62\x83\x4e\n\x82\xa0",
                          MessageIcon::Warning, MessageButtons::Ok);
        QCOMPARE(scripted.asked.at(0).text, UiText("チェック\nあ"));
    }

    void overrideIsScoped()
    {
        test::ScriptedPrompts outer, inner;
        {
            PromptsOverride a(outer);
            {
                PromptsOverride b(inner);
                // The innermost live override is the one Prompts() returns.
                QCOMPARE(&Prompts(), static_cast<UserPrompts*>(&inner));
            }
            QCOMPARE(&Prompts(), static_cast<UserPrompts*>(&outer));
        }
        // Once both overrides have ended, Prompts() returns a MessageBoxPrompts again.
        QVERIFY(dynamic_cast<MessageBoxPrompts*>(&Prompts()) != nullptr);
    }

    void exceptionFromACommandIsReportedOnceAndTheProgramGoesOn()
    {
        test::ScriptedPrompts scripted;
        // Using the scripted prompts means the error report opens no real box, so the click
        // returns at once.
        PromptsOverride use(scripted);
        CommandButton command;
        QPushButton& button = command.button;
        auto& action = command.action;
        int runs = 0;
        action = [&] {
            ++runs;
            // what() is Shift_JIS: "/tmp/A.STX を読み込めません"
            throw PlatformError(
                "/tmp/A.STX \x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1");
        };
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        // The exception did not escape the signal connection: the test keeps running and the
        // command ran exactly once.
        QCOMPARE(runs, 1);
        QCOMPARE(scripted.asked.size(), std::size_t(1));
        QCOMPARE(scripted.asked[0].caption, QStringLiteral("Rabesko"));
        QCOMPARE(scripted.asked[0].text, UiText("/tmp/A.STX を読み込めません"));
        QCOMPARE(scripted.asked[0].icon, MessageIcon::Error);
        // The report uses the fixed caption Rabesko, the message decoded from Shift_JIS, an error
        // icon and a single OK button.
        QCOMPARE(scripted.asked[0].buttons, MessageButtons::Ok);

        // The next command runs as usual.
        action = [&] { ++runs; };
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        // The count stays at one, so a command that succeeds produces no report.
        QCOMPARE(scripted.asked.size(), std::size_t(1));
    }

    void exceptionWithoutTextIsStillReported()
    {
        test::ScriptedPrompts scripted;
        PromptsOverride use(scripted);
        CommandButton command;
        // An int carries no message, yet the report still has a caption and some non-empty text.
        command.action = [] { throw 42; };
        command.button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&command.button));
        QTest::mouseClick(&command.button, Qt::LeftButton);
        QCOMPARE(scripted.asked.size(), std::size_t(1));
        QCOMPARE(scripted.asked[0].caption, QStringLiteral("Rabesko"));
        QVERIFY(!scripted.asked[0].text.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // The application object is created before the test object and before qExec, because the tests
    // create widgets and windows.
    Application app(argc, argv);
    TestMessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_message_box.moc"
