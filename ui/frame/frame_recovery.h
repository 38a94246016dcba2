// The frame's side of the recovery copies: the store and the thread that
// writes to it, the start-up offer to restore what a gone instance left, and
// the removal of every copy at a normal end.
#pragma once

#include "core/recovery/recovery_store.h"
#include "core/recovery/recovery_writer.h"

#include <QObject>
#include <memory>
#include <string>

namespace rabesko {

class THakelClass;

class FrameRecovery final : public QObject
{
    Q_OBJECT
public:
    // Copies go to `folder` (StateFolder() in the program).
    FrameRecovery(THakelClass& frame, std::string folder);
    // Waits for the writer; the copies stay (a normal end removes them first).
    ~FrameRecovery() override;

    // Whether the user wants copies (Environment/Recovery).
    bool Enabled() const;
    unsigned NewDocument() { return store_.NewDocument(); }

    // Once, before any file is opened: asks about the copies a gone instance
    // left and restores them into new windows.  False while the question is
    // open (an activation during it opens nothing yet).
    bool OfferOnce();

    // Handed to the writer's thread; nothing after End().
    void Write(unsigned document, RecoveryCopy copy);
    void Remove(unsigned document);
    // Every document has closed or been asked about: no copy stays.
    void End();
    // Returns once every write and removal asked for is done.
    void Flush();

private:
    RecoveryWriter* Writer();

    enum class Offer
    {
        NotYet,
        Asking,
        Done
    };

    THakelClass& frame_;
    RecoveryStore store_;
    std::unique_ptr<RecoveryWriter> writer_;
    Offer offer_ = Offer::NotYet;
    bool ended_ = false;
};

} // namespace rabesko
