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

// A connection that has not said anything by then is dropped.
constexpr int kIdleConnectionMs = 10000;
constexpr int kWriteTimeoutMs = 2000;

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

SingleInstance::Role SingleInstance::Start(const std::function<void()>& handOff)
{
    if (!PrepareFolder())
        return Role::Unguarded;

    lock_ = std::make_unique<QLockFile>(lockPath_);
    // The lock is held for the whole run: only a dead holder makes it stale,
    // never its age.
    lock_->setStaleLockTime(0);

    for (int attempt = 0; attempt < options_.connectAttempts; ++attempt) {
        if (attempt > 0) {
            if (options_.waiting)
                options_.waiting(attempt);
            QThread::msleep(static_cast<unsigned long>(options_.retryIntervalMs));
        }
        if (lock_->tryLock(0)) {
            if (Listen())
                return Role::First;
            lock_->unlock();
            return Role::Unguarded;
        }
        if (lock_->error() != QLockFile::LockFailedError)
            return Role::Unguarded;

        // Another process holds the lock; it may not be listening yet.
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (!socket.waitForConnected(options_.retryIntervalMs))
            continue;
        handOff();
        // The wake-up: one byte that means nothing in itself.
        const char wake = 1;
        if (socket.write(&wake, 1) != 1)
            continue;
        socket.flush();
        if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(kWriteTimeoutMs))
            continue;
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kWriteTimeoutMs);
        return Role::HandedOff;
    }
    return Role::Unreachable;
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
        // One wake-up per connection, however many bytes it sends; a
        // connection that closes without a byte woke nobody.
        auto consume = [this, socket] {
            const bool said = !socket->readAll().isEmpty();
            if (said && !socket->property("woke").toBool()) {
                socket->setProperty("woke", true);
                Arrived();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, consume);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            consume();
    }
}

void SingleInstance::Arrived()
{
    ++pending_;
    Deliver();
}

void SingleInstance::Deliver()
{
    while (pending_ > 0) {
        if (QMessageBox* box = OpenMessageBox()) {
            if (watchedBox_ != box) {
                watchedBox_ = box;
                box->installEventFilter(this);
                connect(box, &QObject::destroyed, this,
                        [this] { QTimer::singleShot(0, this, &SingleInstance::Deliver); });
            }
            return;
        }
        --pending_;
        emit wakeUp();
    }
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedBox_ && event->type() == QEvent::Hide) {
        watchedBox_->removeEventFilter(this);
        disconnect(watchedBox_, &QObject::destroyed, this, nullptr);
        watchedBox_.clear();
        // Once the box's own loop has returned.
        QTimer::singleShot(0, this, &SingleInstance::Deliver);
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
