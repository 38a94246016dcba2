// One running Rabesko per user and executable.  The first start holds a lock
// file and listens on a local socket beside it; a later start connects, lets
// the caller write Setting/LastOpen for the record, sends the name of its file
// and waits until the running instance has taken it.  An instance that is
// ending refuses hand-offs; the later start then waits for it to end and
// becomes the first instance itself, so that no name is ever lost.
// The folder is $XDG_RUNTIME_DIR, or a private 0700 folder of the user where
// that is not set; the socket is a file there, never an abstract socket.
#pragma once

#include "ui/frame/instance_lock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QMessageBox;
class QSocketNotifier;

namespace rabesko {

struct SingleInstanceOptions
{
    // Where the lock and the socket live; empty for the user's runtime folder.
    QString folder;
    // Their base name; empty for one derived from the executable's path.
    QString name;
    // How long a later start keeps trying to reach a first instance that holds
    // the lock but is not listening.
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
        First,       // this process runs; handOff() reports later starts
        HandedOff,   // another process runs and has taken the name: end quietly
        Unreachable, // another process holds the lock but never answered
        Unguarded,   // no private folder to meet in: run, without the guard
    };

    // The longest name the channel carries, in bytes (a file-system path).
    static constexpr int kMaxNameBytes = 4095;

    explicit SingleInstance(SingleInstanceOptions options = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role.  On a later start, `beforeHandOff` runs
    // once, when a first instance has been reached and before `name` (at most
    // kMaxNameBytes) is sent: it writes Setting/LastOpen.  If it throws,
    // nothing is sent and the exception propagates.  A later start returns
    // HandedOff only once the running instance has taken the name; while an
    // instance is ending, it waits for it to end and returns First.
    Role Start(const QByteArray& name, const std::function<void()>& beforeHandOff);
    // A later start's side alone, which needs no application object: hands
    // `name` over as Start does and returns HandedOff or Unreachable.  Where
    // no running instance holds the lock it returns First without keeping the
    // lock (nor listening): Start decides again.  Unguarded as Start, and
    // where the folder to meet in does not exist yet (it is not made here).
    Role HandOff(const QByteArray& name, const std::function<void()>& beforeHandOff);

    // The first instance is ready: hand-offs that have come and those still
    // to come are taken, one at a time, through handOff().  Until then they
    // wait, and their starts with them.
    void BeginTaking();
    // The first instance is about to end: every hand-off not taken yet and
    // every later one is refused, so that its start waits for this process to
    // end and opens its file itself.
    void StopTaking();

    QString SocketPath() const { return socketPath_; }
    // Hand-offs that have arrived and not been taken yet.
    int PendingHandOffs() const { return static_cast<int>(pending_.size()); }
    // Hand-offs refused since this instance began to end.
    int RefusedHandOffs() const { return refused_; }
    // Connections from later starts that are still open.
    int OpenConnections() const { return openConnections_; }
    QString LockPath() const { return lockPath_; }

    // The default folder and base name (for diagnostics and tests).
    static QString DefaultFolder();
    static QString DefaultName();

signals:
    // A later start has handed `name` over (bytes as received, at most
    // kMaxNameBytes; empty for none): open it, raise the frame.  Its start is
    // told once the handler has returned.  Never emitted while a message box
    // is open; a hand-off that arrives then waits until the box has closed.
    void handOff(const QByteArray& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State
    {
        Waiting,
        Taking,
        Ending,
    };
    class Peer;
    struct Pending
    {
        QPointer<Peer> peer;
        QByteArray name;
    };

    // The folder to meet in, made private where `create`, else only found.
    static QString DefaultFolder(bool create);
    bool PrepareFolder(bool create);
    // Start, or HandOff where the lock, once free, is not to be kept.
    Role Decide(const QByteArray& name, const std::function<void()>& beforeHandOff, bool keep);
    bool Listen();
    void Accept();
    void Read(Peer* peer);
    void Answer(Peer* peer, char answer);
    void Drop(Peer* peer);
    void DeliverLater();
    void Deliver();
    QMessageBox* OpenMessageBox() const;

    SingleInstanceOptions options_;
    QString socketPath_;
    QString lockPath_;
    std::unique_ptr<InstanceLock> lock_;
    // The listening socket, non-blocking; -1 while not listening.
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    int openConnections_ = 0;
    State state_ = State::Waiting;
    std::deque<Pending> pending_;
    int refused_ = 0;
    QPointer<QMessageBox> watchedBox_;
};

} // namespace rabesko
