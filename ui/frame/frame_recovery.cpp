/*
 * Ties the recovery store to the main frame. OfferOnce runs the start-up restore question before
 * any writer exists. Writer creates the background RecoveryWriter on the first Write or Remove,
 * and posts the writer's report back to the GUI thread. End removes every copy and stops all
 * writing for good. The frame's side creates the FrameRecovery as a Qt child of itself, and pushes
 * option changes out to the document windows.
 */
#include "ui/frame/frame_recovery.h"

#include "core/messages.h"
#include "core/recovery/recovery_offer.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/edit/message_window.h"
#include "ui/edit/window_status.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <utility>

namespace rabesko {

FrameRecovery::FrameRecovery(THakelClass& frame, std::string folder)
    : QObject(&frame), frame_(frame), store_(std::move(folder))
{}

// Resetting here ends the writer inside the destructor body, before any member such as store_ is
// destroyed.
FrameRecovery::~FrameRecovery()
{
    writer_.reset();
}

bool FrameRecovery::Enabled() const
{
    return frame_.settings().Environment.Recovery;
}

// Returns true at once after a finished offer and false while the question is open, so an
// activation during the dialog starts no second offer.
bool FrameRecovery::OfferOnce()
{
    if (offer_ == Offer::Done)
        return true;
    if (offer_ == Offer::Asking)
        return false;
    offer_ = Offer::Asking;
    // The writer owns the store once it runs; the offer comes before it.
    writer_.reset();
    WindowStatus sink(frame_, &frame_);
    OfferRecovery(store_, sink, [this](const RecoveryCopy& copy) -> std::optional<unsigned> {
        // The marker is set before each window is created, so its first activation takes the
        // child-window standard; a copy that fails to restore closes its window and yields no
        // document number.
        frame_.SetNewWindowMarker();
        THakelEClass* window = CreateDocumentWindow(frame_);
        window->FontChange();
        const std::optional<unsigned> document = window->Restore(copy);
        if (!document)
            window->close();
        return document;
    });
    offer_ = Offer::Done;
    return true;
}

// Returns null once End has run, so later Write and Remove calls are dropped; otherwise the writer
// is created on first use.
RecoveryWriter* FrameRecovery::Writer()
{
    if (ended_)
        return nullptr;
    if (!writer_) {
        // A QPointer is captured instead of this, so a report still queued after the FrameRecovery
        // is destroyed is dropped by the check in the queued call.
        QPointer<FrameRecovery> self(this);
        writer_ = std::make_unique<RecoveryWriter>(store_, [self](const std::string& report) {
            // From the writer's thread: shown on the GUI thread, once a run
            // (the store gives a report only once).
            QMetaObject::invokeMethod(
                self.data(),
                [self, report] {
                    if (self)
                        Prompts().Advise(&self->frame_, UiText(msg::kRecoveryCaption),
                                         FromSjis(report));
                },
                Qt::QueuedConnection);
        });
    }
    return writer_.get();
}

void FrameRecovery::Write(unsigned document, RecoveryCopy copy)
{
    if (RecoveryWriter* writer = Writer())
        writer->Write(document, std::move(copy));
}

void FrameRecovery::Remove(unsigned document)
{
    if (RecoveryWriter* writer = Writer())
        writer->Remove(document);
}

void FrameRecovery::End()
{
    if (ended_)
        return;
    // Writer() may create a writer only to remove all copies; ended_ is set afterwards so that
    // this call still gets one.
    if (RecoveryWriter* writer = Writer())
        writer->RemoveAll();
    ended_ = true;
    writer_.reset();
}

void FrameRecovery::Flush()
{
    // Creates no writer: with none running there is nothing pending.
    if (writer_)
        writer_->Flush();
}

// --- the frame's side

void THakelClass::EnableRecovery(std::string folder)
{
    // Deleting the old recovery waits for its writer and leaves its copies in place.
    delete recovery_;
    recovery_ = new FrameRecovery(*this, std::move(folder));
}

void THakelClass::ApplyOptionsToDocuments()
{
    // Only sub-windows that are themselves DocumentWindow objects are told; other children are
    // skipped.
    for (QMdiSubWindow* child : mdiArea_->subWindowList()) {
        if (auto* doc = dynamic_cast<DocumentWindow*>(child))
            doc->ApplyOptions();
    }
}

void THakelClass::menuVCClick()
{
    // The setting is flipped, then shown in the View menu's check mark, then applied by every
    // document window.
    settings_.Environment.LiveCheck = !settings_.Environment.LiveCheck;
    menus_.menuVC->setChecked(settings_.Environment.LiveCheck);
    ApplyOptionsToDocuments();
}

} // namespace rabesko
