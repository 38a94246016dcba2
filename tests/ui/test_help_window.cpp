/*
 * Tests the help window through its static entry points HasTopic, ShowTopic and Instance. QTest
 * runs the slots in declaration order within one process, so they share the single window that
 * ShowTopic builds. The first slot can only pass while nothing earlier has asked for help, and the
 * placement tests delete the instance to force a fresh first opening. Pages come from the :/help
 * resource folder, and every link in them is checked against that folder. Navigation is checked
 * through the browser and the back, forward and contents buttons, found by object name.
 */
#include "ui/common/resources.h"
#include "ui/help/help_window.h"

#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

using namespace rabesko;

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    // This slot must run first, because any earlier ShowTopic would already have built the window.
    void nothingIsBuiltBeforeHelpIsAskedFor() { QVERIFY(HelpWindow::Instance() == nullptr); }

    void everyContextTheProgramAsksForHasAPage_data()
    {
        QTest::addColumn<int>("context");
        // These are the context numbers the program asks for. Each becomes a data row, so the test
        // below runs once per context.
        for (int context : {1000, 2000, 13000, 14000, 15000, 16000, 17000, 18000, 19000, 33000})
            QTest::addRow("%d", context) << context;
    }
    void everyContextTheProgramAsksForHasAPage()
    {
        QFETCH(int, context);
        QVERIFY(HelpWindow::HasTopic(context));
        // ShowTopic returns the window, already shown, with the asked topic current and a page
        // whose title is set.
        HelpWindow* window = HelpWindow::ShowTopic(context);
        QCOMPARE(window->CurrentTopic(), context);
        QVERIFY(!window->Browser()->documentTitle().isEmpty());
        QVERIFY(window->isVisible());
    }

    void linksLeadOnlyToPagesThatExist()
    {
        EnsureResources();
        // The first capture is the target before any "#", and the second is the fragment including
        // its "#". An empty target therefore means an anchor on the same page.
        const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
        const QRegularExpression anchor(QStringLiteral("name=\"([^\"]+)\""));
        int pages = 0;
        // QDirIterator without flags walks only the top level of :/help, so only those files are
        // counted and checked.
        for (QDirIterator it(QStringLiteral(":/help")); it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            ++pages;
            for (auto m = link.globalMatch(html); m.hasNext();) {
                const auto match = m.next();
                const QString target = match.captured(1);
                if (target.isEmpty()) {
                    // An anchor on the same page.
                    const QString name = match.captured(2).mid(1);
                    QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(name)),
                             qPrintable(path + QStringLiteral(": #") + name));
                    continue;
                }
                // Targets are resolved against :/help, so a link to any file not in that folder
                // fails with the page and target in the message.
                QVERIFY2(QFile::exists(QStringLiteral(":/help/") + target),
                         qPrintable(path + QStringLiteral(" -> ") + target));
            }
        }
        // Adding or removing a help page means changing this count.
        QCOMPARE(pages, 10);
    }

    void followingALinkAndGoingBack()
    {
        HelpWindow* window = HelpWindow::ShowTopic(help_topic::kContents);
        // As a click on a link does it: relative to the page on show.
        QTextBrowser* browser = window->Browser();
        // Resolving against the current source mimics what a click on a relative link does.
        // Following 2000.html leads to the general-keys topic.
        browser->setSource(browser->source().resolved(QUrl(QStringLiteral("2000.html"))));
        QCOMPARE(window->CurrentTopic(), help_topic::kGeneralKeys);
        auto* back = window->findChild<QPushButton*>(QStringLiteral("backButton"));
        // After one navigation there is history, so back must be enabled.
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(window->CurrentTopic(), help_topic::kContents);
        window->findChild<QPushButton*>(QStringLiteral("forwardButton"))->click();
        QCOMPARE(window->CurrentTopic(), help_topic::kGeneralKeys);
        window->findChild<QPushButton*>(QStringLiteral("contentsButton"))->click();
        QCOMPARE(window->CurrentTopic(), help_topic::kContents);
    }

    void oneWindowForTheProgram()
    {
        HelpWindow* first = HelpWindow::ShowTopic(help_topic::kContents);
        // Closing only hides the window. The next ShowTopic returns the same pointer and shows it
        // again.
        first->close();
        QVERIFY(!first->isVisible());
        HelpWindow* again = HelpWindow::ShowTopic(help_topic::kGeneralKeys);
        QCOMPARE(again, first);
        QVERIFY(again->isVisible());
        QCOMPARE(again->CurrentTopic(), help_topic::kGeneralKeys);
        // Help left open never keeps the program alive after the frame.
        QVERIFY(!again->testAttribute(Qt::WA_QuitOnClose));
        // The window is not modal, so the frame stays usable while help is open.
        QVERIFY(!again->isModal());
    }

    void missingTopicSaysSo()
    {
        HelpWindow* window = HelpWindow::ShowTopic(help_topic::kSaveAsNotice);
        // An unknown topic sets the current topic to 0 and shows a page that names the asked
        // number.
        HelpWindow::ShowTopic(4242);
        QCOMPARE(window->CurrentTopic(), 0);
        QVERIFY(window->Browser()->toPlainText().contains(QStringLiteral("4242")));
        QVERIFY(!HelpWindow::HasTopic(4242));

        // The page shown before comes back when asked for again.
        HelpWindow::ShowTopic(help_topic::kSaveAsNotice);
        QCOMPARE(window->CurrentTopic(), help_topic::kSaveAsNotice);
        QVERIFY(!window->Browser()->toPlainText().contains(QStringLiteral("4242")));
    }

    void firstOpeningIsPlacedOverTheFrame()
    {
        // Deleting the instance sets Instance back to null, so the next ShowTopic is a first
        // opening again and is placed.
        delete HelpWindow::Instance();
        QVERIFY(HelpWindow::Instance() == nullptr);
        QWidget frame;
        frame.setGeometry(100, 50, 800, 600);
        HelpWindow* window = HelpWindow::ShowTopic(help_topic::kContents, &frame);
        // The window is centred across the frame and placed a third of the way down. For example,
        // for a 400 by 300 window over the 800 by 600 frame at (100, 50), x is 100 + 400 / 2 = 300
        // and y is 50 + 300 / 3 = 150.
        QCOMPARE(window->pos(),
                 QPoint(100 + (800 - window->width()) / 2, 50 + (600 - window->height()) / 3));
        delete window;
    }

    // Over the default 640 x 400 frame at the screen's top, or over a frame
    // near the bottom right, help lies whole on the screen with its window
    // frame: its title bar is never above the screen.
    void firstOpeningIsKeptOnTheScreen_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::newRow("default frame at the top") << QRect(0, 0, 640, 400);
        QTest::newRow("frame at the bottom right") << QRect(500, 400, 640, 400);
    }
    void firstOpeningIsKeptOnTheScreen()
    {
        QFETCH(QRect, frame);
        delete HelpWindow::Instance();
        QWidget main;
        main.setGeometry(frame);
        main.show();
        // Both windows are waited for until exposed, so that frameGeometry includes the window
        // frame and title bar.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        HelpWindow* window = HelpWindow::ShowTopic(help_topic::kContents, &main);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect screen = window->screen()->availableGeometry();
        // Each case must leave the whole framed window inside the screen's available area.
        QVERIFY(screen.contains(window->frameGeometry()));
        QVERIFY(window->frameGeometry().top() >= screen.top());
        delete window;
    }
};

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
