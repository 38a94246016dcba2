// Caps Lock and Num Lock for the status bar's lamps, read from the X keyboard
// extension.  Where the program runs without an X11 display (offscreen, or
// another platform) every lock reads as off.
#pragma once

#include "core/command_state.h"

namespace rabesko {

class LockLamps
{
public:
    LockLamps();

    // The locks and their keys as the keyboard has them now.
    LockKeys Read() const;

    // Whether there is a keyboard to read.
    bool Available() const { return display_ != nullptr; }

private:
    void* display_ = nullptr; // the X11 Display
    unsigned numLockMask_ = 0;
};

} // namespace rabesko
