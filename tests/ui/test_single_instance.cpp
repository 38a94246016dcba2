// The guard is exercised with in-process instances where the lock allows it,
// and with child processes of this test program (started with a --child-...
// argument) where a second process is the point.
#include "core/errors.h"
#include "ui/frame/single_instance.h"

#include "modal_driver.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace rabesko;
using Role = SingleInstance::Role;

namespace {

SingleInstanceOptions InFolder(const QString& folder)
{
    SingleInstanceOptions options;
    options.folder = folder;
    options.name = QStringLiteral("guard");
    return options;
}

mode_t Mode(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

// The first instance takes connections in the order they were made and reads
// a connection's wake-up before its end: once the last start's wake-up has
// come and every connection is closed, nothing more is on its way.
bool ConnectionsSettled(const SingleInstance& first)
{
    return first.findChildren<QLocalSocket*>().isEmpty();
}

// Runs the event loop from inside a modal loop until `done` holds.
void SpinUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void Restore(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// --- child processes

int ChildFirst(const QString& folder)
{
    SingleInstance guard(InFolder(folder));
    const Role role = guard.Start([] {});
    std::printf("%s\n", role == Role::First ? "first" : "other");
    std::fflush(stdout);
    return QCoreApplication::exec(); // until killed
}

int ChildRace(const QString& folder, int expectedWakeUps)
{
    SingleInstance guard(InFolder(folder));
    const Role role = guard.Start([] {});
    if (role != Role::First) {
        std::printf("%s\n", role == Role::HandedOff ? "handed-off" : "unreached");
        return 0;
    }
    int woken = 0;
    QObject::connect(&guard, &SingleInstance::wakeUp, [&] {
        if (++woken == expectedWakeUps)
            QCoreApplication::quit();
    });
    // A run that is never woken still ends.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int code = QCoreApplication::exec();
    std::printf("first\nwoken %d\n", woken);
    return code;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        folder_ = dir_->path() + QStringLiteral("/run");
    }

    void laterStartWritesThenWakesTheFirst()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] { QFAIL("a first start hands nothing off"); }), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);
        std::vector<QString> events;
        connect(&first, &SingleInstance::wakeUp, this, [&] { events.push_back("woken"); });

        SingleInstance second(InFolder(folder_));
        QCOMPARE(second.Start([&] { events.push_back("LastOpen written"); }), Role::HandedOff);
        QTRY_COMPARE(woken.count(), 1);
        QCOMPARE(events, (std::vector<QString>{"LastOpen written", "woken"}));
        QTRY_VERIFY(ConnectionsSettled(first));
        QCOMPARE(woken.count(), 1);
    }

    void socketIsAFileInAPrivateFolder()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QCOMPARE(Mode(folder_) & 0777, mode_t(0700));
        QVERIFY(S_ISDIR(Mode(folder_)));
        // A socket file on disk, not a name in the abstract namespace.
        QVERIFY(S_ISSOCK(Mode(first.SocketPath())));
        QCOMPARE(Mode(first.SocketPath()) & 077, mode_t(0));
        QVERIFY(first.SocketPath().startsWith(folder_ + QLatin1Char('/')));
        QVERIFY(QFileInfo::exists(first.LockPath()));
    }

    void endingTheFirstFreesTheWayForTheNext()
    {
        QString socketPath;
        {
            SingleInstance first(InFolder(folder_));
            QCOMPARE(first.Start([] {}), Role::First);
            socketPath = first.SocketPath();
        }
        QVERIFY(!QFileInfo::exists(socketPath));
        SingleInstance next(InFolder(folder_));
        QCOMPARE(next.Start([] {}), Role::First);
    }

    void failedHandOffSendsNoWakeUp()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);

        SingleInstance failing(InFolder(folder_));
        QVERIFY_THROWS_EXCEPTION(PlatformError,
                                 failing.Start([] { throw PlatformError("cannot write"); }));
        SingleInstance later(InFolder(folder_));
        QCOMPARE(later.Start([] {}), Role::HandedOff);
        QTRY_VERIFY(woken.count() >= 1);
        QTRY_VERIFY(ConnectionsSettled(first));
        QCOMPARE(woken.count(), 1);
    }

    void connectionThatSaysNothingWakesNobody()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);
        {
            QLocalSocket silent;
            silent.connectToServer(first.SocketPath());
            QVERIFY(silent.waitForConnected(1000));
            silent.disconnectFromServer();
        }
        {
            // However much one connection sends, it is one wake-up.
            QLocalSocket chatty;
            chatty.connectToServer(first.SocketPath());
            QVERIFY(chatty.waitForConnected(1000));
            chatty.write("\x01\x01\x01");
            QVERIFY(chatty.waitForBytesWritten(1000));
            chatty.disconnectFromServer();
        }
        QTRY_VERIFY(woken.count() >= 1);
        QTRY_VERIFY(ConnectionsSettled(first));
        QCOMPARE(woken.count(), 1);
    }

    void laterStartWaitsForAFirstThatIsNotListeningYet()
    {
        // The first has taken the lock but has not opened its socket yet.
        QDir().mkpath(folder_);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QLockFile held(folder_ + QStringLiteral("/guard.lock"));
        QVERIFY(held.tryLock(0));

        QLocalServer late;
        QList<int> attempts;
        SingleInstanceOptions options = InFolder(folder_);
        options.waiting = [&](int attempt) {
            attempts << attempt;
            if (attempt == 2)
                QVERIFY(late.listen(folder_ + QStringLiteral("/guard.sock")));
        };
        SingleInstance second(options);
        bool wrote = false;
        QCOMPARE(second.Start([&] { wrote = true; }), Role::HandedOff);
        QVERIFY(wrote);
        QCOMPARE(attempts, (QList<int>{1, 2}));

        QTRY_VERIFY(late.hasPendingConnections());
        QLocalSocket* socket = late.nextPendingConnection();
        QTRY_COMPARE(socket->bytesAvailable(), qint64(1));
    }

    void firstThatNeverListensIsUnreachable()
    {
        QDir().mkpath(folder_);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QLockFile held(folder_ + QStringLiteral("/guard.lock"));
        QVERIFY(held.tryLock(0));
        SingleInstanceOptions options = InFolder(folder_);
        options.connectAttempts = 3;
        options.retryIntervalMs = 1;
        SingleInstance second(options);
        bool wrote = false;
        QCOMPARE(second.Start([&] { wrote = true; }), Role::Unreachable);
        QVERIFY(!wrote);
    }

    void lockAndSocketOfACrashedRunAreReplaced()
    {
        QProcess crashed;
        crashed.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child-first"), folder_});
        QVERIFY(crashed.waitForStarted());
        QTRY_VERIFY(crashed.canReadLine());
        QCOMPARE(crashed.readLine().trimmed(), QByteArray("first"));
        crashed.kill();
        QVERIFY(crashed.waitForFinished());
        const QString socketPath = folder_ + QStringLiteral("/guard.sock");
        QVERIFY(S_ISSOCK(Mode(socketPath)));
        QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/guard.lock")));

        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);
        SingleInstance second(InFolder(folder_));
        QCOMPARE(second.Start([] {}), Role::HandedOff);
        QTRY_COMPARE(woken.count(), 1);
    }

    void startsAtOnceElectOneFirst()
    {
        constexpr int kStarts = 4;
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-race"), folder_, QString::number(kStarts - 1)});
        }
        QStringList outputs;
        for (auto& start : starts) {
            QVERIFY(start->waitForFinished(60000));
            QCOMPARE(start->exitCode(), 0);
            outputs << QString::fromLatin1(start->readAllStandardOutput()).trimmed();
        }
        outputs.sort();
        QCOMPARE(outputs,
                 (QStringList{QStringLiteral("first\nwoken 3"), QStringLiteral("handed-off"),
                              QStringLiteral("handed-off"), QStringLiteral("handed-off")}));
    }

    void wakeUpWaitsWhileAMessageBoxIsOpen()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);

        QMessageBox box(QMessageBox::Warning, QStringLiteral("Rabesko"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        for (int i = 0; i < 2; ++i) {
            SingleInstance later(InFolder(folder_));
            QCOMPARE(later.Start([] {}), Role::HandedOff);
        }
        QTRY_COMPARE(first.PendingWakeUps(), 2);
        QCOMPARE(woken.count(), 0);
        box.hide();
        // Neither is lost: both arrive once the box has gone.
        QTRY_COMPARE(woken.count(), 2);
        QCOMPARE(first.PendingWakeUps(), 0);
    }

    void wakeUpWaitsForAMessageBoxInItsOwnLoop()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);
        int wokenWhileOpen = -1;
        test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            SingleInstance later(InFolder(folder_));
            if (later.Start([] {}) == Role::HandedOff) {
                SpinUntil([&] { return first.PendingWakeUps() == 1; });
                wokenWhileOpen = woken.count();
            }
            box->button(QMessageBox::Ok)->click();
        });
        QMessageBox::information(nullptr, QStringLiteral("Rabesko"), QStringLiteral("!"));
        QCOMPARE(wokenWhileOpen, 0);
        QTRY_COMPARE(woken.count(), 1);
    }

    void wakeUpIsHandledAtOnceWhileAModalDialogIsOpen()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start([] {}), Role::First);
        QSignalSpy woken(&first, &SingleInstance::wakeUp);
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        SingleInstance later(InFolder(folder_));
        QCOMPARE(later.Start([] {}), Role::HandedOff);
        QTRY_COMPARE(woken.count(), 1);
        QVERIFY(dialog.isVisible());
    }

    void defaultFolderIsPrivate()
    {
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(dir_->path()));
        const QString own = dir_->path() + QStringLiteral("/rabesko-%1").arg(::geteuid());

        // No runtime folder: a private one of our own is made.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(SingleInstance::DefaultFolder(), own);
        QCOMPARE(Mode(own) & 0777, mode_t(0700));

        // A runtime folder others can enter is not used.
        const QString open = dir_->path() + QStringLiteral("/open");
        QVERIFY(QDir().mkpath(open));
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
        QCOMPARE(SingleInstance::DefaultFolder(), own);

        // A proper one is.
        const QString runtime = dir_->path() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QCOMPARE(SingleInstance::DefaultFolder(), runtime);

        // Our own folder taken over by a symlink is refused.
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(QDir(own).removeRecursively());
        QVERIFY(QFile::link(runtime, own));
        QCOMPARE(SingleInstance::DefaultFolder(), QString());

        Restore("XDG_RUNTIME_DIR", savedRuntime);
        Restore("TMPDIR", savedTmp);
    }

    void folderOthersCanEnterLeavesTheProgramUnguarded()
    {
        QVERIFY(QDir().mkpath(folder_));
        QVERIFY(::chmod(QFile::encodeName(folder_).constData(), 0770) == 0);
        SingleInstance guard(InFolder(folder_));
        bool wrote = false;
        QCOMPARE(guard.Start([&] { wrote = true; }), Role::Unguarded);
        QVERIFY(!wrote);
        QVERIFY(!QFileInfo::exists(folder_ + QStringLiteral("/guard.lock")));
    }

    void defaultNameIsPerExecutable()
    {
        const QString name = SingleInstance::DefaultName();
        QVERIFY(name.startsWith(QStringLiteral("rabesko-")));
        QCOMPARE(name.size(), 8 + 16);
        QCOMPARE(SingleInstance::DefaultName(), name);
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child-first") == 0) {
        QCoreApplication app(argc, argv);
        return ChildFirst(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 4 && qstrcmp(argv[1], "--child-race") == 0) {
        QCoreApplication app(argc, argv);
        return ChildRace(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_single_instance.moc"
