// One running Rabesko per user and executable.  The first start holds a lock
// file and listens on a local socket beside it; a later start connects, lets
// the caller write Setting/LastOpen, and sends a wake-up that carries no data.
// The folder is $XDG_RUNTIME_DIR, or a private 0700 folder of the user where
// that is not set; the socket is a file there, never an abstract socket.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;
class QMessageBox;

namespace rabesko {

struct SingleInstanceOptions
{
    // Where the lock and the socket live; empty for the user's runtime folder.
    QString folder;
    // Their base name; empty for one derived from the executable's path.
    QString name;
    // How long a later start keeps trying to reach a first instance that holds
    // the lock but is not listening yet.
    int connectAttempts = 100;
    int retryIntervalMs = 50;
    // Told before each further attempt, with its number (tests).
    std::function<void(int attempt)> waiting;
};

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        First,       // this process runs; wakeUp() reports later starts
        HandedOff,   // another process runs and has been woken: end quietly
        Unreachable, // another process holds the lock but never answered: end quietly
        Unguarded,   // no private folder to meet in: run, without the guard
    };

    explicit SingleInstance(SingleInstanceOptions options = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role.  On a later start, `handOff` runs once the
    // first instance has been reached and before it is woken: it writes
    // Setting/LastOpen.  If it throws, no wake-up is sent and the exception
    // propagates.
    Role Start(const std::function<void()>& handOff);

    QString SocketPath() const { return socketPath_; }
    // Wake-ups that have arrived and wait for a message box to close.
    int PendingWakeUps() const { return pending_; }
    QString LockPath() const { return lockPath_; }

    // The default folder and base name (for diagnostics and tests).
    static QString DefaultFolder();
    static QString DefaultName();

signals:
    // A later start has handed over: read Setting/LastOpen, open the file,
    // raise the frame.  Never emitted while a message box is open; a wake-up
    // that arrives then waits until the box has closed.
    void wakeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PrepareFolder();
    bool Listen();
    void OnNewConnection();
    void Arrived();
    void Deliver();
    QMessageBox* OpenMessageBox() const;

    SingleInstanceOptions options_;
    QString socketPath_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    int pending_ = 0;
    QPointer<QMessageBox> watchedBox_;
};

} // namespace rabesko
