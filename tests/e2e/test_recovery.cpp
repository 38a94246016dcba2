// Recovery after a kill, through the real program on a real X server: text
// typed into a message, the process killed with SIGKILL, the next start's
// question answered, the restored message saved and compared byte for byte;
// a document without changes gets no copy, and a save or a normal end leaves
// none.  The program runs from a copy beside its own Rabesko.ini, with its
// state, configuration and runtime folders in this test's scratch folder.
#include "core/recovery/recovery_copy.h"
#include "tests/ui/text_literals.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utime.h>

// Xlib (through the watch) last: its macros clash with names in Qt's headers.
#include "root_window_watch.h"

#include <X11/keysym.h>

using namespace rabesko;
using rabesko::test::RootWatch;

namespace {

// Every wait on the program ends by then.
constexpr int kWaitMs = 30000;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// An hour old, so that it opens as an ordinary message, not a reservation.
bool MakeOld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    struct utimbuf times
    {};
    times.actime = st.st_atime - 3600;
    times.modtime = st.st_mtime - 3600;
    return ::utime(name.constData(), &times) == 0;
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void killedWhileTypingTheTextComesBack();

private:
    QProcess* Start(const QStringList& arguments);
    // The top-level window of the program titled `title`, once it is there.
    void WaitForWindow(const QString& title, Window& found);
    void Type(Window w, const QString& ascii);
    QStringList Copies() const;
    std::optional<RecoveryCopy> OnlyCopy() const;

    std::unique_ptr<QTemporaryDir> scratch_;
    QString program_;
    QString stateFolder_;
    std::unique_ptr<RootWatch> screen_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

void TestRecovery::initTestCase()
{
    screen_ = std::make_unique<RootWatch>();
    QVERIFY2(screen_->ok(), "needs an X server");
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    QDir root(scratch_->path());
    for (const char* folder : {"program", "state", "runtime", "work"})
        QVERIFY(root.mkdir(QLatin1String(folder)));
    QVERIFY(::chmod(QFile::encodeName(root.filePath(QStringLiteral("runtime"))).constData(),
                    0700) == 0);
    // Settings beside the program; the configuration folder a plain file, so
    // that nothing goes to the user's.
    const QString noConfig = root.filePath(QStringLiteral("no-config"));
    QVERIFY(WriteFile(noConfig, {}));
    QVERIFY(WriteFile(root.filePath(QStringLiteral("program/Rabesko.ini")), {}));
    program_ = root.filePath(QStringLiteral("program/rabesko"));
    QVERIFY(QFile::copy(QStringLiteral(RABESKO_BINARY), program_));
    QVERIFY(
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(noConfig));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath(QStringLiteral("state"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.filePath(QStringLiteral("runtime"))));
    stateFolder_ = root.filePath(QStringLiteral("state/rabesko"));
}

void TestRecovery::cleanup()
{
    for (auto& process : processes_) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kWaitMs);
        }
    }
    processes_.clear();
}

QProcess* TestRecovery::Start(const QStringList& arguments)
{
    processes_.push_back(std::make_unique<QProcess>());
    QProcess* process = processes_.back().get();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program_, arguments);
    return process->waitForStarted(kWaitMs) ? process : nullptr;
}

void TestRecovery::WaitForWindow(const QString& title, Window& found)
{
    // The frame's title gains the document's while one is maximized.
    auto find = [&]() -> Window {
        for (Window w : screen_->Stack()) {
            const QString shown = screen_->Title(w);
            if (screen_->IsOnScreen(w) &&
                (shown == title || shown.startsWith(title + QStringLiteral(" - ["))))
                return w;
        }
        return 0;
    };
    found = 0;
    QTRY_VERIFY_WITH_TIMEOUT((found = find()) != 0, kWaitMs);
}

void TestRecovery::Type(Window w, const QString& ascii)
{
    for (const QChar c : ascii) {
        const KeySym sym =
            c == u' ' ? XK_space : XStringToKeysym(QString(c).toLatin1().constData());
        screen_->PressKey(w, sym);
    }
}

QStringList TestRecovery::Copies() const
{
    return QDir(stateFolder_).entryList({QStringLiteral("*.copy")}, QDir::Files | QDir::Hidden);
}

std::optional<RecoveryCopy> TestRecovery::OnlyCopy() const
{
    const QStringList copies = Copies();
    if (copies.size() != 1)
        return std::nullopt;
    return DecodeRecoveryCopy(ReadAll(stateFolder_ + u'/' + copies.front()).toStdString());
}

void TestRecovery::killedWhileTypingTheTextComesBack()
{
    const QString work = scratch_->filePath(QStringLiteral("work"));
    const QString unchanged = work + QStringLiteral("/unchanged.txt");
    const QString message = work + QStringLiteral("/message.txt");
    QVERIFY(WriteFile(unchanged, "left alone\r\n") && MakeOld(unchanged));
    QVERIFY(WriteFile(message, "old\r\n") && MakeOld(message));

    // The first document stays unchanged; the second, handed over by a later
    // start, is typed into.
    QProcess* first = Start({unchanged});
    QVERIFY(first);
    Window frame = 0;
    WaitForWindow(test::U("Rabesko"), frame);
    QVERIFY(frame != 0);
    QProcess* later = Start({message});
    QVERIFY(later);
    QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(later->exitCode(), 0);

    // The copy waits for a pause in typing; the unchanged document, opened
    // long before, would have had its copy written first.
    Type(frame, QStringLiteral("typed text "));
    std::optional<RecoveryCopy> copy;
    QTRY_VERIFY_WITH_TIMEOUT((copy = OnlyCopy()).has_value(), kWaitMs);
    QCOMPARE(QString::fromStdString(copy->fileName), message);
    QCOMPARE(QString::fromStdU16String(copy->body), QStringLiteral("typed text old\n"));
    QCOMPARE(ReadAll(message), QByteArray("old\r\n"));

    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(kWaitMs));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    const QStringList killedCopies = Copies();
    QCOMPARE(killedCopies.size(), 1);

    // The next start asks; Return takes the default answer, restoring.
    QProcess* next = Start({});
    QVERIFY(next);
    Window question = 0;
    WaitForWindow(test::U("Rabesko - 復元"), question);
    QVERIFY(question != 0);
    screen_->PressKey(question, XK_Return);
    Window restoredFrame = 0;
    WaitForWindow(test::U("Rabesko"), restoredFrame);
    QVERIFY(restoredFrame != 0);
    QTRY_VERIFY_WITH_TIMEOUT(!screen_->IsOnScreen(question), kWaitMs);
    // Restored: the copy is the new instance's now.
    QTRY_VERIFY_WITH_TIMEOUT(Copies().size() == 1 && Copies() != killedCopies, kWaitMs);

    // Saved with Ctrl+S: the bytes typed land in the message file.
    screen_->PressKey(restoredFrame, XK_s, ControlMask);
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(message), QByteArray("typed text old\r\n"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Copies().isEmpty(), kWaitMs);
    QCOMPARE(ReadAll(unchanged), QByteArray("left alone\r\n"));

    // A normal end leaves nothing behind.
    screen_->RequestClose(restoredFrame);
    QTRY_VERIFY_WITH_TIMEOUT(next->state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(next->exitStatus(), QProcess::NormalExit);
    QVERIFY(Copies().isEmpty());
}

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
