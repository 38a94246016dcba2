// AppIdle: after every burst of events, in every event loop (modal ones
// too), the status panels and the enabled document commands are brought in
// line with the active child window.  It changes only what differs, so a
// program with nothing to do does no work and repaints nothing.  Telling a
// blinking caret from other events rests on two of Qt's private class names,
// kept in one place in app_idle.cpp (BlinksACaret) with what happens when
// they change.
#pragma once

#include "ui/frame/lock_lamps.h"
#include "ui/window_rules/command_state.h"

#include <QObject>
#include <cstdint>
#include <functional>

namespace rabesko {

class THakelClass;

class AppIdle : public QObject
{
    Q_OBJECT

public:
    // Installed on the event dispatcher for the frame's lifetime.
    explicit AppIdle(THakelClass& frame);

    // One refresh: gather, compute, apply.
    void Run();
    // The loop is about to sleep: a refresh, unless all it dispatched since
    // the last one was painting and the caret's blinking.
    void AboutToBlock();

    // What the frame and its active child show now.
    IdleSnapshot Gather();
    // Sets what differs from `state`; returns how many texts and states it
    // changed.
    int Apply(const CommandState& state);

    // Refreshes run, and texts or states they changed, since the start.
    std::uint64_t Runs() const { return runs_; }
    std::uint64_t Changes() const { return changes_; }

    void SetLockKeysForTesting(std::function<LockKeys()> read) { readLockKeys_ = std::move(read); }

protected:
    // Sees every event of the program's thread, to tell painting and the
    // caret's blinking from the rest.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    THakelClass& frame_;
    LockLamps lamps_;
    std::function<LockKeys()> readLockKeys_;
    // Asking the clipboard can mean a round trip to its owner, so it is asked
    // only after the clipboard has changed.
    bool clipboardKnown_ = false;
    bool clipboardHasText_ = false;
    bool running_ = false;
    // Events dispatched since the last refresh began: those that only change
    // what is displayed, and the others.
    std::uint64_t displayEvents_ = 0;
    std::uint64_t otherEvents_ = 0;
    std::uint64_t lampChanges_ = 0;
    // A key or input method event came since the last refresh began.
    bool typed_ = false;
    std::uint64_t runs_ = 0;
    std::uint64_t changes_ = 0;
};

} // namespace rabesko
