// The check while typing in a document window: the body's marks after
// typing, pasting, aligning and undo, the header inputs' marks, the ruler's
// column 80, the count in the status bar and the View menu item that turns
// all of it off.
#include "document_test_support.h"
#include "finding_mark_list.h"
#include "ui/edit/document_checks.h"

#include <QFrame>
#include <QLabel>

using namespace rabesko;
using namespace rabesko::test;

namespace {

QLabel* FindingCount(DocumentFixture& f)
{
    return f.frame->StatusBar().Panel4->findChild<QLabel*>(QStringLiteral("FindingCount"));
}

void Trigger(QAction* action)
{
    action->setEnabled(true);
    action->trigger();
}

// `bytes` written to `name` in the upload folder long ago and named at
// start-up: opened as the frame starts, before it is first on screen.
THakelEClass* OpenAtStart(DocumentFixture& f, const QString& name, const std::string& bytes)
{
    f.frame->hide();
    QCoreApplication::processEvents();
    const QString path = f.Upload(name);
    WriteBytes(path, bytes);
    MakeOld(path);
    f.frame->SetStartupFile(f.Native(path));
    f.frame->show();
    f.frame->OpenStartupFile();
    return f.Active();
}

} // namespace

class TestDocumentChecks : public QObject
{
    Q_OBJECT

private slots:
    void typingPastingAligningAndUndoMarkTheBody()
    {
        DocumentFixture f;
        const std::string indented = "        //x\r\n";
        THakelEClass* w = f.Open(U("live.txt"), std::string(78, 'a') + "\r\n" + indented);
        QVERIFY(w);
        QCOMPARE(Marks(*w->Memo1()), std::vector<Mark>());
        QVERIFY(FindingCount(f) && FindingCount(f)->isVisibleTo(f.frame.get()));
        QCOMPARE(FindingCount(f)->text(), U("指摘:0"));

        // Typed past byte 80: the part past it is marked.
        w->Memo1()->setFocus();
        SelectBody(w, 78, 78);
        Type(w->Memo1(), U("bcd"));
        const std::string typed = std::string(78, 'a') + "bcd\r\n";
        const std::vector<Mark> over80{{0, 80, 1, FindingKind::Over80Bytes}};
        QCOMPARE(Marks(*w->Memo1()), over80);
        QCOMPARE(FindingCount(f)->text(), U("指摘:1"));
        // The status text beside the count is the file name as ever.
        QCOMPARE(f.frame->StatusBar().Panel4->text(), f.Upload(U("live.txt")));

        // Pasted: a TAB and a machine-dependent character, named in the tip.
        SelectBody(w, 81, 81);
        SetClipboard(U("\n\t①"));
        Trigger(f.frame->Menus().menuEP);
        QCOMPARE(BodyBytes(w), typed + "\t" + S("①") + "\r\n" + indented);
        QCOMPARE(Marks(*w->Memo1()), (std::vector<Mark>{{0, 80, 1, FindingKind::Over80Bytes},
                                                        {1, 0, 1, FindingKind::TabCode},
                                                        {1, 1, 1, FindingKind::MachineDependent}}));
        const int circled = w->Memo1()->document()->findBlockByNumber(1).position() + 1;
        QCOMPARE(w->Checks().Marks().TipAt(circled), U("機種依存文字「①」(8740)"));
        QCOMPARE(FindingCount(f)->text(), U("指摘:3"));

        // Undo of the paste takes its marks away.
        Trigger(f.frame->Menus().menuEU);
        QCOMPARE(BodyBytes(w), typed + indented);
        QCOMPARE(Marks(*w->Memo1()), over80);
        QCOMPARE(FindingCount(f)->text(), U("指摘:1"));

        // Aligned to the left, the second line starts with "//": marked.
        SelectBody(w, 85, 85);
        Trigger(f.frame->Menus().menuEL);
        QCOMPARE(BodyBytes(w), typed + "//x\r\n");
        QCOMPARE(Marks(*w->Memo1()),
                 (std::vector<Mark>{{0, 80, 1, FindingKind::Over80Bytes},
                                    {1, 0, 2, FindingKind::ForbiddenLineStart}}));
        QCOMPARE(FindingCount(f)->text(), U("指摘:2"));
        Trigger(f.frame->Menus().menuEU);
        QCOMPARE(BodyBytes(w), typed + indented);
        QCOMPARE(Marks(*w->Memo1()), over80);

        f.CloseAll();
        QVERIFY(FindingCount(f)->isHidden());
    }

    void aForbiddenLineStartAndAHeaderLineBreakAreMarked()
    {
        DocumentFixture f;
        f.frame->menuFNRClick();
        THakelEClass* w = f.Active();
        w->Memo1()->setFocus();
        Type(w->Memo1(), U("//x"));
        QCOMPARE(Marks(*w->Memo1()),
                 (std::vector<Mark>{{0, 0, 2, FindingKind::ForbiddenLineStart}}));

        // The title with a machine-dependent character, then a line break.
        w->Edit1()->setText(U("題②"));
        QVERIFY(w->Checks().InputMarked(HeaderInput::ForumTitle));
        QCOMPARE(w->Edit1()->toolTip(), U("機種依存文字「②」(8741)"));
        QCOMPARE(FindingCount(f)->text(), U("指摘:2"));
        w->Edit1()->setText(U("a\r\nb"));
        QVERIFY(w->Checks().InputMarked(HeaderInput::ForumTitle));
        QCOMPARE(w->Edit1()->toolTip(), U("タイトルに改行コードが含まれています。"));
        const QColor marked = w->Edit1()->palette().color(QPalette::Base);
        QVERIFY(marked != w->Edit5()->palette().color(QPalette::Base));
        w->Edit1()->setText(U("ok"));
        QVERIFY(!w->Checks().InputMarked(HeaderInput::ForumTitle));
        QVERIFY(w->Edit1()->toolTip().isEmpty());
        QCOMPARE(w->Edit1()->palette().color(QPalette::Base),
                 w->Edit5()->palette().color(QPalette::Base));
        QCOMPARE(FindingCount(f)->text(), U("指摘:1"));
        f.CloseAll();
    }

    // The ruler marks column 80: under the ruler's last digit.
    void theRulerMarksColumn80()
    {
        DocumentFixture f;
        THakelEClass* w = f.Open(U("ruler.txt"), "x\r\n");
        QVERIFY(w);
        QFrame* mark = w->Checks().RulerMark();
        QVERIFY(!mark->isHidden());
        const QLabel* ruler = w->Label(6);
        QVERIFY(mark->x() > ruler->x());
        QVERIFY(mark->x() + mark->width() <= ruler->x() + ruler->width() + 1);
        QVERIFY(mark->x() + mark->width() >= ruler->x() + ruler->width() - 1);
        f.CloseAll();
    }

    // The message named at start-up opens before the frame is first on
    // screen: its text goes out without waiting for the check, whose marks
    // and count follow the first paint.
    void theStartUpMessageIsMarkedAfterItsFirstPaint()
    {
        DocumentFixture f;
        THakelEClass* w = OpenAtStart(f, U("start.txt"), "x\ty\r\n");
        QVERIFY(w);
        QCOMPARE(BodyBytes(w), std::string("x\ty\r\n"));
        QCOMPARE(Marks(*w->Memo1()), std::vector<Mark>());

        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        const std::vector<Mark> tab{{0, 1, 1, FindingKind::TabCode}};
        QTRY_COMPARE(Marks(*w->Memo1()), tab);
        QTRY_COMPARE(FindingCount(f)->text(), U("指摘:1"));
        // Typing goes on from there, line by line.
        w->Memo1()->setFocus();
        SelectBody(w, 0, 0);
        Type(w->Memo1(), U("\t"));
        QCOMPARE(Marks(*w->Memo1()).size(), std::size_t(2));
        f.CloseAll();
    }

    // A repaint already waiting when the start-up message is first painted
    // (the frame's activation) goes out before the check looks at the text:
    // the screen settles without waiting for the whole text's marks.
    void aRepaintWaitingAtTheFirstPaintGoesBeforeTheCheck()
    {
        DocumentFixture f;
        THakelEClass* w = OpenAtStart(f, U("waiting.txt"), "x\ty\r\n");
        QVERIFY(w);

        std::vector<std::string> order;
        const auto kRepaint = static_cast<QEvent::Type>(QEvent::registerEventType());
        // Stands for a repaint: Qt posts those at low priority.
        struct Probe : QObject
        {
            QEvent::Type repaint;
            QWidget* viewport;
            std::vector<std::string>* order;
            bool posted = false;
            bool eventFilter(QObject* watched, QEvent* e) override
            {
                if (!posted && watched == viewport && e->type() == QEvent::Paint) {
                    posted = true;
                    QCoreApplication::postEvent(this, new QEvent(repaint), Qt::LowEventPriority);
                }
                return false;
            }
            void customEvent(QEvent* e) override
            {
                if (e->type() == repaint)
                    order->push_back("repaint");
            }
        } probe;
        probe.repaint = kRepaint;
        probe.viewport = w->Memo1()->viewport();
        probe.order = &order;
        w->Memo1()->viewport()->installEventFilter(&probe);
        connect(&w->Checks().Marks(), &FindingMarks::CountChanged, &probe,
                [&order](std::size_t) { order.push_back("marks"); });

        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        QTRY_COMPARE(order.size(), std::size_t(2));
        QCOMPARE(order, (std::vector<std::string>{"repaint", "marks"}));
        QCOMPARE(Marks(*w->Memo1()), (std::vector<Mark>{{0, 1, 1, FindingKind::TabCode}}));
        w->Memo1()->viewport()->removeEventFilter(&probe);
        f.CloseAll();
    }

    void theViewMenuItemTurnsTheMarksOffAndOn()
    {
        DocumentFixture f;
        THakelEClass* w = f.Open(U("view.txt"), "\tx\r\n");
        QVERIFY(w);
        w->Edit1()->setText(U("③"));
        const MainMenuItems& m = f.frame->Menus();
        f.frame->menuVClick();
        QCOMPARE(m.menuVC->text(), U("チェック結果の表示"));
        QVERIFY(m.menuVC->isCheckable() && m.menuVC->isChecked());
        QCOMPARE(Marks(*w->Memo1()).size(), std::size_t(1));

        m.menuVC->trigger();
        QVERIFY(!f.frame->settings().Environment.LiveCheck);
        f.frame->menuVClick();
        QVERIFY(!m.menuVC->isChecked());
        QCOMPARE(Marks(*w->Memo1()), std::vector<Mark>());
        QVERIFY(!w->Checks().InputMarked(HeaderInput::ForumTitle));
        QVERIFY(w->Checks().RulerMark()->isHidden());
        QVERIFY(FindingCount(f)->isHidden());
        // Typing while off marks nothing.
        w->Memo1()->setFocus();
        Type(w->Memo1(), U("\t"));
        QCOMPARE(Marks(*w->Memo1()), std::vector<Mark>());

        m.menuVC->trigger();
        QVERIFY(f.frame->settings().Environment.LiveCheck);
        QCOMPARE(Marks(*w->Memo1()).size(), std::size_t(2));
        QVERIFY(!w->Checks().RulerMark()->isHidden());
        QCOMPARE(FindingCount(f)->text(), U("指摘:2")); // the title is hidden in a plain document
        f.CloseAll();
    }
};

QTEST_MAIN(TestDocumentChecks)
#include "test_document_checks.moc"
