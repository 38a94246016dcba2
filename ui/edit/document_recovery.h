// A document window's recovery copy: written a couple of seconds after typing
// pauses, and at least every ten seconds while it goes on, by a single-shot
// timer that runs only while a copy is due, so an idle window has none.
// The copy is taken from the controls as they stand and handed to the
// frame's writer thread; saving or closing the document removes it.
#pragma once

#include "core/recovery/copy_schedule.h"
#include "core/recovery/recovery_copy.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace rabesko {

class FrameRecovery;
class THakelEClass;

class DocumentRecovery final : public QObject
{
    Q_OBJECT
public:
    // Copies of `window` go through `frame` (null: none are made).
    DocumentRecovery(THakelEClass& window, FrameRecovery* frame);

    // The window's number among the copies (0 without copies).
    unsigned Number() const { return number_; }
    // The window shows a restored copy, which becomes its own.
    void Adopted() { written_ = true; }

    // The document changed: the copy is due by the schedule.
    void Changed();
    // The document was saved or closed, or copies were turned off: no copy.
    void Discard();
    // The timer's work: the copy of the document as it stands, or none when
    // it has no changes.
    void WriteCopy();

    // The copy's timer: active only while a copy is due.
    const QTimer& Timer() const { return timer_; }

private:
    THakelEClass& window_;
    FrameRecovery* frame_;
    unsigned number_ = 0;
    CopySchedule schedule_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool written_ = false; // a copy of this window is on disk (or on its way)
};

// The copy of what `window` shows.
RecoveryCopy CopyOfWindow(THakelEClass& window);

} // namespace rabesko
