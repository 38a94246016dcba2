#include "ui/frame/lock_lamps.h"

#include <QGuiApplication>

// X11 last: its macros (None, Status, Bool ...) would clash with names above.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace rabesko {

LockLamps::LockLamps()
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr)
        return;
    int opcode = 0, event = 0, error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return;
    display_ = display;
    // Num Lock is whichever modifier the Num_Lock key is bound to (Mod2 as a
    // rule); Caps Lock is always the Lock modifier.
    numLockMask_ = XkbKeysymToModifiers(display, XK_Num_Lock);
}

LockKeys LockLamps::Read() const
{
    LockKeys keys;
    if (display_ == nullptr)
        return keys;
    XkbStateRec state{};
    if (XkbGetState(static_cast<Display*>(display_), XkbUseCoreKbd, &state) != Success)
        return keys;
    // A lock key held down puts its modifier among the base modifiers, the
    // ones that keys down right now set.
    keys.capsLockOn = (state.locked_mods & LockMask) != 0;
    keys.capsLockDown = (state.base_mods & LockMask) != 0;
    if (numLockMask_ != 0) {
        keys.numLockOn = (state.locked_mods & numLockMask_) != 0;
        keys.numLockDown = (state.base_mods & numLockMask_) != 0;
    }
    return keys;
}

} // namespace rabesko
