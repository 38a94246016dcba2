// The road of one message, in process: NifTerm writes a message file into its
// UPLOAD folder moments before the program opens it; the window shows it as a
// pending reservation; the user edits, switches the template and saves with
// the check and the backup on; the file and its backup hold exactly the bytes
// they should.
#include "document_test_support.h"

#include <QLabel>

using namespace rabesko;
using namespace rabesko::test;

class TestDocumentRoad : public QObject
{
    Q_OBJECT

private slots:
    void oneMessageFromNifTermAndBack();
};

void TestDocumentRoad::oneMessageFromNifTermAndBack()
{
    Settings settings = DocumentFixture::Quiet();
    settings.Environment.AutoCheck = true;
    settings.Environment.BackUp = true;
    settings.Setting.ReserveDelay = 15;
    DocumentFixture f(settings);
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));

    // 1. NifTerm writes the message file and hands its path over.
    const QString path = f.Upload(QStringLiteral("99123101.stx"));
    const std::string written = S("SUB:お知らせ\r\nRE:1234\r\n一行目\r\n  二行目\r\n");
    WriteBytes(path, written);
    f.frame->OpenMessageFile(f.Native(path));

    // 2, 3. A window with the forum template and the fields filled; a file
    // written moments ago is a pending reservation.
    THakelEClass* w = f.Active();
    QVERIFY(w != nullptr);
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QVERIFY(w->PendingReservation());
    QCOMPARE(w->ShownTemplate(), TemplateKind::Forum);
    QCOMPARE(w->Edit1()->text(), U("お知らせ"));
    QCOMPARE(w->Edit2()->text(), QStringLiteral("1234"));
    QCOMPARE(BodyBytes(w), S("一行目\r\n  二行目\r\n"));
    QCOMPARE(w->windowTitle(), U("お知らせ"));
    QVERIFY(!w->IsModified());
    QVERIFY(f.frame->Registry().Contains(f.Native(path)));

    // 4. The frame offers to reserve and to cancel the reservation.
    const MainMenuItems& m = f.frame->Menus();
    QCOMPARE(m.menuFS->text(), U("予約(&S)"));
    QCOMPARE(m.menuFZ->text(), U("予約ｷｬﾝｾﾙ(&Z)"));
    QCOMPARE(f.frame->SpeedButton(4)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(6)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(5)->y(), kToolButtonHiddenTop);
    QCOMPARE(f.frame->StatusBar().Panel4->text(), path);

    // 5. Edits: a line typed at the end, the second line aligned left, a
    // quoted paste.
    w->Memo1()->setFocus();
    w->Memo1()->moveCursor(QTextCursor::End);
    Type(w->Memo1(), U("追記"));
    QTest::keyClick(w->Memo1(), Qt::Key_Return);
    QVERIFY(w->IsModified());
    SelectBody(w, S("一行目\r\n").size(), S("一行目\r\n").size());
    m.menuEL->setEnabled(true);
    m.menuEL->trigger();
    w->Memo1()->moveCursor(QTextCursor::End);
    SetClipboard(U("引用\n"));
    m.menuEQ->setEnabled(true);
    QTest::keyClick(w->Memo1(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(BodyBytes(w), S("一行目\r\n二行目\r\n追記\r\n>引用\r\n"));

    // The template switched to mail by its key: the comment-to number goes
    // to the top of the body; the mail fields are typed.
    QTest::keyClick(w->Memo1(), Qt::Key_F7);
    QCOMPARE(w->ShownTemplate(), TemplateKind::Mail);
    QCOMPARE(BodyBytes(w), S("RE:1234\r\n一行目\r\n二行目\r\n追記\r\n>引用\r\n"));
    QCOMPARE(w->Edit3()->text(), U("お知らせ"));
    QVERIFY(w->IsModified());
    w->Edit4()->setFocus();
    QTest::keyClicks(w->Edit4(), QStringLiteral("abc12345"));
    // The ID is tidied when the user goes on to the handle.
    w->Edit5()->setFocus();
    QTest::keyClicks(w->Edit5(), QStringLiteral("handle"));
    QCOMPARE(w->Edit4()->text(), QStringLiteral("ABC12345"));

    // 6. Reserve: the check finds nothing, the old file takes its backup name,
    // the header lines and the body are written under the same name.
    // The save item follows the reserve button, as the status refresh has it.
    QVERIFY(f.frame->SpeedButton(4)->isEnabled());
    m.menuFS->setEnabled(true);
    QTest::keyClick(w->Memo1(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.prompts.asked.size(), std::size_t(0));
    QCOMPARE(
        ReadBytes(path),
        S("TO:ABC12345\r\nSUB:お知らせ\r\nFROM:handle\r\nRE:1234\r\n一行目\r\n二行目\r\n追記\r\n"
          ">引用\r\n"));
    QCOMPARE(ReadBytes(f.Upload(QStringLiteral("99123101bak"))), written);

    // The reservation is made: the plain faces are back, nothing is pending.
    QVERIFY(!w->PendingReservation());
    QVERIFY(!w->IsModified());
    QCOMPARE(m.menuFS->text(), U("上書き保存(&S)"));
    QCOMPARE(m.menuFZ->text(), U("閉じる(&Z)"));
    QCOMPARE(f.frame->SpeedButton(5)->y(), kToolButtonTop);
    QCOMPARE(f.frame->SpeedButton(4)->y(), kToolButtonHiddenTop);
    QCOMPARE(f.frame->StatusBar().Panel4->text(), path);

    // Reopened, the file comes back as mail with the same fields.
    QVERIFY(w->close());
    QApplication::processEvents();
    QCOMPARE(f.Windows().size(), std::size_t(0));
    QVERIFY(!f.frame->Registry().Contains(f.Native(path)));
    MakeOld(path);
    f.frame->OpenMessageFile(f.Native(path));
    THakelEClass* again = f.Active();
    QVERIFY(again != nullptr);
    QVERIFY(!again->PendingReservation());
    QCOMPARE(again->ShownTemplate(), TemplateKind::Mail);
    QCOMPARE(again->Edit4()->text(), QStringLiteral("ABC12345"));
    QCOMPARE(again->Edit5()->text(), QStringLiteral("handle"));
    QCOMPARE(BodyBytes(again), S("RE:1234\r\n一行目\r\n二行目\r\n追記\r\n>引用\r\n"));
    f.CloseAll();
}

QTEST_MAIN(TestDocumentRoad)
#include "test_document_road.moc"
