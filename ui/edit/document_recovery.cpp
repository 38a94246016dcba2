#include "ui/edit/document_recovery.h"

#include "ui/edit/document_checks.h"
#include "ui/edit/message_window.h"
#include "ui/frame/document_frame.h"
#include "ui/frame/frame_recovery.h"

#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace rabesko {

DocumentRecovery::DocumentRecovery(THakelEClass& window, FrameRecovery* frame)
    : QObject(&window), window_(window), frame_(frame),
      number_(frame != nullptr ? frame->NewDocument() : 0)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &DocumentRecovery::WriteCopy);
    clock_.start();
}

void DocumentRecovery::Changed()
{
    // A document without changes has no copy to write (a loaded file, a
    // template put in a new window).
    if (frame_ == nullptr || !frame_->Enabled() || (!written_ && !window_.IsModified()))
        return;
    const qint64 now = clock_.elapsed();
    const qint64 due = schedule_.Changed(now);
    timer_.start(static_cast<int>(std::max<qint64>(0, due - now)));
}

void DocumentRecovery::Discard()
{
    timer_.stop();
    schedule_.Done();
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
    if (!frame_->Enabled() || !window_.IsModified()) {
        Discard();
        return;
    }
    frame_->Write(number_, CopyOfWindow(window_));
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
    const HeaderInput title =
        copy.templateKind == TemplateKind::Mail ? HeaderInput::MailTitle : HeaderInput::ForumTitle;
    copy.field(HeaderField::Title) = window.Input(title)->text().toStdU16String();
    copy.field(HeaderField::CommentTo) =
        window.Input(HeaderInput::CommentTo)->text().toStdU16String();
    copy.field(HeaderField::DestinationId) =
        window.Input(HeaderInput::DestinationId)->text().toStdU16String();
    copy.field(HeaderField::Handle) = window.Input(HeaderInput::Handle)->text().toStdU16String();
    copy.body = window.Memo1()->Text().toStdU16String();
    return copy;
}

// --- the window's side

std::optional<unsigned> THakelEClass::Restore(const RecoveryCopy& copy)
{
    if (!copy.fileName.empty() && frame_.Registry().Contains(copy.fileName))
        return std::nullopt;
    const bool wasWriting = std::exchange(writing_, true);
    doc_.fileName = copy.fileName;
    doc_.pendingReservation = copy.pendingReservation;
    doc_.templateKind = copy.templateKind;
    ShowTemplatePanels(copy.templateKind);
    const QString title = QString::fromStdU16String(copy.field(HeaderField::Title));
    Edit1()->setText(title);
    Edit3()->setText(title);
    Edit2()->setText(QString::fromStdU16String(copy.field(HeaderField::CommentTo)));
    Edit4()->setText(QString::fromStdU16String(copy.field(HeaderField::DestinationId)));
    Edit5()->setText(QString::fromStdU16String(copy.field(HeaderField::Handle)));
    QTextCursor cursor(memo1_->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(QString::fromStdU16String(copy.body));
    writing_ = wasWriting;
    // Everything is taken from the controls when the document is next read.
    body_->Edited();
    doc_.modified.body = true;
    if (!doc_.fileName.empty())
        frame_.Registry().Add(doc_.fileName);
    memo1_->setFocus();
    memo1_->moveCursor(QTextCursor::Start);
    UpdateCaption();
    FormActivate();
    recovery_->Adopted();
    return recovery_->Number();
}

void THakelEClass::ApplyOptions()
{
    checks_->Apply();
    if (frame_.settings().Environment.Recovery)
        recovery_->Changed();
    else
        recovery_->Discard();
}

} // namespace rabesko
