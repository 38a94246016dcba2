/*
 * Keeps a document window's recovery copy in step with its edits, and restores a copy into a
 * window. The window calls Changed on each edit; Changed asks the CopySchedule when a copy is due,
 * measured on an elapsed-time clock, and arms a single-shot timer for that moment. WriteCopy then
 * takes the controls through CopyOfWindow and hands the copy to the FrameRecovery, while Discard
 * removes a written copy. The written_ flag ties these together: it lets a window keep updating a
 * copy it already has, and it decides whether Discard has anything to remove.
 * THakelEClass::Restore fills the controls from a copy and adopts it as the window's own.
 */
#include "ui/edit/document_recovery.h"

#include "core/message/document_undo.h"
#include "ui/common/qt_text.h"
#include "ui/edit/document_checks.h"
#include "ui/edit/message_window.h"
#include "ui/frame/document_frame.h"
#include "ui/frame/frame_recovery.h"

#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace rabesko {

// The window's number is asked of the frame once, here, so every copy this window writes goes
// under the same number; without a frame it stays 0.
DocumentRecovery::DocumentRecovery(THakelEClass& window, FrameRecovery* frame)
    : QObject(&window), window_(window), frame_(frame),
      number_(frame != nullptr ? frame->NewDocument() : 0)
{
    timer_.setSingleShot(true);
    // Coarse timing allows some slack in when the timeout fires, which a delay of seconds
    // tolerates.
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &DocumentRecovery::WriteCopy);
    // The schedule's times are milliseconds since this start.
    clock_.start();
}

void DocumentRecovery::Changed()
{
    // A document without changes has no copy to write (a loaded file, a
    // template put in a new window).
    if (frame_ == nullptr || !frame_->Enabled() || (!written_ && !window_.IsModified()))
        return;
    // Because `written_` is checked above, a window that already wrote or adopted a copy keeps
    // scheduling even once IsModified reads false, so that WriteCopy can remove the copy. The due
    // time is in the same milliseconds as `now`: now 12000 and due 14000 arm the timer for 2000
    // ms, and a due time already past gives 0, a timeout at the next turn of the event loop.
    const qint64 now = clock_.elapsed();
    const qint64 due = schedule_.Changed(now);
    timer_.start(static_cast<int>(std::max<qint64>(0, due - now)));
}

void DocumentRecovery::Discard()
{
    // Stopping the timer and closing the schedule first keeps a pending timeout from writing the
    // copy again just after it is removed.
    timer_.stop();
    schedule_.Done();
    // Only a copy known to be written is removed; the number is kept, so a later copy of this
    // window reuses it.
    if (frame_ != nullptr && written_)
        frame_->Remove(number_);
    written_ = false;
}

void DocumentRecovery::WriteCopy()
{
    timer_.stop();
    schedule_.Done();
    if (frame_ == nullptr)
        return;
    // Copies turned off, or a document no longer modified: the copy on disk, if any, is removed
    // instead of being written.
    if (!frame_->Enabled() || !window_.IsModified()) {
        Discard();
        return;
    }
    frame_->Write(number_, CopyOfWindow(window_));
    // Set only after the hand-off, so Discard removes nothing for a window that never wrote a
    // copy.
    written_ = true;
}

RecoveryCopy CopyOfWindow(THakelEClass& window)
{
    RecoveryCopy copy;
    copy.fileName = window.FileName();
    copy.templateKind = window.ShownTemplate();
    copy.pendingReservation = window.PendingReservation();
    // Every field as its input holds it, shown or not: a conversion back
    // brings the hidden ones into sight again.
    for (std::size_t f = 0; f < kHeaderFieldCount; ++f) {
        const auto field = static_cast<HeaderField>(f);
        copy.field(field) =
            window.Input(HeaderInputOf(copy.templateKind, field))->text().toStdU16String();
    }
    copy.body = window.Memo1()->Text().toStdU16String();
    return copy;
}

// --- the window's side

std::optional<unsigned> THakelEClass::Restore(const RecoveryCopy& copy)
{
    // A copy of a file the frame's registry already holds is refused, and nullopt tells the caller
    // that nothing was restored.
    if (!copy.fileName.empty() && frame_.Registry().Contains(copy.fileName))
        return std::nullopt;
    // With writing_ set, the controls' change handlers (caption, tidying) ignore the text put in.
    // The old value is put back rather than false, so a nested write leaves the flag set.
    const bool wasWriting = std::exchange(writing_, true);
    doc_.fileName = copy.fileName;
    doc_.pendingReservation = copy.pendingReservation;
    doc_.templateKind = copy.templateKind;
    ShowTemplatePanels(copy.templateKind);
    // Both title inputs show the one title.
    for (std::size_t i = 0; i < kHeaderInputCount; ++i) {
        const auto input = static_cast<HeaderInput>(i);
        Input(input)->setText(ToQString(copy.field(FieldOfInput(input))));
    }
    // Selecting the whole document and inserting over it replaces the body in one edit.
    QTextCursor cursor(memo1_->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(ToQString(copy.body));
    writing_ = wasWriting;
    // Everything is taken from the controls when the document is next read.
    body_->Edited();
    // The restored body counts as changed, so the window treats it as unsaved.
    doc_.modified.body = true;
    if (!doc_.fileName.empty())
        frame_.Registry().Add(doc_.fileName);
    memo1_->setFocus();
    memo1_->moveCursor(QTextCursor::Start);
    UpdateCaption();
    FormActivate();
    // The copy becomes this window's, so saving or closing removes it through Discard; the
    // window's own number is returned, and later copies go under it.
    recovery_->Adopted();
    return recovery_->Number();
}

void THakelEClass::ApplyOptions()
{
    checks_->Apply();
    // Turning recovery on schedules a copy for a window that already has changes; turning it off
    // removes any copy written.
    if (frame_.settings().Environment.Recovery)
        recovery_->Changed();
    else
        recovery_->Discard();
}

} // namespace rabesko
