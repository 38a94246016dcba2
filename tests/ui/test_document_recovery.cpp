// Recovery copies through the document windows: a copy only after a change,
// written when its timer runs out (run here at once, never waited for), gone
// after a save or a close without saving, and restored at the next start
// exactly as it was on screen.
#include "core/recovery/recovery_copy.h"
#include "document_test_support.h"
#include "ui/edit/document_recovery.h"
#include "ui/frame/frame_recovery.h"

#include <QDir>
#include <QFileInfo>

using namespace rabesko;
using namespace rabesko::test;

namespace {

QStringList Copies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.copy")}, QDir::Files | QDir::Hidden);
}

// Runs the window's copy timer now and waits for the writer.
void RunCopyTimer(THakelClass& frame, THakelEClass* w)
{
    QVERIFY(w->Recovery().Timer().isActive());
    w->Recovery().WriteCopy();
    frame.Recovery()->Flush();
}

// A window over "a" with copies in `folder`, changed, its copy written.
THakelEClass* ChangedWithCopy(DocumentFixture& f, const QString& folder, const QString& name)
{
    f.frame->EnableRecovery(f.Native(folder));
    THakelEClass* w = f.Open(name, "a\r\n");
    if (w == nullptr)
        return nullptr;
    Type(w->Memo1(), U("b"));
    RunCopyTimer(*f.frame, w);
    return w;
}

// The next start with copies in `folder`: its one offer of them, answered.
bool OfferedAtNextStart(DocumentFixture& f, const QString& folder, MessageAnswer answer)
{
    f.frame->EnableRecovery(f.Native(folder));
    f.prompts.answers = {answer};
    return f.frame->Recovery()->OfferOnce();
}

std::optional<RecoveryCopy> OnlyCopy(const QString& folder)
{
    const QStringList copies = Copies(folder);
    if (copies.size() != 1)
        return std::nullopt;
    return DecodeRecoveryCopy(ReadBytes(folder + u'/' + copies.front()));
}

} // namespace

class TestDocumentRecovery : public QObject
{
    Q_OBJECT

private slots:
    void aCopyFollowsChangesAndGoesWithASave()
    {
        QTemporaryDir state;
        const QString folder = state.path() + QStringLiteral("/rabesko");
        DocumentFixture f;
        f.frame->EnableRecovery(f.Native(folder));
        THakelEClass* w = f.Open(U("memo.txt"), "line\r\n");
        QVERIFY(w);
        // Loaded, not changed: no timer, no copy.
        QVERIFY(!w->Recovery().Timer().isActive());

        w->Memo1()->setFocus();
        Type(w->Memo1(), U("新"));
        QVERIFY(w->Recovery().Timer().isActive());
        QVERIFY(w->Recovery().Timer().interval() <= 2000);
        RunCopyTimer(*f.frame, w);
        QVERIFY(!w->Recovery().Timer().isActive());
        const std::optional<RecoveryCopy> copy = OnlyCopy(folder);
        QVERIFY(copy);
        QCOMPARE(QString::fromStdU16String(copy->body), U("新line\n"));
        QCOMPARE(copy->fileName, f.Native(f.Upload(U("memo.txt"))));
        QCOMPARE(QFileInfo(folder + u'/' + Copies(folder).front()).permissions() & 0x0077,
                 QFileDevice::Permissions());
        // The message file is never touched by a copy.
        QCOMPARE(ReadBytes(f.Upload(U("memo.txt"))), std::string("line\r\n"));

        w->menuFSClick();
        f.frame->Recovery()->Flush();
        QVERIFY(Copies(folder).isEmpty());
        QVERIFY(!w->Recovery().Timer().isActive());

        // Changed again and closed without saving: the copy goes too.
        Type(w->Memo1(), U("x"));
        RunCopyTimer(*f.frame, w);
        QCOMPARE(Copies(folder).size(), 1);
        f.prompts.answers = {MessageAnswer::No};
        QVERIFY(w->close());
        f.frame->Recovery()->Flush();
        QVERIFY(Copies(folder).isEmpty());

        // A new document with a template put in is no change.
        f.frame->menuFNRClick();
        QVERIFY(!f.Active()->Recovery().Timer().isActive());
        f.CloseAll();
    }

    void turnedOffNoCopyIsKept()
    {
        QTemporaryDir state;
        const QString folder = state.path() + QStringLiteral("/rabesko");
        DocumentFixture f;
        THakelEClass* w = ChangedWithCopy(f, folder, U("off.txt"));
        QVERIFY(w);
        QCOMPARE(Copies(folder).size(), 1);
        f.frame->settings().Environment.Recovery = false;
        f.frame->ApplyOptionsToDocuments();
        f.frame->Recovery()->Flush();
        QVERIFY(Copies(folder).isEmpty());
        Type(w->Memo1(), U("c"));
        QVERIFY(!w->Recovery().Timer().isActive());
        f.CloseAll();
    }

    // A folder that cannot be written is reported once, and editing goes on.
    void aFolderThatCannotBeWrittenIsReportedOnce()
    {
        QTemporaryDir state;
        const QString plainFile = state.path() + QStringLiteral("/file");
        WriteBytes(plainFile, "x");
        DocumentFixture f;
        f.frame->EnableRecovery(f.Native(plainFile + QStringLiteral("/rabesko")));
        THakelEClass* w = f.Open(U("report.txt"), "a\r\n");
        for (const char* typed : {"b", "c"}) {
            Type(w->Memo1(), U(typed));
            RunCopyTimer(*f.frame, w);
            QApplication::processEvents(); // the report comes from the writer's thread
        }
        QCOMPARE(f.prompts.asked.size(), std::size_t(1));
        QCOMPARE(f.prompts.asked.front().caption, U("Rabesko - 復元"));
        QVERIFY(f.prompts.asked.front().text.startsWith(plainFile + QStringLiteral("/rabesko")));
        QCOMPARE(BodyBytes(w), std::string("bca\r\n"));
        f.CloseAll();
    }

    // A killed run's copy comes back at the next start: the same texts, a
    // character Shift_JIS cannot hold included, file name, template and
    // pending reservation; a save then writes where the message was to go.
    void aKilledRunsCopyIsRestoredAndSaved()
    {
        QTemporaryDir state;
        const QString folder = state.path() + QStringLiteral("/rabesko");
        DocumentFixture before;
        before.frame->EnableRecovery(before.Native(folder));
        THakelEClass* w = before.Open(U("99123101.stx"), S("SUB:件名\r\n本文\r\n"), true);
        QVERIFY(w && w->PendingReservation());
        const TemplateKind kind = w->ShownTemplate();
        const QString path = before.Upload(U("99123101.stx"));
        w->Memo1()->setFocus();
        SelectBody(w, 0, 0);
        Type(w->Memo1(), U("追加\U0001F642"));
        RunCopyTimer(*before.frame, w);
        const QString body = w->Memo1()->Text();
        const QString caption = w->windowTitle();
        // Gone without a normal end, as a kill or a power cut leaves it.
        before.frame.reset();
        QCOMPARE(Copies(folder).size(), 1);

        DocumentFixture after;
        QVERIFY(OfferedAtNextStart(after, folder, MessageAnswer::Yes));
        QCOMPARE(after.prompts.asked.size(), std::size_t(1));
        QVERIFY(after.prompts.asked.front().text.contains(U("99123101.stx")));
        QCOMPARE(after.Windows().size(), std::size_t(1));
        THakelEClass* r = after.Windows().front();
        QCOMPARE(r->Memo1()->Text(), body);
        QCOMPARE(r->ShownTemplate(), kind);
        QVERIFY(r->PendingReservation());
        QVERIFY(r->IsModified());
        QCOMPARE(r->FileName(), after.Native(path));
        QCOMPARE(r->windowTitle(), caption);
        QCOMPARE(after.frame->Menus().menuFS->text(), U("予約(&S)"));
        // Asked once only.
        QVERIFY(after.frame->Recovery()->OfferOnce());
        QCOMPARE(after.prompts.asked.size(), std::size_t(1));

        // Without the character Shift_JIS cannot hold, the save goes where the
        // message was meant to go, and the copy goes.
        QTextCursor cursor = r->Memo1()->textCursor();
        cursor.setPosition(2);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        r->Memo1()->setTextCursor(cursor);
        r->Memo1()->textCursor().removeSelectedText();
        r->menuFSClick();
        after.frame->Recovery()->Flush();
        QCOMPARE(ReadBytes(path), S("SUB:件名\r\n追加本文\r\n"));
        QVERIFY(Copies(folder).isEmpty());
        after.CloseAll();
    }

    // A body that begins with U+FEFF comes back whole: a conversion that took
    // it for a byte-order mark would drop it.
    void aLeadingU_FEFFIsRestored()
    {
        QTemporaryDir state;
        const QString folder = state.path() + QStringLiteral("/rabesko");
        DocumentFixture before;
        before.frame->EnableRecovery(before.Native(folder));
        THakelEClass* w = before.Open(U("feff.txt"), "x\r\n");
        QVERIFY(w);
        QTextCursor cursor(w->Memo1()->document());
        cursor.insertText(QString(QChar(0xFEFF)));
        RunCopyTimer(*before.frame, w);
        const QString body = w->Memo1()->Text();
        QCOMPARE(body, QString(QChar(0xFEFF)) + U("x\n"));
        before.frame.reset();

        DocumentFixture after;
        QVERIFY(OfferedAtNextStart(after, folder, MessageAnswer::Yes));
        QCOMPARE(after.Windows().size(), std::size_t(1));
        QCOMPARE(after.Windows().front()->Memo1()->Text(), body);
        after.CloseAll();
    }

    void declinedCopiesAreRemoved()
    {
        QTemporaryDir state;
        const QString folder = state.path() + QStringLiteral("/rabesko");
        {
            DocumentFixture before;
            QVERIFY(ChangedWithCopy(before, folder, U("gone.txt")));
            before.frame.reset();
        }
        DocumentFixture after;
        QVERIFY(OfferedAtNextStart(after, folder, MessageAnswer::No));
        QCOMPARE(after.prompts.asked.size(), std::size_t(1));
        QVERIFY(after.Windows().empty());
        QVERIFY(Copies(folder).isEmpty());
    }
};

QTEST_MAIN(TestDocumentRecovery)
#include "test_document_recovery.moc"
