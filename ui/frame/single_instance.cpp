#include "ui/frame/single_instance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rabesko {

namespace {

// A connection that has not made its request by then is dropped.
constexpr int kIdleConnectionMs = 10000;
// How long the running instance stops accepting when it has no descriptor or
// memory left for a connection, which meanwhile waits in the queue.
constexpr int kAcceptPauseMs = 500;

// A request is the name's length in two bytes, high byte first, then the
// name; the answer is one byte.
constexpr int kLengthBytes = 2;
constexpr char kTaken = 'T';
constexpr char kEnding = 'E';
// How many retry intervals apart an ending instance is asked again.
constexpr unsigned long kEndingIntervals = 4;

QByteArray Request(const QByteArray& name)
{
    QByteArray request;
    request.append(static_cast<char>((name.size() >> 8) & 0xFF));
    request.append(static_cast<char>(name.size() & 0xFF));
    request.append(name);
    return request;
}

// The address of the socket file at `path`; false where it does not fit.  A
// name with a zero byte is refused: it would not be that file, and one that
// began with it would be an abstract socket, which any user can reach.
bool SocketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || name.contains('\0') ||
        name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// A later start's side of the channel: plain blocking calls, so that an
// answer that comes with the end of the connection is read all the same.
class Connection
{
public:
    explicit Connection(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address;
        if (fd_ < 0 || !SocketAddress(path, address)) {
            Close();
            return;
        }
        int result;
        do
            result = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        while (result != 0 && errno == EINTR);
        if (result != 0)
            Close();
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return fd_ >= 0; }

    bool Send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.constData() + sent,
                                     static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // The one byte of the answer; 0 when the connection ended without one.
    char Receive()
    {
        char answer = 0;
        ssize_t n;
        do
            n = ::recv(fd_, &answer, 1, 0);
        while (n < 0 && errno == EINTR);
        return n == 1 ? answer : 0;
    }

private:
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_;
};

// The socket file lets only this user connect; the kernel's word on who is at
// the other end makes sure of it (root, which passes any file mode, is not us).
bool IsSameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

// A folder only this user can enter: a real directory (no symlink), ours, with
// no access for group or others.
bool IsPrivateFolder(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Creates `path` as a private folder when it is missing; true when it is one.
bool MakePrivateFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(path);
}

} // namespace

// A later start's connection, on the running instance's side: non-blocking,
// read as its bytes come.
class SingleInstance::Peer : public QObject
{
public:
    Peer(int fd, QObject* parent)
        : QObject(parent), fd(fd),
          notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
    {}
    ~Peer() override { Close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void Close()
    {
        if (fd < 0)
            return;
        notifier->setEnabled(false);
        ::close(fd);
        fd = -1;
    }

    int fd;
    std::unique_ptr<QSocketNotifier> notifier;
    // The request as far as it has come.
    QByteArray request;
    bool received = false;
};

SingleInstance::SingleInstance(SingleInstanceOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options))
{}

SingleInstance::~SingleInstance()
{
    // The socket file goes first, while the lock still says it is ours.
    if (listener_ >= 0) {
        listening_.reset();
        ::close(listener_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
}

QString SingleInstance::DefaultFolder()
{
    return DefaultFolder(true);
}

QString SingleInstance::DefaultFolder(bool create)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/rabesko-%1").arg(::geteuid());
    return (create ? MakePrivateFolder(own) : IsPrivateFolder(own)) ? own : QString();
}

QString SingleInstance::DefaultName()
{
    // One per executable: another copy of the program elsewhere runs apart.
    // The path as the kernel gives it, which is what the application object
    // would tell: a later start asks before it has one.
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty() && QCoreApplication::instance() != nullptr) {
        program = QCoreApplication::applicationFilePath();
        const QString canonical = QFileInfo(program).canonicalFilePath();
        if (!canonical.isEmpty())
            program = canonical;
    }
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(program), QCryptographicHash::Sha256);
    return QStringLiteral("rabesko-") + QString::fromLatin1(hash.toHex().left(16));
}

bool SingleInstance::PrepareFolder(bool create)
{
    QString folder = options_.folder;
    if (folder.isEmpty())
        folder = DefaultFolder(create);
    else if (!(create ? MakePrivateFolder(folder) : IsPrivateFolder(folder)))
        folder.clear();
    if (folder.isEmpty())
        return false;
    const QString name = options_.name.isEmpty() ? DefaultName() : options_.name;
    socketPath_ = folder + QLatin1Char('/') + name + QStringLiteral(".sock");
    lockPath_ = folder + QLatin1Char('/') + name + QStringLiteral(".lock");
    return true;
}

SingleInstance::Role SingleInstance::Start(const QByteArray& name,
                                           const std::function<void()>& beforeHandOff)
{
    return Decide(name, beforeHandOff, true);
}

SingleInstance::Role SingleInstance::HandOff(const QByteArray& name,
                                             const std::function<void()>& beforeHandOff)
{
    return Decide(name, beforeHandOff, false);
}

SingleInstance::Role SingleInstance::Decide(const QByteArray& name,
                                            const std::function<void()>& beforeHandOff, bool keep)
{
    // Only the start that stays makes the folder: where there is none yet, no
    // instance runs.
    if (!PrepareFolder(keep))
        return Role::Unguarded;

    lock_ = std::make_unique<InstanceLock>(QFile::encodeName(lockPath_).toStdString());

    bool prepared = false;
    bool ending = false;
    int attempt = 0;
    for (bool again = false;; again = true) {
        // An instance that is ending keeps answering so until it ends: it is
        // asked again at longer intervals.
        if (again)
            QThread::msleep(static_cast<unsigned long>(options_.retryIntervalMs) *
                            (ending ? kEndingIntervals : 1));
        const InstanceLock::Result locked = lock_->TryLock();
        if (locked == InstanceLock::Result::Failed)
            return Role::Unguarded;
        if (locked == InstanceLock::Result::Taken) {
            if (!keep) {
                lock_->Release();
                return Role::First;
            }
            if (Listen())
                return Role::First;
            lock_->Release();
            return Role::Unguarded;
        }

        // Another process holds the lock; it may not be listening yet.
        if (attempt >= options_.connectAttempts)
            return Role::Unreachable;
        if (attempt > 0 && !ending && options_.waiting)
            options_.waiting(attempt);
        ending = false;
        Connection connection(socketPath_);
        if (!connection.ok()) {
            ++attempt;
            continue;
        }
        if (!prepared) {
            beforeHandOff();
            prepared = true;
        }
        // However long the running instance keeps the name waiting (a box of
        // its own may be open): the start ends only once it is taken.
        char answer = 0;
        if (connection.Send(Request(name)))
            answer = connection.Receive();
        if (answer == kTaken)
            return Role::HandedOff;
        ending = answer == kEnding;
        attempt = ending ? 0 : attempt + 1;
    }
}

bool SingleInstance::Listen()
{
    sockaddr_un address;
    if (!SocketAddress(socketPath_, address))
        return false;
    const QByteArray path = QFile::encodeName(socketPath_);
    // We hold the lock, so a socket file left here is a crashed run's.
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // Only this user may connect.  The file is narrowed before the socket
    // listens, and nobody can connect to it until then; the process's umask,
    // which other threads may rely on, is left alone.
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    listener_ = fd;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept()
{
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // No descriptor or memory to spare: the connection stays queued
            // and is taken a little later, rather than asked for again and
            // again meanwhile.
            listening_->setEnabled(false);
            QTimer::singleShot(kAcceptPauseMs, this, [this] {
                if (listening_)
                    listening_->setEnabled(true);
            });
            return;
        }
        if (!IsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* peer = new Peer(fd, this);
        ++openConnections_;
        connect(peer->notifier.get(), &QSocketNotifier::activated, this,
                [this, peer] { Read(peer); });
        QTimer::singleShot(kIdleConnectionMs, peer, [this, peer] {
            if (!peer->received)
                Drop(peer);
        });
    }
}

void SingleInstance::Read(Peer* peer)
{
    // One read each time the connection has something: a peer that keeps
    // sending cannot hold the event loop.  A request fits in two.
    char buffer[4096];
    ssize_t n;
    do
        n = ::recv(peer->fd, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        // The start has gone.  A name it has sent is taken all the same.
        Drop(peer);
        return;
    }
    // One request per connection; anything after it means nothing.
    if (peer->received)
        return;
    peer->request.append(buffer, n);
    if (peer->request.size() < kLengthBytes)
        return;
    const auto* length = reinterpret_cast<const unsigned char*>(peer->request.constData());
    const int size = (length[0] << 8) | length[1];
    if (size > kMaxNameBytes) {
        Drop(peer);
        return;
    }
    if (peer->request.size() < kLengthBytes + size)
        return;
    const QByteArray name = peer->request.mid(kLengthBytes, size);
    peer->request = QByteArray();
    peer->received = true;
    if (state_ == State::Ending) {
        Answer(peer, kEnding);
        ++refused_;
        return;
    }
    pending_.push_back({peer, name});
    // Never from inside the connection's own handler: taking a name lets
    // events run, in which the connection may end.
    DeliverLater();
}

void SingleInstance::Answer(Peer* peer, char answer)
{
    // A start that has gone away is not waiting for the answer.
    if (peer == nullptr || peer->fd < 0)
        return;
    // Out at once: the process may end before its event loop runs again.  One
    // byte into a connection nothing was written to yet always fits; a start
    // that has gone meanwhile must not end this process (SIGPIPE).
    ssize_t n;
    do
        n = ::send(peer->fd, &answer, 1, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    Drop(peer);
}

void SingleInstance::Drop(Peer* peer)
{
    if (peer->fd < 0)
        return;
    peer->Close();
    --openConnections_;
    // Later: this may run inside the connection's own notifier.
    peer->deleteLater();
}

void SingleInstance::BeginTaking()
{
    if (state_ != State::Waiting)
        return;
    state_ = State::Taking;
    DeliverLater();
}

void SingleInstance::StopTaking()
{
    state_ = State::Ending;
    for (Pending& waiting : pending_)
        Answer(waiting.peer, kEnding);
    refused_ += static_cast<int>(pending_.size());
    pending_.clear();
}

void SingleInstance::DeliverLater()
{
    QMetaObject::invokeMethod(this, &SingleInstance::Deliver, Qt::QueuedConnection);
}

void SingleInstance::Deliver()
{
    while (state_ == State::Taking && !pending_.empty()) {
        if (QMessageBox* box = OpenMessageBox()) {
            if (watchedBox_ != box) {
                watchedBox_ = box;
                box->installEventFilter(this);
                connect(box, &QObject::destroyed, this, &SingleInstance::DeliverLater);
            }
            return;
        }
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        emit handOff(next.name);
        // Told after the name has been dealt with: should this instance have
        // begun to end meanwhile, its start opens the file itself.  A start
        // that has gone away is not waiting for the answer.
        if (state_ == State::Ending)
            ++refused_;
        Answer(next.peer, state_ == State::Ending ? kEnding : kTaken);
    }
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedBox_ && event->type() == QEvent::Hide) {
        watchedBox_->removeEventFilter(this);
        disconnect(watchedBox_, &QObject::destroyed, this, nullptr);
        watchedBox_.clear();
        // Once the box's own loop has returned.
        DeliverLater();
    }
    return QObject::eventFilter(watched, event);
}

QMessageBox* SingleInstance::OpenMessageBox() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->isModal())
            return box;
    }
    return nullptr;
}

} // namespace rabesko
