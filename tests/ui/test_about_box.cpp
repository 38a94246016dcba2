/*
 * Checks the about box THakelZClass: its fixed size and its place over the owner window, the two
 * panels it switches between when the icon is double-clicked, the layout and default button of
 * each panel, that it stays whole on the screen, and that Enter, Escape or an OK button closes it.
 * The helpers find child widgets by object name, so the tests depend on the box keeping those
 * names. The modal case uses WhenModal to act from inside the loop that ShowAbout runs.
 */
#include "ui/common/qt_text.h"
#include "ui/dialo2/about_box.h"

#include "modal_driver.h"
#include "screen_corner.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace rabesko;
using rabesko::test::WhenModal;

namespace {

// findChild searches the whole subtree of the panel and gives null when no label has that object
// name.
QLabel* Image(QWidget* panel, const char* name)
{
    return panel->findChild<QLabel*>(QString::fromLatin1(name));
}

QPushButton* Ok(QWidget* panel, const char* name)
{
    return panel->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Only labels whose text is not empty are collected, so a label that holds just a pixmap, such as
// the icon, is left out of the count.
QStringList Texts(QWidget* panel)
{
    QStringList texts;
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

void DoubleClick(QWidget* widget)
{
    QTest::mouseDClick(widget, Qt::LeftButton);
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void opensCentredOnTheFirstPanel()
    {
        QWidget frame;
        frame.setGeometry(100, 50, 640, 400);
        // The position is checked before show(), so the box must place itself over its parent when
        // it is constructed.
        THakelZClass box(&frame);
        QCOMPARE(box.size(), QSize(300, 117));
        // Equal minimum and maximum sizes mean the user cannot resize the box.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QCOMPARE(box.windowTitle(), UiText("ﾊﾞｰｼﾞｮﾝ情報"));
        // 100 + (640 - 300) / 2, 50 + (400 - 117) / 3
        QCOMPARE(box.pos(), QPoint(270, 144));
        box.show();
        // Once shown, only the first panel is visible, and it fills the whole box.
        QVERIFY(box.Panel7()->isVisible());
        QVERIFY(!box.Panel8()->isVisible());
        QCOMPARE(box.Panel7()->geometry(), QRect(0, 0, 300, 117));
    }

    void firstPanelLayout()
    {
        THakelZClass box(nullptr);
        QWidget* panel = box.Panel7();
        QLabel* icon = Image(panel, "Image3");
        QCOMPARE(icon->geometry(), QRect(25, 12, 32, 32));
        QVERIFY(!icon->pixmap().isNull());
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QVERIFY(Texts(panel).contains(QStringLiteral("Rabesko Ver.0.c31")));
        QCOMPARE(Ok(panel, "Button6")->geometry(), QRect(88, 84, 125, 25));
        QCOMPARE(Ok(panel, "Button6")->text(), QStringLiteral("&OK"));
        QVERIFY(Ok(panel, "Button6")->isDefault());
        // Subtitle, name, maker and credit lines all have a text.
        QCOMPARE(Texts(panel).size(), 4);
        // The second panel also has four lines with text, though it is never shown here.
        QVERIFY(Texts(box.Panel8()).size() == 4);
        // Calling the double-click handler directly moves the default button to the second panel's
        // OK, so Enter presses the button of whichever panel is visible.
        box.Image3DblClick();
        QVERIFY(Ok(box.Panel8(), "Button7")->isDefault());
        QVERIFY(!Ok(panel, "Button6")->isDefault());
    }

    // The lines right of the icon end short of the box's edge, however wide
    // the fonts at hand run.
    void linesRightOfTheIconKeepClearOfTheEdge()
    {
        THakelZClass box(nullptr);
        for (QWidget* panel : {box.Panel7(), box.Panel8()}) {
            int lines = 0;
            for (QLabel* label : panel->findChildren<QLabel*>()) {
                // Only labels at x 69 count, the column right of the 32-pixel icon at x 25; each
                // panel must have exactly two of them.
                if (label->text().isEmpty() || label->x() != 69)
                    continue;
                ++lines;
                const QFontMetrics metrics(label->font());
                // The larger of the advance and the bounding rectangle's right edge is used,
                // because some glyphs draw past their advance; the text must end at least 8 pixels
                // inside the 300-pixel box.
                const int drawn = std::max(metrics.horizontalAdvance(label->text()),
                                           metrics.boundingRect(label->text()).right() + 1);
                QVERIFY2(label->x() + label->contentsRect().left() + drawn <= 300 - 8,
                         qPrintable(label->text()));
                QVERIFY(label->geometry().right() < 300 - 8);
            }
            QCOMPARE(lines, 2);
        }
    }

    // Over a frame near the screen's edge the box still lies whole on the
    // screen, its window frame included.
    void keptOnTheScreen()
    {
        const QRect screen = test::AvailableScreen();
        // The owner starts 200 by 60 pixels in from the bottom right corner, so a centred box
        // would run off the screen; the box must be moved back exactly as far as the corner.
        test::FrameInTheCorner frame;
        THakelZClass box(&frame.widget);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(screen.contains(box.frameGeometry()));
        QCOMPARE(box.frameGeometry().bottomRight(), screen.bottomRight());
    }

    void iconDoubleClickSwitchesPanelsAndBackLooksTheSame()
    {
        THakelZClass box(nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // This image of the first panel is compared after switching back, so the return must
        // restore every pixel.
        const QImage opened = box.grab().toImage();

        DoubleClick(Image(box.Panel7(), "Image3"));
        QVERIFY(!box.Panel7()->isVisible());
        QVERIFY(box.Panel8()->isVisible());
        QCOMPARE(box.Panel8()->geometry(), QRect(0, 0, 300, 117));
        QVERIFY(box.grab().toImage() != opened);

        DoubleClick(Image(box.Panel8(), "Image1"));
        QVERIFY(box.Panel7()->isVisible());
        QVERIFY(!box.Panel8()->isVisible());
        QCOMPARE(box.grab().toImage(), opened);
    }

    void enterOrEscapeClosesFromEitherPanel_data()
    {
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("key");
        QTest::newRow("first panel, Enter") << false << int(Qt::Key_Return);
        QTest::newRow("first panel, Esc") << false << int(Qt::Key_Escape);
        QTest::newRow("second panel, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("second panel, Esc") << true << int(Qt::Key_Escape);
    }
    void enterOrEscapeClosesFromEitherPanel()
    {
        QFETCH(bool, second);
        QFETCH(int, key);
        QWidget frame;
        frame.setGeometry(0, 0, 800, 600);
        bool onSecond = false;
        // The step runs inside ShowAbout's modal loop once the box is visible; onSecond records
        // which panel was up when the key went in, so each row is proved to test the panel it
        // names.
        WhenModal<THakelZClass>([&](THakelZClass* box) {
            if (second)
                DoubleClick(Image(box->Panel7(), "Image3"));
            onSecond = box->Panel8()->isVisible();
            QTest::keyClick(box, Qt::Key(key));
        });
        THakelZClass::ShowAbout(&frame); // returns only once the box has closed
        QCOMPARE(onSecond, second);
    }

    void okButtonsClose()
    {
        THakelZClass box(nullptr);
        box.show();
        // A click hides the box; it is shown again and the handler is called to reach the second
        // panel's button.
        Ok(box.Panel7(), "Button6")->click();
        QVERIFY(!box.isVisible());
        box.show();
        box.Image3DblClick();
        Ok(box.Panel8(), "Button7")->click();
        QVERIFY(!box.isVisible());
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
