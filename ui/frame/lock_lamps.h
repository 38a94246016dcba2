// Caps Lock and Num Lock for the status bar's lamps, from the X keyboard
// extension.  Where the program runs without an X11 display (offscreen, or
// another platform) every lock reads as off.
#pragma once

#include "ui/window_rules/command_state.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace rabesko {

class LockLamps final : public QAbstractNativeEventFilter
{
public:
    // Asks the server for the keyboard's state once; from then on it follows
    // the state notifications that the server sends the program whatever
    // window has the focus.
    LockLamps();
    ~LockLamps() override;
    LockLamps(const LockLamps&) = delete;
    LockLamps& operator=(const LockLamps&) = delete;

    // The locks and their keys as the last notification gave them: no round
    // trip to the server, so the idle refresh may read them every time.
    LockKeys Read() const { return keys_; }
    // Counts the notifications that changed what Read gives.
    std::uint64_t Changes() const { return changes_; }

    // Whether there is a keyboard to read.
    bool Available() const { return display_ != nullptr; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Take(unsigned lockedMods, unsigned baseMods);

    void* display_ = nullptr; // the X11 Display
    int eventBase_ = -1;      // the keyboard extension's first event code
    unsigned numLockMask_ = 0;
    LockKeys keys_;
    std::uint64_t changes_ = 0;
};

} // namespace rabesko
