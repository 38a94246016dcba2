#include "ui/frame/single_instance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

namespace {

// A connection that has not made its request by then is dropped.
constexpr int kIdleConnectionMs = 10000;
constexpr int kWriteTimeoutMs = 2000;

// A request is the name's length in two bytes, high byte first, then the
// name; the answer is one byte.
constexpr int kLengthBytes = 2;
constexpr char kTaken = 'T';
constexpr char kEnding = 'E';

QByteArray Request(const QByteArray& name)
{
    QByteArray request;
    request.append(static_cast<char>((name.size() >> 8) & 0xFF));
    request.append(static_cast<char>(name.size() & 0xFF));
    request.append(name);
    return request;
}

void Answer(QLocalSocket* socket, char answer)
{
    if (socket == nullptr)
        return;
    socket->write(&answer, 1);
    // Closes once the answer has gone out.
    socket->disconnectFromServer();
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

SingleInstance::SingleInstance(SingleInstanceOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options))
{}

SingleInstance::~SingleInstance()
{
    // The socket file goes first, while the lock still says it is ours.
    server_.close();
}

QString SingleInstance::DefaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/rabesko-%1").arg(::geteuid());
    return MakePrivateFolder(own) ? own : QString();
}

QString SingleInstance::DefaultName()
{
    // One per executable: another copy of the program elsewhere runs apart.
    QString program = QCoreApplication::applicationFilePath();
    const QString canonical = QFileInfo(program).canonicalFilePath();
    if (!canonical.isEmpty())
        program = canonical;
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(program), QCryptographicHash::Sha256);
    return QStringLiteral("rabesko-") + QString::fromLatin1(hash.toHex().left(16));
}

bool SingleInstance::PrepareFolder()
{
    QString folder = options_.folder;
    if (folder.isEmpty())
        folder = DefaultFolder();
    else if (!MakePrivateFolder(folder))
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
    if (!PrepareFolder())
        return Role::Unguarded;

    lock_ = std::make_unique<QLockFile>(lockPath_);
    // The lock is held for the whole run: only a dead holder makes it stale,
    // never its age.
    lock_->setStaleLockTime(0);

    bool prepared = false;
    // The process that answered that it is ending: while it still holds the
    // lock, there is no one to hand over to.
    qint64 endingHolder = 0;
    int attempt = 0;
    for (bool again = false;; again = true) {
        if (again)
            QThread::msleep(static_cast<unsigned long>(options_.retryIntervalMs));
        if (lock_->tryLock(0)) {
            if (Listen())
                return Role::First;
            lock_->unlock();
            return Role::Unguarded;
        }
        if (lock_->error() != QLockFile::LockFailedError)
            return Role::Unguarded;
        if (endingHolder != 0) {
            qint64 holder = 0;
            if (lock_->getLockInfo(&holder, nullptr, nullptr) && holder == endingHolder)
                continue;
            endingHolder = 0;
        }

        // Another process holds the lock; it may not be listening yet.
        if (attempt > 0 && options_.waiting)
            options_.waiting(attempt);
        if (attempt++ >= options_.connectAttempts)
            return Role::Unreachable;
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (!socket.waitForConnected(options_.retryIntervalMs))
            continue;
        if (!prepared) {
            beforeHandOff();
            prepared = true;
        }
        const QByteArray request = Request(name);
        if (socket.write(request) != request.size())
            continue;
        if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(kWriteTimeoutMs))
            continue;
        // However long the running instance keeps the name waiting (a message
        // box of its own may be open): the start ends only once it is taken.
        while (socket.bytesAvailable() == 0 && socket.state() == QLocalSocket::ConnectedState)
            socket.waitForReadyRead(-1);
        char answer = 0;
        if (!socket.getChar(&answer))
            continue;
        if (answer == kTaken)
            return Role::HandedOff;
        if (answer == kEnding) {
            attempt = 0;
            if (!lock_->getLockInfo(&endingHolder, nullptr, nullptr))
                endingHolder = 0;
        }
    }
}

bool SingleInstance::Listen()
{
    // We hold the lock, so a socket file left here is a crashed run's.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath_))
        return false;
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] {
            if (socket->property("received").toBool())
                return;
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket* socket)
{
    // One request per connection; anything after it means nothing.
    if (socket->property("received").toBool()) {
        socket->readAll();
        return;
    }
    if (socket->bytesAvailable() < kLengthBytes)
        return;
    unsigned char length[kLengthBytes];
    socket->peek(reinterpret_cast<char*>(length), kLengthBytes);
    const int size = (length[0] << 8) | length[1];
    if (size > kMaxNameBytes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < kLengthBytes + size)
        return;
    socket->skip(kLengthBytes);
    const QByteArray name = socket->read(size);
    socket->setProperty("received", true);
    if (state_ == State::Ending) {
        Answer(socket, kEnding);
        return;
    }
    pending_.push_back({socket, name});
    // Never from inside the connection's own handler: taking a name lets
    // events run, in which the connection may end and be deleted.
    DeliverLater();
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
        Answer(waiting.socket, kEnding);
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
        Answer(next.socket, state_ == State::Ending ? kEnding : kTaken);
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
