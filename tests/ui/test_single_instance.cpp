// The guard is exercised with in-process instances where the lock allows it
// (a later start, which waits for its answer, runs on a thread of its own),
// and with child processes of this test program (started with a --child-...
// argument) where a second process is the point.
#include "core/errors.h"
#include "ui/frame/instance_lock.h"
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
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace rabesko;
using Role = SingleInstance::Role;

namespace {

// Every guard in these tests uses the name "guard", so the tests that reach the files directly
// expect guard.lock and guard.sock inside the folder.
SingleInstanceOptions InFolder(const QString& folder)
{
    SingleInstanceOptions options;
    options.folder = folder;
    options.name = QStringLiteral("guard");
    return options;
}

// lstat examines a symlink itself, not what it points to. The result is 0 when the path cannot be
// examined, which fails every S_ISDIR and S_ISSOCK check.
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
    return first.OpenConnections() == 0;
}

// The descriptors of this process that are sockets.
std::set<int> Sockets()
{
    std::set<int> sockets;
    // Tries every descriptor number up to the process limit; fstat fails on numbers not in use, so
    // only open sockets are collected.
    const int limit = static_cast<int>(::sysconf(_SC_OPEN_MAX));
    for (int fd = 0; fd < limit; ++fd) {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            sockets.insert(fd);
    }
    return sockets;
}

// Runs the event loop from inside a modal loop until `done` holds.
void SpinUntil(const std::function<bool()>& done)
{
    // Gives up after five seconds so a condition that never holds cannot hang the test.
    // processEvents does not deliver deferred deletions, so they are sent by hand, letting objects
    // released with deleteLater go away while the modal loop runs.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// qgetenv gives a null array for a variable that was not set, so such a variable is unset again
// rather than set to an empty value.
void Restore(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// A later start on a thread of its own, since it waits for the first to
// answer.
class LaterStart
{
public:
    // `alone`: the hand-off alone (HandOff), as before the application exists.
    LaterStart(
        const QString& folder, const QByteArray& name, std::function<void()> beforeHandOff = [] {},
        bool alone = false)
        : role_(promise_.get_future())
    {
        // The role, or whatever the start throws, goes into the promise, so Get gives the result
        // on the test thread and rethrows a failure there. A failing hand-off relies on this.
        thread_.reset(QThread::create([this, folder, name, beforeHandOff, alone] {
            try {
                SingleInstance later(InFolder(folder));
                promise_.set_value(alone ? later.HandOff(name, beforeHandOff)
                                         : later.Start(name, beforeHandOff));
            } catch (...) {
                promise_.set_exception(std::current_exception());
            }
        }));
        thread_->start();
    }
    // Destroying a QThread that is still running would end the whole program, so after twenty
    // seconds the thread object is released instead of destroyed.
    ~LaterStart()
    {
        // One that never ends is left behind rather than stopping the tests.
        if (!thread_->wait(QDeadlineTimer(20000)))
            thread_.release();
    }
    LaterStart(const LaterStart&) = delete;
    LaterStart& operator=(const LaterStart&) = delete;

    // Polls the future without blocking, so QTRY_ macros can wait on it while the test thread
    // keeps its event loop running.
    bool Done() const
    {
        return role_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // A std::future can be read once only. Get returns the role or rethrows the start's exception.
    Role Get() { return role_.get(); }

private:
    // Declared before role_, so the promise exists by the time the constructor takes its future.
    std::promise<Role> promise_;
    std::future<Role> role_;
    std::unique_ptr<QThread> thread_;
};

// A request as a later start sends it.
QByteArray Request(const QByteArray& name)
{
    // A two-byte big-endian length followed by the name. For example, "/x" gives 00 02 2F 78, the
    // four bytes that a later start waits to see.
    return QByteArray(1, static_cast<char>(name.size() >> 8)) +
           QByteArray(1, static_cast<char>(name.size() & 0xFF)) + name;
}

// --- child processes

int ChildFirst(const QString& folder)
{
    // The parent reads the printed role from standard output. The event loop then runs until the
    // parent kills the process, which leaves the lock and socket files behind as a crash would.
    SingleInstance guard(InFolder(folder));
    const Role role = guard.Start({}, [] {});
    std::printf("%s\n", role == Role::First ? "first" : "other");
    std::fflush(stdout);
    return QCoreApplication::exec(); // until killed
}

// Every racing process asks with its own name. A process that is not first reports how it ended
// and exits with 0. The first collects its own name and each name handed to it, and quits once it
// holds expectedHandOffs + 1 of them.
int ChildRace(const QString& folder, const QByteArray& name, int expectedHandOffs)
{
    SingleInstance guard(InFolder(folder));
    const Role role = guard.Start(name, [] {});
    if (role != Role::First) {
        std::printf("%s\n", role == Role::HandedOff ? "handed-off" : "unreached");
        return 0;
    }
    QByteArrayList names{name};
    QObject::connect(&guard, &SingleInstance::handOff, [&](const QByteArray& handed) {
        names << handed;
        if (names.size() == expectedHandOffs + 1)
            QCoreApplication::quit();
    });
    guard.BeginTaking();
    // A run that is never handed anything still ends.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int code = QCoreApplication::exec();
    // Sorted so the output does not depend on the order of arrival. The parent compares it with
    // "/0 /1 … /5", and for single digits that is also the sorted order.
    std::sort(names.begin(), names.end());
    std::printf("first\n%s\n", names.join(' ').constData());
    return code;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;

private slots:
    // Runs before each test. The guard folder is "run" inside a new temporary folder and is not
    // created here, so a test starts with no folder unless it makes one.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        folder_ = dir_->path() + QStringLiteral("/run");
    }

    void laterStartRecordsThenHandsItsNameOver()
    {
        SingleInstance first(InFolder(folder_));
        // The callback fails the test if it runs, since a first start hands nothing off.
        QCOMPARE(first.Start("/first", [] { QFAIL("a first start hands nothing off"); }),
                 Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);
        // Atomic because the later start's thread sets it while the slot on the test thread reads
        // it.
        std::atomic<bool> recorded = false;
        bool recordedBeforeTaken = false;
        std::unique_ptr<LaterStart> later;
        // The start ends only once the name has been dealt with.
        bool endedBeforeTaken = true;
        // Runs on the test thread as the name is taken. It notes whether the later start had
        // already recorded its name, and whether it had already finished. It must not have
        // finished, because it is still waiting for the answer.
        connect(&first, &SingleInstance::handOff, this, [&] {
            recordedBeforeTaken = recorded;
            endedBeforeTaken = later->Done();
        });

        // Contains a space and UTF-8 bytes, which must arrive unchanged.
        const QByteArray name("/home/user/a b\xE3\x81\x82.txt");
        later = std::make_unique<LaterStart>(folder_, name, [&] { recorded = true; });
        QTRY_VERIFY(later->Done());
        QCOMPARE(later->Get(), Role::HandedOff);
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed[0][0].toByteArray(), name);
        QVERIFY(recordedBeforeTaken);
        QVERIFY(!endedBeforeTaken);
        // After every connection has closed, the count is checked again to show that no second
        // hand-off came from the same start.
        QTRY_VERIFY(ConnectionsSettled(first));
        QCOMPARE(handed.count(), 1);
    }

    // A later start asks before it has an application object: with no
    // instance running it leaves neither folder, lock nor socket, and Start
    // decides.
    void handOffAloneLeavesTheRoleToStart()
    {
        {
            // With the folder missing, HandOff gives Unguarded and does not create it. With a
            // private folder but no running instance, it gives First without calling the callback
            // and without leaving a lock or socket, and Start then takes the role itself.
            SingleInstance probe(InFolder(folder_));
            bool recorded = false;
            QCOMPARE(probe.HandOff("/a", [&] { recorded = true; }), Role::Unguarded);
            QVERIFY(!QFileInfo::exists(folder_));
            QVERIFY(::mkdir(QFile::encodeName(folder_).constData(), 0700) == 0);
            QCOMPARE(probe.HandOff("/a", [&] { recorded = true; }), Role::First);
            QVERIFY(!recorded);
            QVERIFY(!QFileInfo::exists(probe.LockPath()));
            QVERIFY(!QFileInfo::exists(probe.SocketPath()));
            QCOMPARE(probe.Start({}, [] {}), Role::First);
        }
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);
        std::atomic<bool> recorded = false;
        // Passing true for the last argument makes the later start use HandOff alone. With a first
        // that is taking, that hand-off records and delivers the name like Start does.
        LaterStart later(
            folder_, "/b", [&] { recorded = true; }, true);
        QTRY_VERIFY(later.Done());
        QCOMPARE(later.Get(), Role::HandedOff);
        QVERIFY(recorded);
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed[0][0].toByteArray(), QByteArray("/b"));
    }

    // Before BeginTaking, requests are only counted as pending and none is answered. The empty
    // name is handed over as an empty array.
    void handOffsWaitUntilTheFirstTakesThem()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        QSignalSpy handed(&first, &SingleInstance::handOff);
        LaterStart a(folder_, "/a");
        LaterStart b(folder_, QByteArray());
        QTRY_COMPARE(first.PendingHandOffs(), 2);
        // Nothing answers a start until the first is ready.
        QVERIFY(!a.Done());
        QVERIFY(!b.Done());
        QCOMPARE(handed.count(), 0);

        first.BeginTaking();
        QTRY_VERIFY(a.Done() && b.Done());
        QCOMPARE(a.Get(), Role::HandedOff);
        QCOMPARE(b.Get(), Role::HandedOff);
        QCOMPARE(handed.count(), 2);
        QByteArrayList names{handed[0][0].toByteArray(), handed[1][0].toByteArray()};
        // Sorted because the two starts may be taken in either order.
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QByteArrayList{QByteArray(), "/a"}));
    }

    // The first begins to end: a hand-off it has not taken, and every one
    // after, waits for it to end, and its start becomes the next first.
    void endingFirstLeavesTheNameToTheNext()
    {
        // Held by pointer so the first can be destroyed halfway through the test.
        auto first = std::make_unique<SingleInstance>(InFolder(folder_));
        QCOMPARE(first->Start({}, [] {}), Role::First);
        QSignalSpy handed(first.get(), &SingleInstance::handOff);
        LaterStart before(folder_, "/before");
        QTRY_COMPARE(first->PendingHandOffs(), 1);

        // Stopping drops the pending hand-off without answering it, so the start that sent it
        // keeps waiting.
        first->StopTaking();
        QCOMPARE(first->PendingHandOffs(), 0);
        LaterStart after(folder_, "/after");
        QTRY_VERIFY(ConnectionsSettled(*first));
        // Taking again after StopTaking answers neither start, and nothing is handed over, as the
        // checks after it show.
        first->BeginTaking();
        QVERIFY(!before.Done());
        QVERIFY(!after.Done());

        // Destroying the first lets go of the lock, and one of the waiting starts becomes the next
        // first.
        first.reset();
        QTRY_VERIFY(before.Done() || after.Done());
        // One of them is the next first; the other reaches it, which runs no
        // event loop here, or is still waiting for the lock.
        const Role role = before.Done() ? before.Get() : after.Get();
        QCOMPARE(role, Role::First);
        QCOMPARE(handed.count(), 0);
    }

    void socketIsAFileInAPrivateFolder()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        // The folder must be exactly 0700, and a directory, not a symlink, since Mode does not
        // follow links.
        QCOMPARE(Mode(folder_) & 0777, mode_t(0700));
        QVERIFY(S_ISDIR(Mode(folder_)));
        // A socket file on disk, not a name in the abstract namespace.
        QVERIFY(S_ISSOCK(Mode(first.SocketPath())));
        // No group or other permission bits on the socket file itself.
        QCOMPARE(Mode(first.SocketPath()) & 077, mode_t(0));
        QVERIFY(first.SocketPath().startsWith(folder_ + QLatin1Char('/')));
        QVERIFY(QFileInfo::exists(first.LockPath()));
    }

    void endingTheFirstFreesTheWayForTheNext()
    {
        QString socketPath;
        {
            SingleInstance first(InFolder(folder_));
            QCOMPARE(first.Start({}, [] {}), Role::First);
            socketPath = first.SocketPath();
        }
        // Destroying the first removes its socket file; the next start then becomes first in the
        // same folder.
        QVERIFY(!QFileInfo::exists(socketPath));
        SingleInstance next(InFolder(folder_));
        QCOMPARE(next.Start({}, [] {}), Role::First);
    }

    void failedHandOffSendsNothing()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);

        // The callback throws before anything is sent. The failed start ends with the exception,
        // and the first is handed nothing for it.
        LaterStart failing(folder_, "/failing", [] { throw PlatformError("cannot write"); });
        QTRY_VERIFY(failing.Done());
        QVERIFY_THROWS_EXCEPTION(PlatformError, failing.Get());
        // A later start after the failed one still goes through, and it is the only name handed
        // over.
        LaterStart later(folder_, "/later");
        QTRY_VERIFY(later.Done());
        QCOMPARE(later.Get(), Role::HandedOff);
        QTRY_VERIFY(ConnectionsSettled(first));
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed[0][0].toByteArray(), QByteArray("/later"));
    }

    // Only a whole request of a bounded length names something; the answer
    // goes to a well-formed one alone.
    void requestsAreCheckedBeforeAnythingIsTaken()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);
        // A name of exactly kMaxNameBytes is accepted, and one byte more is refused.
        const QByteArray longest(SingleInstance::kMaxNameBytes, 'x');
        const QByteArray tooLong(SingleInstance::kMaxNameBytes + 1, 'x');
        const QByteArray sent[] = {
            QByteArray(),                             // says nothing
            QByteArray("\x00", 1),                    // half a length
            Request("/abc").left(4),                  // half a name
            Request(tooLong),                         // longer than any path
            Request(QByteArray("/a\0b", 4)) + "more", // one request, then noise
            Request(longest),
        };
        std::vector<QByteArray> answers;
        // Each request goes over its own connection.
        for (const QByteArray& bytes : sent) {
            QLocalSocket socket;
            socket.connectToServer(first.SocketPath());
            QVERIFY(socket.waitForConnected(1000));
            if (!bytes.isEmpty()) {
                socket.write(bytes);
                QVERIFY(socket.waitForBytesWritten(1000));
            }
            // Only requests longer than four bytes can get an answer or a close to wait for.
            // Shorter ones are read at once and must have got nothing.
            if (bytes.size() > 4) {
                QTRY_VERIFY(socket.bytesAvailable() > 0 ||
                            socket.state() == QLocalSocket::UnconnectedState);
            }
            answers.push_back(socket.readAll());
            socket.disconnectFromServer();
        }
        QTRY_VERIFY(ConnectionsSettled(first));
        // Only the two well-formed requests get the one-byte answer "T". The one followed by
        // "more" is taken with its embedded NUL, and the bytes after it are ignored.
        QCOMPARE(answers, (std::vector<QByteArray>{{}, {}, {}, {}, "T", "T"}));
        QCOMPARE(handed.count(), 2);
        QCOMPARE(handed[0][0].toByteArray(), QByteArray("/a\0b", 4));
        QCOMPARE(handed[1][0].toByteArray(), longest);
    }

    // However a connection ends, its descriptor is closed; none of the
    // guard's reaches a program this one starts.
    void connectionsLeaveNoDescriptorBehind()
    {
        // Taken before the guard exists, so the sockets the guard opens can be told apart from all
        // others.
        const std::set<int> before = Sockets();
        {
            SingleInstance first(InFolder(folder_));
            QCOMPARE(first.Start({}, [] {}), Role::First);
            QSignalSpy handed(&first, &SingleInstance::handOff);
            const QByteArray sent[] = {
                QByteArray(),
                QByteArray("\x00", 1),
                Request("/abc").left(4),
                Request(QByteArray(SingleInstance::kMaxNameBytes + 1, 'x')),
                Request("/gone"),
                Request("/taken"),
            };
            std::vector<std::unique_ptr<QLocalSocket>> clients;
            // The test's own sockets: those from before plus each client's descriptor, added as it
            // connects.
            std::set<int> ours = before;
            for (const QByteArray& bytes : sent) {
                clients.push_back(std::make_unique<QLocalSocket>());
                clients.back()->connectToServer(first.SocketPath());
                QVERIFY(clients.back()->waitForConnected(1000));
                ours.insert(static_cast<int>(clients.back()->socketDescriptor()));
                if (!bytes.isEmpty()) {
                    clients.back()->write(bytes);
                    QVERIFY(clients.back()->waitForBytesWritten(1000));
                }
            }
            // All but the one too long stay open, the last two waiting.
            QTRY_COMPARE(first.PendingHandOffs(), 2);
            QTRY_COMPARE(first.OpenConnections(), 5);
            std::vector<int> guards;
            for (int fd : Sockets()) {
                if (ours.count(fd) == 0)
                    guards.push_back(fd);
            }
            // The descriptors not ours are the guard's: one besides the five open connections.
            // Each must carry FD_CLOEXEC so that no program started from here inherits it.
            QCOMPARE(guards.size(), std::size_t{1 + 5});
            for (int fd : guards)
                QVERIFY((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0);

            // Only the /taken client is kept. Clearing the list closes the others, /gone among
            // them, whose name is still handed over once taking begins, giving two hand-offs.
            std::unique_ptr<QLocalSocket> taken = std::move(clients.back());
            clients.clear();
            first.BeginTaking();
            QTRY_VERIFY(taken->bytesAvailable() > 0 ||
                        taken->state() == QLocalSocket::UnconnectedState);
            QCOMPARE(taken->readAll(), QByteArray("T"));
            taken.reset();
            QTRY_VERIFY(ConnectionsSettled(first));
            QCOMPARE(handed.count(), 2);
            // While the guard lives, one descriptor more than at the start remains; after its
            // destruction none remain.
            QCOMPARE(Sockets().size(), before.size() + 1);
        }
        QCOMPARE(Sockets(), before);
    }

    // A start that has sent its name and gone away: the name is taken all
    // the same, or refused while ending, and answering nobody does not end
    // this process.
    void startThatHasGoneAwayIsNotAnswered_data()
    {
        QTest::addColumn<bool>("ending");
        QTest::newRow("taking") << false;
        QTest::newRow("ending") << true;
    }

    void startThatHasGoneAwayIsNotAnswered()
    {
        QFETCH(bool, ending);
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        QSignalSpy handed(&first, &SingleInstance::handOff);
        {
            // The socket is closed at the end of this block, after its request has become pending.
            QLocalSocket gone;
            gone.connectToServer(first.SocketPath());
            QVERIFY(gone.waitForConnected(1000));
            gone.write(Request("/gone"));
            QVERIFY(gone.waitForBytesWritten(1000));
            QTRY_COMPARE(first.PendingHandOffs(), 1);
        }
        // Qt's own sockets in this test leave SIGPIPE ignored for the whole
        // process; the program has nothing of the kind.
        struct sigaction fatal = {}, saved = {};
        // With SIGPIPE at its default action, answering the closed peer in a way that raised the
        // signal would end this test process.
        fatal.sa_handler = SIG_DFL;
        QVERIFY(::sigaction(SIGPIPE, &fatal, &saved) == 0);
        const auto restore = qScopeGuard([&] { ::sigaction(SIGPIPE, &saved, nullptr); });
        if (ending)
            first.StopTaking();
        else
            first.BeginTaking();
        QTRY_VERIFY(ConnectionsSettled(first));
        QCOMPARE(first.PendingHandOffs(), 0);
        // While taking, the name of the departed start is still delivered. While ending, it is
        // refused and counted as refused.
        QCOMPARE(handed.count(), ending ? 0 : 1);
        QCOMPARE(first.RefusedHandOffs(), ending ? 1 : 0);
    }

    void laterStartWaitsForAFirstThatIsNotListeningYet()
    {
        // The first has taken the lock but has not opened its socket yet.
        QDir().mkpath(folder_);
        // A folder only its owner can enter, since a folder that others can enter leaves the
        // program unguarded.
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Holding guard.lock makes the second start find the lock taken and try to connect to a
        // socket that does not exist yet.
        QLockFile held(folder_ + QStringLiteral("/guard.lock"));
        QVERIFY(held.tryLock(0));

        QLocalServer late;
        std::mutex mutex;
        QList<int> attempts;
        std::promise<void> listening;
        std::shared_future<void> listened = listening.get_future().share();
        SingleInstanceOptions options = InFolder(folder_);
        // Called on the second start's thread for each failed attempt, hence the mutex. On the
        // second attempt it blocks until the test is listening, so the next attempt connects.
        options.waiting = [&](int attempt) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                attempts << attempt;
            }
            if (attempt == 2)
                listened.wait();
        };
        std::atomic<bool> wrote = false;
        std::promise<Role> promise;
        std::future<Role> role = promise.get_future();
        std::unique_ptr<QThread> thread(QThread::create([&] {
            SingleInstance second(options);
            promise.set_value(second.Start("/x", [&] { wrote = true; }));
        }));
        thread->start();
        // Waits for two attempts before listening, which shows the start retries rather than
        // giving up.
        QTRY_VERIFY([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return attempts.size() == 2;
        }());
        QVERIFY(late.listen(folder_ + QStringLiteral("/guard.sock")));
        listening.set_value();

        QTRY_VERIFY(late.hasPendingConnections());
        QLocalSocket* socket = late.nextPendingConnection();
        // Four bytes is Request("/x") in full, and the callback has run by the time they arrive.
        QTRY_COMPARE(socket->bytesAvailable(), qint64(4));
        QCOMPARE(socket->readAll(), Request("/x"));
        QVERIFY(wrote);
        // The one-byte answer "T" ends the later start with HandedOff.
        socket->write("T");
        QTRY_VERIFY(role.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(role.get(), Role::HandedOff);
        QVERIFY(thread->wait());
        // Only the attempts made before listening called the callback.
        QCOMPARE(attempts, (QList<int>{1, 2}));
    }

    void firstThatNeverListensIsUnreachable()
    {
        QDir().mkpath(folder_);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QLockFile held(folder_ + QStringLiteral("/guard.lock"));
        QVERIFY(held.tryLock(0));
        SingleInstanceOptions options = InFolder(folder_);
        // Three attempts one millisecond apart keep the test short. When all fail, the role is
        // Unreachable and the callback is not called.
        options.connectAttempts = 3;
        options.retryIntervalMs = 1;
        SingleInstance second(options);
        bool wrote = false;
        QCOMPARE(second.Start("/x", [&] { wrote = true; }), Role::Unreachable);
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
        // The killed child left a socket file and a lock file. The next start must replace both
        // and serve hand-offs through the new socket.
        QVERIFY(S_ISSOCK(Mode(socketPath)));
        QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/guard.lock")));

        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);
        LaterStart second(folder_, "/x");
        QTRY_VERIFY(second.Done());
        QCOMPARE(second.Get(), Role::HandedOff);
        QCOMPARE(handed.count(), 1);
    }

    // The lock goes with its holder: a file a dead holder left is taken at
    // once, a held one is refused, and the holder removes it as it lets go.
    void lockIsHeldByOneAtATime()
    {
        QVERIFY(QDir().mkpath(folder_));
        const QString path = folder_ + QStringLiteral("/one.lock");
        {
            QFile left(path);
            QVERIFY(left.open(QIODevice::WriteOnly));
            // A lock file that no process holds, whatever it contains.
            QVERIFY(left.write("4242\nrabesko\n") > 0);
        }
        InstanceLock first(QFile::encodeName(path).toStdString());
        QCOMPARE(first.TryLock(), InstanceLock::Result::Taken);
        InstanceLock second(QFile::encodeName(path).toStdString());
        // A second lock object refuses a held lock even within the same process, and is not left
        // holding it.
        QCOMPARE(second.TryLock(), InstanceLock::Result::HeldElsewhere);
        QVERIFY(!second.Held());

        first.Release();
        // Release removes the file, after which the other object takes a new one with mode 0600.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(second.TryLock(), InstanceLock::Result::Taken);
        QCOMPARE(Mode(path) & 0777, mode_t(0600));

        InstanceLock nowhere(
            QFile::encodeName(folder_ + QStringLiteral("/none/x.lock")).toStdString());
        // A lock in a folder that does not exist fails rather than creating the folder.
        QCOMPARE(nowhere.TryLock(), InstanceLock::Result::Failed);
    }

    void startsAtOnceElectOneFirst()
    {
        // Six processes start at once. Exactly one must become first and gather the other five
        // names, and each of the others must end handed off.
        constexpr int kStarts = 6;
        std::vector<std::unique_ptr<QProcess>> starts;
        QStringList names;
        for (int i = 0; i < kStarts; ++i) {
            names << QStringLiteral("/%1").arg(i);
            starts.push_back(std::make_unique<QProcess>());
            // Arguments: folder, own name, and the number of hand-offs the first should wait for.
            starts.back()->start(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--child-race"), folder_, names.back(),
                                  QString::number(kStarts - 1)});
        }
        QStringList outputs;
        for (auto& start : starts) {
            QVERIFY(start->waitForFinished(60000));
            QCOMPARE(start->exitCode(), 0);
            outputs << QString::fromLatin1(start->readAllStandardOutput()).trimmed();
        }
        // "first\n…" sorts before "handed-off", so the winner's line comes first whichever process
        // it was.
        outputs.sort();
        QCOMPARE(outputs, (QStringList{QStringLiteral("first\n") + names.join(QLatin1Char(' ')),
                                       QStringLiteral("handed-off"), QStringLiteral("handed-off"),
                                       QStringLiteral("handed-off"), QStringLiteral("handed-off"),
                                       QStringLiteral("handed-off")}));
    }

    void handOffWaitsWhileAMessageBoxIsOpen()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);

        // An application-modal message box holds hand-offs: both stay pending and unanswered until
        // the box is hidden.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Rabesko"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        LaterStart a(folder_, "/a");
        LaterStart b(folder_, "/b");
        QTRY_COMPARE(first.PendingHandOffs(), 2);
        QCOMPARE(handed.count(), 0);
        QVERIFY(!a.Done() && !b.Done());
        box.hide();
        // Neither is lost: both are taken once the box has gone.
        QTRY_COMPARE(handed.count(), 2);
        QCOMPARE(first.PendingHandOffs(), 0);
        QTRY_VERIFY(a.Done() && b.Done());
        QCOMPARE(a.Get(), Role::HandedOff);
        QCOMPARE(b.Get(), Role::HandedOff);
    }

    void handOffWaitsForAMessageBoxInItsOwnLoop()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);
        int handedWhileOpen = -1;
        std::unique_ptr<LaterStart> later;
        // Runs inside the modal loop of QMessageBox::information. SpinUntil drives events from
        // there until the hand-off is pending, then records how many names were handed while the
        // box was open, which must be none.
        test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            later = std::make_unique<LaterStart>(folder_, "/a");
            SpinUntil([&] { return first.PendingHandOffs() == 1; });
            handedWhileOpen = handed.count();
            // Clicking Ok ends the modal loop, after which the held hand-off is taken.
            box->button(QMessageBox::Ok)->click();
        });
        QMessageBox::information(nullptr, QStringLiteral("Rabesko"), QStringLiteral("!"));
        QCOMPARE(handedWhileOpen, 0);
        QTRY_COMPARE(handed.count(), 1);
        QTRY_VERIFY(later->Done());
        QCOMPARE(later->Get(), Role::HandedOff);
    }

    void handOffIsTakenAtOnceWhileAModalDialogIsOpen()
    {
        SingleInstance first(InFolder(folder_));
        QCOMPARE(first.Start({}, [] {}), Role::First);
        first.BeginTaking();
        QSignalSpy handed(&first, &SingleInstance::handOff);
        // Unlike a message box, a plain modal dialog does not hold hand-offs, and taking one
        // leaves the dialog open.
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        LaterStart later(folder_, "/a");
        QTRY_COMPARE(handed.count(), 1);
        QTRY_VERIFY(later.Done());
        QCOMPARE(later.Get(), Role::HandedOff);
        QVERIFY(dialog.isVisible());
    }

    void defaultFolderIsPrivate()
    {
        // Saved so that both variables can be put back at the end.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(dir_->path()));
        // The folder of our own is made under TMPDIR and carries the effective user id.
        const QString own = dir_->path() + QStringLiteral("/rabesko-%1").arg(::geteuid());

        // No runtime folder: a private one of our own is made.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(SingleInstance::DefaultFolder(), own);
        QCOMPARE(Mode(own) & 0777, mode_t(0700));

        // A runtime folder others can enter is not used.
        const QString open = dir_->path() + QStringLiteral("/open");
        QVERIFY(QDir().mkpath(open));
        // 0755 lets others enter, so this runtime folder is passed over for our own.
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
        // Our own folder's name now is a symlink to a proper folder. DefaultFolder then gives an
        // empty string instead of following it.
        QVERIFY(QFile::link(runtime, own));
        QCOMPARE(SingleInstance::DefaultFolder(), QString());

        Restore("XDG_RUNTIME_DIR", savedRuntime);
        Restore("TMPDIR", savedTmp);
    }

    void folderOthersCanEnterLeavesTheProgramUnguarded()
    {
        QVERIFY(QDir().mkpath(folder_));
        // Group members can enter a 0770 folder, so Start gives Unguarded, calls nothing, and
        // takes no lock.
        QVERIFY(::chmod(QFile::encodeName(folder_).constData(), 0770) == 0);
        SingleInstance guard(InFolder(folder_));
        bool wrote = false;
        QCOMPARE(guard.Start("/x", [&] { wrote = true; }), Role::Unguarded);
        QVERIFY(!wrote);
        QVERIFY(!QFileInfo::exists(folder_ + QStringLiteral("/guard.lock")));
    }

    void defaultNameIsPerExecutable()
    {
        const QString name = SingleInstance::DefaultName();
        QVERIFY(name.startsWith(QStringLiteral("rabesko-")));
        // "rabesko-" is eight characters, followed by sixteen more. A second call gives the same
        // name.
        QCOMPARE(name.size(), 8 + 16);
        QCOMPARE(SingleInstance::DefaultName(), name);
    }
};

int main(int argc, char** argv)
{
    // The child modes run only a QCoreApplication and return the child's own exit code; the race
    // child turns its last argument into the expected number of hand-offs.
    if (argc >= 3 && qstrcmp(argv[1], "--child-first") == 0) {
        QCoreApplication app(argc, argv);
        return ChildFirst(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 5 && qstrcmp(argv[1], "--child-race") == 0) {
        QCoreApplication app(argc, argv);
        return ChildRace(QString::fromLocal8Bit(argv[2]), argv[3], QByteArray(argv[4]).toInt());
    }
    // A QApplication is needed because some tests show message boxes and dialogs.
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_single_instance.moc"
