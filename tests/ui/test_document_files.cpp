// Opening and saving through the document window and the frame, against real
// files in a temporary NifTerm folder: saved bytes, backups, Save As, the
// checks before opening and saving, failures, and the reservation list.
#include "document_test_support.h"

#include "modal_driver.h"
#include "ui/dialog/prompt_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <sys/stat.h>

using namespace rabesko;
using namespace rabesko::test;

// Drives the document windows and the frame from Qt Test slots, each against real files that a
// DocumentFixture lays out under its root and UPLOAD folders, then checks the bytes on disk, the
// window state and the prompts that were raised. Prompt and save-dialog answers are queued on the
// fixture before the call that will ask for them, and what was asked is recorded so each test can
// count and compare the questions afterwards. A queue that runs out acts as a cancel, which
// several tests use to end a repeated dialog. Most tests end with CloseAll so that no window
// outlives its fixture.
class TestDocumentFiles : public QObject
{
    Q_OBJECT

private slots:
    void openConvertsAndSavesTheSameBytes();
    // Qt Test pairs this _data slot with the slot of the same name, running
    // savedBytesFollowTheTemplate once per row added here.
    void savedBytesFollowTheTemplate_data();
    void savedBytesFollowTheTemplate();
    void saveWithBackupKeepsTheOldestVersion();
    void saveAsAnUntitledDocument();
    void saveAsKeepsATitleCaption();
    void saveAsAsksBeforeOverwriting();
    void saveAsRefusesReadOnlyTargets();
    void saveAsRefusesAFileOpenInAnotherWindow();
    void saveAsCancelledChangesNothing();
    void saveAsNoticeWhileSaveAsInfoIsOn();
    void saveOfAReadOnlyFileTurnsIntoSaveAs();
    void failedSaveKeepsTheWindowModified();
    void fileOfThe32KLimit();
    void nulIsShownAndSavedBack();
    void saveBeyondTheLimitAsksFirst();
    void headerLineBreakStopsTheSaveWithTheCheckOff();
    void fifoIsRefusedWithoutWaiting();
    void alreadyOpenFileIsRefused();
    void missingFileIsReportedWithoutWindow();
    void checkBeforeSaveStopsAndSelects();
    void checkBeforeSaveAnsweredNoSaves();
    void characterShiftJisCannotHoldIsRefusedAtSave();
    void delayTestCaption();
    void autoDeactiveSavesAndCloses();
    void reservationsNextAndAll();
    void reservationListMissing();
};

void TestDocumentFiles::openConvertsAndSavesTheSameBytes()
{
    DocumentFixture f;
    // SUB and RE header lines are followed by the body, so the document opens with the Forum
    // template and the body keeps only the final line.
    const std::string bytes = S("SUB:テスト\r\nRE:123\r\n本文\r\n");
    THakelEClass* w = f.Open(U("forum.stx"), bytes);
    QVERIFY(w != nullptr);
    QCOMPARE(w->ShownTemplate(), TemplateKind::Forum);
    QCOMPARE(w->Edit1()->text(), U("テスト"));
    QCOMPARE(w->Edit2()->text(), QStringLiteral("123"));
    QCOMPARE(BodyBytes(w), S("本文\r\n"));
    QCOMPARE(w->windowTitle(), U("テスト"));
    QVERIFY(!w->IsModified());
    QVERIFY(!w->PendingReservation());
    // The fourth status panel shows the full path of the opened file in the upload folder.
    QCOMPARE(f.frame->StatusBar().Panel4->text(), f.Upload(U("forum.stx")));

    // Saved unchanged, the bytes are the same; an edit goes to the file.
    w->menuFSClick();
    QCOMPARE(ReadBytes(f.Upload(U("forum.stx"))), bytes);
    w->Memo1()->moveCursor(QTextCursor::End);
    Type(w->Memo1(), U("追記"));
    QVERIFY(w->IsModified());
    // The ninth panel is filled by hand so that the save can be seen clearing it.
    f.frame->StatusBar().Panel9->setText(U("更新"));
    w->menuFSClick();
    // Typing at the end after the final CR LF adds the text with no line break after it.
    QCOMPARE(ReadBytes(f.Upload(U("forum.stx"))), S("SUB:テスト\r\nRE:123\r\n本文\r\n追記"));
    QVERIFY(!w->IsModified());
    QVERIFY(f.frame->StatusBar().Panel9->text().isEmpty());
    QCOMPARE(f.prompts.asked.size(), std::size_t(0));
    f.CloseAll();
}

void TestDocumentFiles::savedBytesFollowTheTemplate_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("saved");
    // LF and lone CR line ends are written back as CR LF.
    QTest::newRow("lf header") << QByteArray("SUB:abc\nbody") << int(TemplateKind::WebBoard)
                               << QByteArray("SUB:abc\r\nbody");
    // A lone CR after the TO value and lower-case keys both come back normalised: every break as
    // CR LF and the keys in upper case.
    QTest::newRow("mail") << QByteArray("to:ABC12345\rsub:t\r\nfrom:h\r\nx\r\n")
                          << int(TemplateKind::Mail)
                          << QByteArray("TO:ABC12345\r\nSUB:t\r\nFROM:h\r\nx\r\n");
    // A file that starts with an RE line and has no SUB line is still shown as Forum.
    QTest::newRow("reply first") << QByteArray("re:100\r\n") << int(TemplateKind::Forum)
                                 << QByteArray("RE:100\r\n");
    // An empty file stays empty, with no line break added on save.
    QTest::newRow("plain empty") << QByteArray("") << int(TemplateKind::Plain) << QByteArray("");
    QTest::newRow("no final break")
        << QByteArray("text") << int(TemplateKind::Plain) << QByteArray("text");
}

void TestDocumentFiles::savedBytesFollowTheTemplate()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kind);
    QFETCH(QByteArray, saved);
    DocumentFixture f;
    THakelEClass* w = f.Open(U("t.txt"), file.toStdString());
    QVERIFY(w != nullptr);
    QCOMPARE(int(w->ShownTemplate()), kind);
    // A change and its undoing leave the document modified, so it is written.
    Type(w->Memo1(), QStringLiteral("q"));
    // Backspace removes the typed q, so the text matches the file again but the modified flag
    // stays set and the save writes.
    QTest::keyClick(w->Memo1(), Qt::Key_Backspace);
    w->menuFSClick();
    // The written file is what the template produces from its fields and body, not the bytes that
    // were read.
    QCOMPARE(ReadBytes(f.Upload(U("t.txt"))), saved.toStdString());
    f.CloseAll();
}

void TestDocumentFiles::saveWithBackupKeepsTheOldestVersion()
{
    Settings settings = DocumentFixture::Quiet();
    // With backups on, the first save copies the file as it was to a file named from the stem with
    // bak in place of the extension.
    settings.Environment.BackUp = true;
    DocumentFixture f(settings);
    const std::string original = "first\r\n";
    THakelEClass* w = f.Open(U("99123101.stx"), original);
    const QString path = f.Upload(U("99123101.stx"));
    const QString backup = f.Upload(U("99123101bak"));

    w->Memo1()->moveCursor(QTextCursor::End);
    Type(w->Memo1(), QStringLiteral("second"));
    w->menuFSClick();
    QCOMPARE(ReadBytes(backup), original);
    QCOMPARE(ReadBytes(path), std::string("first\r\nsecond"));

    Type(w->Memo1(), QStringLiteral("!"));
    w->menuFSClick();
    // The second save does not replace the backup, which still holds the contents from before the
    // first save.
    QCOMPARE(ReadBytes(backup), original);
    QCOMPARE(ReadBytes(path), std::string("first\r\nsecond!"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsAnUntitledDocument()
{
    DocumentFixture f;
    f.frame->menuFNRClick();
    THakelEClass* w = f.Active();
    // A new Forum document with no file is numbered in its caption.
    QCOMPARE(w->windowTitle(), U("無題 1"));
    Type(w->Edit2(), QStringLiteral("42"));
    Type(w->Memo1(), U("本文"));
    const QString target = f.Upload(U("New.STX"));
    f.saveDialog.answers = {target};

    // Save without a file name is Save As.
    w->menuFSClick();
    // The Save with no file name asked the dialog exactly once, and the request is checked field
    // by field.
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(1));
    const SaveDialogRequest& request = f.saveDialog.asked[0];
    QCOMPARE(request.directory, f.root.path() + QStringLiteral("/UPLOAD"));
    QVERIFY(request.fileName.isEmpty());
    QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
    // Both half-width filter names are compared byte for byte; the first filter accepts stx as
    // well as txt.
    QCOMPARE(request.filter, U("ﾃｷｽﾄﾌｧｲﾙ(*.stx *.txt);;ﾃｷｽﾄﾌｧｲﾙ(*.txt);;全てのﾌｧｲﾙ(*)"));

    // Edit2 becomes the RE line; with no title, no SUB line is written.
    QCOMPARE(ReadBytes(target), S("RE:42\r\n本文"));
    // The caption takes the file name with only its first letter in capitals, so New.STX shows as
    // New.stx.
    QCOMPARE(w->windowTitle(), QStringLiteral("New.stx"));
    QVERIFY(!w->IsModified());
    // The frame's registry holds the native path of the new file, which is how other windows see
    // it as open.
    QVERIFY(f.frame->Registry().Contains(f.Native(target)));
    QCOMPARE(w->FileName(), f.Native(target));

    // The next Save As starts in the upload folder again, offering the name.
    f.saveDialog.answers = {f.root.path() + QStringLiteral("/other.txt")};
    w->menuFAClick();
    QCOMPARE(f.saveDialog.asked[1].directory, f.root.path() + QStringLiteral("/UPLOAD"));
    QCOMPARE(f.saveDialog.asked[1].fileName, QStringLiteral("New.STX"));
    // Save As under another name drops the old path from the registry and registers the new one.
    QVERIFY(!f.frame->Registry().Contains(f.Native(target)));
    QVERIFY(f.frame->Registry().Contains(f.Native(f.root.path() + QStringLiteral("/other.txt"))));
    // A Forum document with no title took the file's name; it keeps it.
    QCOMPARE(w->windowTitle(), QStringLiteral("New.stx"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsKeepsATitleCaption()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("a.txt"), "SUB:Title\r\nx");
    QCOMPARE(w->windowTitle(), QStringLiteral("Title"));
    f.saveDialog.answers = {f.Upload(U("b.txt"))};
    w->menuFAClick();
    QCOMPARE(w->windowTitle(), QStringLiteral("Title"));
    QCOMPARE(ReadBytes(f.Upload(U("b.txt"))), std::string("SUB:Title\r\nx"));

    // A Plain document shows the new file's name.
    w->menuVMNClick();
    f.saveDialog.answers = {f.Upload(U("c.txt"))};
    w->menuFAClick();
    // The expected caption follows the same capitalisation rule, turning c.txt into C.txt.
    QCOMPARE(w->windowTitle(), QStringLiteral("C.txt"));
    QCOMPARE(ReadBytes(f.Upload(U("c.txt"))), std::string("SUB:Title\r\nx"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsAsksBeforeOverwriting()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("a.txt"), "new");
    const QString existing = f.Upload(U("exists.txt"));
    // The target already exists with different bytes so that an unwanted overwrite would show in
    // the file.
    WriteBytes(existing, "old");

    // No: the dialog comes back; cancelling it writes nothing.
    f.saveDialog.answers = {existing};
    f.prompts.answers = {MessageAnswer::No};
    w->menuFAClick();
    // Two dialog requests show that the No reopened the dialog instead of ending Save As.
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(2));
    QCOMPARE(f.saveDialog.asked[1].fileName, existing);
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 名前を付けて保存"));
    QCOMPARE(f.prompts.asked[0].text, existing + U(" は既に存在します。\n上書きしますか？"));
    // A Yes/No question, not an OK notice, so the answer decides whether the file is written.
    QCOMPARE(f.prompts.asked[0].buttons, MessageButtons::YesNo);
    QCOMPARE(ReadBytes(existing), std::string("old"));

    // Yes overwrites.
    f.saveDialog.answers = {existing};
    f.prompts.answers = {MessageAnswer::Yes};
    w->menuFAClick();
    QCOMPARE(ReadBytes(existing), std::string("new"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsRefusesReadOnlyTargets()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("a.txt"), "text");
    const QString locked = f.Upload(U("locked.txt"));
    WriteBytes(locked, "keep");
    // Only read permissions remain, which makes the target read-only for the owner too.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString free = f.Upload(U("free.txt"));
    // The first answer is refused, and the second answer from the same queue is taken by the
    // reopened dialog.
    f.saveDialog.answers = {locked, free};
    w->menuFAClick();
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(2));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    // The text joins the path and the message with a full-width space, unlike the other messages,
    // which use an ASCII space.
    QCOMPARE(f.prompts.asked[0].text, locked + U("　は上書き禁止です。"));
    QCOMPARE(f.prompts.asked[0].icon, MessageIcon::Error);
    QCOMPARE(ReadBytes(locked), std::string("keep"));
    QCOMPARE(ReadBytes(free), std::string("text"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsRefusesAFileOpenInAnotherWindow()
{
    DocumentFixture f;
    // A second window holds b.txt, so the registry already contains that path when Save As picks
    // it.
    QVERIFY(f.Open(U("b.txt"), "theirs") != nullptr);
    THakelEClass* w = f.Open(U("a.txt"), "mine");
    const QString taken = f.Upload(U("b.txt"));
    const QString free = f.Upload(U("c.txt"));
    // The taken path is refused and the dialog reopens for the free path.
    f.saveDialog.answers = {taken, free};
    w->menuFAClick();
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(2));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 名前を付けて保存"));
    QCOMPARE(f.prompts.asked[0].text, taken + U(" は既に開いています。"));
    QCOMPARE(ReadBytes(taken), std::string("theirs"));
    QCOMPARE(ReadBytes(free), std::string("mine"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsCancelledChangesNothing()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("a.txt"), "text");
    Type(w->Memo1(), QStringLiteral("x"));
    const std::string name = w->FileName();
    // No dialog answer is queued, so the dialog returns a cancel.
    w->menuFAClick();
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(1));
    QCOMPARE(w->FileName(), name);
    QVERIFY(w->IsModified());
    // The original path stays registered and the file on disk is untouched.
    QVERIFY(f.frame->Registry().Contains(name));
    QCOMPARE(ReadBytes(f.Upload(U("a.txt"))), std::string("text"));
    f.CloseAll();
}

void TestDocumentFiles::saveAsNoticeWhileSaveAsInfoIsOn()
{
    Settings settings = DocumentFixture::Quiet();
    settings.Setting.SaveAsInfo = true;
    DocumentFixture f(settings);
    THakelEClass* w = f.Open(U("a.txt"), "text");

    // Set inside the modal handler, so the assertion after the call can tell whether the notice
    // appeared with the expected panel and caption.
    bool shown = false;
    // The handler is installed before menuFAClick because the notice runs modally inside that call
    // and has to be answered from within it.
    WhenModal<THakelXClass>([&](THakelXClass* notice) {
        shown = notice->ShownPanel() == THakelXClass::Panel::Panel3 &&
                notice->windowTitle() == U("Rabesko - 名前を付けて保存");
        // Ticking the box before OK turns SaveAsInfo off in the frame's settings, as the check
        // after the call confirms.
        notice->findChild<QCheckBox*>(QStringLiteral("DontShowAgain"))->setChecked(true);
        notice->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    f.saveDialog.answers = {f.Upload(U("b.txt"))};
    w->menuFAClick();
    QVERIFY(shown);
    QVERIFY(!f.frame->settings().Setting.SaveAsInfo);
    QCOMPARE(ReadBytes(f.Upload(U("b.txt"))), std::string("text"));

    // Off now: the next Save As shows no notice.
    f.saveDialog.answers = {f.Upload(U("c.txt"))};
    w->menuFAClick();
    QCOMPARE(ReadBytes(f.Upload(U("c.txt"))), std::string("text"));
    f.CloseAll();
}

void TestDocumentFiles::saveOfAReadOnlyFileTurnsIntoSaveAs()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("ro.txt"), "old");
    const QString path = f.Upload(U("ro.txt"));
    // Owner read only: the plain Save finds the file read-only, reports it and then falls back to
    // Save As.
    QFile::setPermissions(path, QFile::ReadOwner);
    Type(w->Memo1(), QStringLiteral("new "));
    f.saveDialog.answers = {f.Upload(U("copy.txt"))};
    w->menuFSClick();
    // One prompt (the refusal) and one dialog, with the Save caption rather than the Save As one.
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 上書き保存"));
    QCOMPARE(f.prompts.asked[0].text, path + U("　は上書き禁止です。"));
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(1));
    QCOMPARE(ReadBytes(path), std::string("old"));
    // The typed text went in at the start of the body, ahead of the old text.
    QCOMPARE(ReadBytes(f.Upload(U("copy.txt"))), std::string("new old"));
    f.CloseAll();
}

void TestDocumentFiles::failedSaveKeepsTheWindowModified()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("gone.txt"), "text");
    Type(w->Memo1(), QStringLiteral("x"));
    // The folder disappears under the document.
    QVERIFY(QDir(f.root.path() + QStringLiteral("/UPLOAD")).removeRecursively());
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko"));
    QCOMPARE(f.prompts.asked[0].icon, MessageIcon::Error);
    QVERIFY(f.prompts.asked[0].text.contains(U("に書き込めません")));
    QVERIFY(w->IsModified());
    // The busy cursor is taken down on failure too.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The operation is over: no "保存中:" stays in the status bar.
    QCOMPARE(f.frame->StatusBar().Panel4->text(), f.Upload(U("gone.txt")));

    // Yes on the close question: the failed save keeps the window open.
    f.prompts.answers = {MessageAnswer::Yes};
    // close returns false: the close question was answered Yes, the save failed and the window
    // stayed open.
    QVERIFY(!w->close());
    QApplication::processEvents();
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QVERIFY(w->IsModified());
    QCOMPARE(f.prompts.asked.size(), std::size_t(3)); // question, then the error
    f.CloseAll();
}

void TestDocumentFiles::fileOfThe32KLimit()
{
    DocumentFixture f;
    // 32767 bytes is the largest size that opens; the body keeps all of them.
    THakelEClass* w = f.Open(U("small.txt"), std::string(32767, 'a'));
    QVERIFY(w != nullptr);
    QCOMPARE(BodyBytes(w).size(), std::size_t(32767));

    // One byte more is refused with no window and no registry entry.
    QVERIFY(f.Open(U("big.txt"), std::string(32768, 'a')) == nullptr);
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 開く"));
    QCOMPARE(f.prompts.asked[0].text, f.Upload(U("big.txt")) + U(" は32Kを超えています。"));
    QCOMPARE(f.prompts.asked[0].icon, MessageIcon::Error);
    QVERIFY(!f.frame->Registry().Contains(f.Native(f.Upload(U("big.txt")))));
    f.CloseAll();
}

void TestDocumentFiles::nulIsShownAndSavedBack()
{
    DocumentFixture f;
    // The length 31 is passed explicitly because the NUL inside would otherwise end the string at
    // bo; the four lines are 7, 6, 7 and 11 bytes.
    const std::string bytes("SUB:a\r\nRE:1\r\nbo\0dy\r\nmore text\r\n", 31);
    THakelEClass* w = f.Open(U("nul.stx"), bytes);
    QVERIFY(w != nullptr);
    // The NUL shows as the mark of its byte, and the text goes on after it.
    QCOMPARE(w->Memo1()->Text(), QString::fromUtf16(u"bo\uF780dy\nmore text\n"));
    w->menuFSClick();
    QCOMPARE(ReadBytes(f.Upload(U("nul.stx"))), bytes);

    // A pasted NUL shows as the same mark and is written as the byte.
    w->Memo1()->setFocus();
    w->Memo1()->moveCursor(QTextCursor::End);
    // QChar(0) builds a one-character string with a real NUL, which a literal could not hold.
    SetClipboard(QString(QChar(0)) + QStringLiteral("z"));
    w->menuEPClick();
    QVERIFY(w->Memo1()->Text().endsWith(QString::fromUtf16(u"\n\uF780z")));
    w->menuFSClick();
    // The two-byte constructor again keeps the NUL, so the file gains exactly a NUL and z.
    QCOMPARE(ReadBytes(f.Upload(U("nul.stx"))), bytes + std::string("\0z", 2));
    QCOMPARE(f.prompts.asked.size(), std::size_t(0));
    f.CloseAll();
}

void TestDocumentFiles::saveBeyondTheLimitAsksFirst()
{
    DocumentFixture f;
    // 32767 bytes with LF line ends open; with CR LF they would not.
    std::string lf;
    // Adds ten-byte lines while they fit: 3276 of them give 32760 bytes, and seven x characters
    // bring it to 32767.
    while (lf.size() + 10 <= 32767)
        lf += "123456789\n";
    // With each of the 3276 LFs written as CR LF, the body would be 32767 + 3276 = 36043 bytes,
    // beyond what opens.
    lf += std::string(32767 - lf.size(), 'x');
    THakelEClass* w = f.Open(U("lf.txt"), lf);
    QVERIFY(w != nullptr);
    // The body's size after opening is what the warning and the later save are checked against.
    const std::size_t grown = BodyBytes(w).size();

    // The default answer writes nothing and keeps the text.
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 上書き保存"));
    QCOMPARE(f.prompts.asked[0].text,
             f.Upload(U("lf.txt")) + U(" は") + QString::number(grown) +
                 U("ﾊﾞｲﾄになり、32767ﾊﾞｲﾄ(32K)を超えるため、保存すると次からは開けません。\n"
                   "保存しますか？"));
    QCOMPARE(f.prompts.asked[0].icon, MessageIcon::Warning);
    // The default button is No, which is why an empty answer queue leaves the file as it was.
    QCOMPARE(f.prompts.asked[0].buttons, MessageButtons::YesNoDefaultNo);
    QCOMPARE(ReadBytes(f.Upload(U("lf.txt"))), lf);
    QCOMPARE(BodyBytes(w).size(), grown);

    f.prompts.answers = {MessageAnswer::Yes};
    w->menuFSClick();
    // After Yes the whole grown body is written even though it is over the limit.
    QCOMPARE(ReadBytes(f.Upload(U("lf.txt"))).size(), grown);
    QVERIFY(!w->IsModified());
    f.CloseAll();
}

void TestDocumentFiles::headerLineBreakStopsTheSaveWithTheCheckOff()
{
    DocumentFixture f; // the check before saving is off
    const std::string bytes = S("SUB:タイトル\r\nRE:12\r\nbody\r\n");
    THakelEClass* w = f.Open(U("t.stx"), bytes);
    w->Edit1()->setFocus();
    // end(false) moves the cursor to the end of the title without selecting, so the paste appends.
    w->Edit1()->end(false);
    SetClipboard(QStringLiteral("a\nb"));
    w->menuEPClick();
    // The pasted LF is held as CR LF inside the title input.
    QCOMPARE(InputBytes(w->Edit1()), S("タイトルa\r\nb"));
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - チェック"));
    QCOMPARE(f.prompts.asked[0].text,
             U("タイトルに改行コードが含まれています。\n保存処理を中断します。"));
    // An OK-only message: this stop cannot be declined, unlike the checks that AutoCheck adds.
    QCOMPARE(f.prompts.asked[0].buttons, MessageButtons::Ok);
    QCOMPARE(ReadBytes(f.Upload(U("t.stx"))), bytes);
    QVERIFY(w->IsModified());
    // Focus goes back to the title input that holds the break.
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Edit1()));
    f.CloseAll();
}

void TestDocumentFiles::fifoIsRefusedWithoutWaiting()
{
    DocumentFixture f;
    const QString fifo = f.Upload(U("fifo.stx"));
    // The FIFO is made inside the fixture's upload folder, so it is removed with the rest of the
    // fixture's files.
    QCOMPARE(::mkfifo(f.Native(fifo).c_str(), 0600), 0);
    // Opening it as a FIFO is opened would wait here for a writer.
    f.frame->OpenMessageFile(f.Native(fifo));
    QCOMPARE(f.Windows().size(), std::size_t(0));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko"));
    QCOMPARE(f.prompts.asked[0].text, fifo + U(" を読み込めません"));
    QVERIFY(!f.frame->Registry().Contains(f.Native(fifo)));
    f.CloseAll();
}

void TestDocumentFiles::alreadyOpenFileIsRefused()
{
    DocumentFixture f;
    QVERIFY(f.Open(U("a.txt"), "a") != nullptr);
    const QString path = f.Upload(U("a.txt"));
    f.frame->OpenMessageFile(f.Native(path));
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].text, path + U(" は既に開いています。"));
    // Under another name of the same file too.
    f.frame->OpenMessageFile(f.Native(f.root.path() + QStringLiteral("/UPLOAD/../UPLOAD/a.txt")));
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QCOMPARE(f.prompts.asked.size(), std::size_t(2));
    f.CloseAll();
}

void TestDocumentFiles::missingFileIsReportedWithoutWindow()
{
    DocumentFixture f;
    f.frame->OpenMessageFile(f.Native(f.Upload(U("none.txt"))));
    QCOMPARE(f.Windows().size(), std::size_t(0));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko"));
    // Only the start of the text is checked; the rest of the message is not compared.
    QVERIFY(f.prompts.asked[0].text.startsWith(f.Upload(U("none.txt"))));
    // No busy cursor is left behind after the failed open.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDocumentFiles::checkBeforeSaveStopsAndSelects()
{
    Settings settings = DocumentFixture::Quiet();
    settings.Environment.AutoCheck = true;
    DocumentFixture f(settings);
    // After a is typed at the start, the first line is ashort plus CR LF, 8 bytes, so the 81-byte
    // line starts at offset 8.
    const std::string original = "short\r\n" + std::string(81, 'x') + "\r\n";
    THakelEClass* w = f.Open(U("long.txt"), original);
    Type(w->Memo1(), QStringLiteral("a"));
    f.prompts.answers = {MessageAnswer::Yes};
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - チェック"));
    QCOMPARE(f.prompts.asked[0].text,
             U("80ﾊﾞｲﾄを超えている行があります。\n保存処理を中断して修正しますか？"));
    QCOMPARE(ReadBytes(f.Upload(U("long.txt"))), original);
    QVERIFY(w->IsModified());
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Memo1()));
    // The selection runs from 8 to 89, covering exactly the 81 bytes of the long line.
    QCOMPARE(BodySelection(w), (std::pair<std::size_t, std::size_t>(8, 89)));

    // The close question's Yes stopped the same way keeps the window.
    f.prompts.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    QVERIFY(!w->close());
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    f.CloseAll();
}

void TestDocumentFiles::checkBeforeSaveAnsweredNoSaves()
{
    Settings settings = DocumentFixture::Quiet();
    settings.Environment.AutoCheck = true;
    DocumentFixture f(settings);
    THakelEClass* w = f.Open(U("tab.txt"), "a\tb\r\n");
    Type(w->Memo1(), QStringLiteral("c"));
    f.prompts.answers = {MessageAnswer::No};
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    // A TAB is found by the check before saving; answering No to stopping lets the save go ahead.
    QCOMPARE(f.prompts.asked[0].text,
             U("TABコードが含まれています。\n保存処理を中断して修正しますか？"));
    // The c typed at the start is written ahead of the TAB line.
    QCOMPARE(ReadBytes(f.Upload(U("tab.txt"))), std::string("ca\tb\r\n"));
    QVERIFY(!w->IsModified());

    // A line break in a header field stops every save.
    f.frame->menuFNRClick();
    THakelEClass* forum = f.Active();
    forum->Edit1()->setFocus();
    // The pasted text already holds CR LF, which the title input keeps as it is.
    SetClipboard(QStringLiteral("a\r\nb"));
    forum->menuEPClick();
    QCOMPARE(InputBytes(forum->Edit1()), std::string("a\r\nb"));
    f.saveDialog.answers = {f.Upload(U("header.txt"))};
    // Earlier prompts are cleared so the count below covers only this save.
    f.prompts.asked.clear();
    forum->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].text,
             U("タイトルに改行コードが含まれています。\n保存処理を中断します。"));
    // The header check ends the save after the name is chosen but before anything is written, so
    // the comparison expects header.txt to hold no bytes of the document.
    QCOMPARE(ReadBytes(f.Upload(U("header.txt"))), std::string("<missing>"));
    QCOMPARE(forum->focusWidget(), static_cast<QWidget*>(forum->Edit1()));
    // Save As took the name even so.
    QCOMPARE(forum->FileName(), f.Native(f.Upload(U("header.txt"))));
    f.CloseAll();
}

void TestDocumentFiles::characterShiftJisCannotHoldIsRefusedAtSave()
{
    DocumentFixture f;
    THakelEClass* w = f.Open(U("emoji.txt"), "ab\r\n");
    // Places the cursor after the first byte, between a and b, so the smile goes in mid-line.
    SelectBody(w, 1, 1);
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    Type(w->Memo1(), smile);
    QVERIFY(w->IsModified());
    // The cursor is moved away so that the selection checked later must have come from the refused
    // save.
    w->Memo1()->moveCursor(QTextCursor::End);
    w->menuFSClick();
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 上書き保存"));
    QCOMPARE(f.prompts.asked[0].text,
             U("「") + smile + U("」(U+1F600) はShift_JISで表せない文字のため、保存できません。"));
    QCOMPARE(ReadBytes(f.Upload(U("emoji.txt"))), std::string("ab\r\n"));
    // The refused character is selected in the body so that it can be found and replaced.
    QCOMPARE(w->Memo1()->textCursor().selectedText(), smile);
    QVERIFY(w->IsModified());

    // In a header input the same, and Save As shows no dialog.
    f.frame->menuFNMClick();
    THakelEClass* mail = f.Active();
    Type(mail->Edit5(), U("é"));
    mail->menuFAClick();
    // The check runs before the dialog, so a refused character shows no save dialog at all.
    QCOMPARE(f.saveDialog.asked.size(), std::size_t(0));
    QCOMPARE(f.prompts.asked.back().text,
             U("「é」(U+00E9) はShift_JISで表せない文字のため、保存できません。"));
    QCOMPARE(mail->focusWidget(), static_cast<QWidget*>(mail->Edit5()));
    // In a header input the character is selected there, and that input takes the focus.
    QCOMPARE(mail->Edit5()->selectedText(), U("é"));
    f.CloseAll();
}

void TestDocumentFiles::delayTestCaption()
{
    Settings settings = DocumentFixture::Quiet();
    settings.Setting.DelayTest = true;
    DocumentFixture f(settings);
    // The third argument opens the file as a reservation, which the caption and PendingReservation
    // both reflect.
    THakelEClass* w = f.Open(U("memo.txt"), "plain", true);
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Memo.txt [")));
    QVERIFY(w->PendingReservation());
    f.CloseAll();
}

void TestDocumentFiles::autoDeactiveSavesAndCloses()
{
    // Switching to NifTerm is asked of the frame before the file is written
    // and after a reservation is cancelled by closing; without a NifTerm
    // window nothing else happens.
    Settings settings = DocumentFixture::Quiet();
    // AutoDeactive is on, but without a NifTerm window only the save and the close themselves show
    // any effect.
    settings.Environment.AutoDeactive = true;
    DocumentFixture f(settings);
    THakelEClass* w = f.Open(U("99123101.stx"), "a", true);
    QVERIFY(w->PendingReservation());
    Type(w->Memo1(), QStringLiteral("b"));
    w->menuFSClick();
    // The save writes the edit and clears the pending reservation.
    QCOMPARE(ReadBytes(f.Upload(U("99123101.stx"))), std::string("ba"));
    QVERIFY(!w->PendingReservation());

    THakelEClass* other = f.Open(U("99123102.stx"), "c", true);
    QVERIFY(other->PendingReservation());
    Type(other->Memo1(), QStringLiteral("d"));
    // No to the close question closes the window without writing, so the file keeps c.
    f.prompts.answers = {MessageAnswer::No};
    QVERIFY(other->close());
    QCOMPARE(ReadBytes(f.Upload(U("99123102.stx"))), std::string("c"));
    f.CloseAll();
}

void TestDocumentFiles::reservationsNextAndAll()
{
    DocumentFixture f;
    const QString a = f.Upload(U("a.stx"));
    const QString b = f.Upload(U("b.STX"));
    const QString big = f.Upload(U("big.txt"));
    WriteBytes(a, "SUB:A\r\n");
    WriteBytes(b, "b");
    WriteBytes(big, std::string(40000, 'x'));
    // The list starts with a five-byte header and holds native paths, each ended by one separator
    // byte and, for two of them, followed by filler.
    std::string list = std::string("\x01\x02hdr", 5);
    // std::string(1, '\0') appends a real NUL byte, which a string literal containing \0 would
    // drop.
    list += f.Native(a) + std::string(1, '\0') + "pad";
    list += f.Native(big) + std::string(1, '\x02') + "pad";
    list += f.Native(b) + std::string(1, '\x01');
    WriteBytes(f.root.path() + QStringLiteral("/todolst2.dat"), list);

    // The first command opens one reservation, the a.stx entry, with no prompts.
    f.frame->menuFRRClick();
    QCOMPARE(f.Windows().size(), std::size_t(1));
    QCOMPARE(f.Windows()[0]->FileName(), f.Native(a));
    // A SUB line with no RE line shows as WebBoard, as in the data rows.
    QCOMPARE(f.Windows()[0]->ShownTemplate(), TemplateKind::WebBoard);
    QCOMPARE(f.prompts.asked.size(), std::size_t(0));

    // All: the open one is skipped silently, the big one refused with its
    // message, the rest opened in list order.
    f.frame->menuFRAClick();
    // Only b opens: a is already open and is skipped, and big is over the limit.
    QCOMPARE(f.Windows().size(), std::size_t(2));
    QCOMPARE(f.Windows()[1]->FileName(), f.Native(b));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].text, big + U(" は32Kを超えています。"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The popup's sub-items run the same commands.
    f.CloseAll();
    // The popup setting is changed on the frame's live settings after the windows are closed,
    // before the new window is made.
    f.frame->settings().Command.PopUpReserved = true;
    f.frame->menuFNRClick();
    // The expected two windows are the new Forum window and one document opened by the fourth
    // sub-item.
    f.Active()->PopUpSubItem(3)->trigger();
    QCOMPARE(f.Windows().size(), std::size_t(2));
    f.CloseAll();
}

void TestDocumentFiles::reservationListMissing()
{
    DocumentFixture f;
    f.frame->menuFRAClick();
    QCOMPARE(f.Windows().size(), std::size_t(0));
    QCOMPARE(f.prompts.asked.size(), std::size_t(1));
    QCOMPARE(f.prompts.asked[0].caption, U("Rabesko - 予約を開く"));
    // The message starts with the list's full path under the fixture root.
    QVERIFY(f.prompts.asked[0].text.startsWith(f.root.path() + QStringLiteral("/todolst2.dat")));
    QVERIFY(f.prompts.asked[0].text.contains(U("のオープンに失敗しました。")));
}

// QTEST_MAIN supplies main, creating the application object the widgets need and running each
// private slot in turn.
QTEST_MAIN(TestDocumentFiles)
#include "test_document_files.moc"
