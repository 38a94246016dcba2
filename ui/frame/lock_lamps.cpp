#include "ui/frame/lock_lamps.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

// X11 last: its macros (None, Status, Bool ...) would clash with names above.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace rabesko {

namespace {

// The head of the keyboard extension's StateNotify event as it comes over the
// wire, which is how the platform's native events hold it.
struct StateNotifyHead
{
    std::uint8_t type;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    std::uint32_t time;
    std::uint8_t deviceId;
    std::uint8_t mods;
    std::uint8_t baseMods;
    std::uint8_t latchedMods;
    std::uint8_t lockedMods;
};

} // namespace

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
    eventBase_ = event;
    // Num Lock is whichever modifier the Num_Lock key is bound to (Mod2 as a
    // rule); Caps Lock is always the Lock modifier.
    numLockMask_ = XkbKeysymToModifiers(display, XK_Num_Lock);
    // Qt asks for every state notification already; asked here too, so that
    // the lamps never depend on what Qt happens to ask for.
    const unsigned long parts = XkbModifierBaseMask | XkbModifierLockMask;
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, parts, parts);
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
        Take(state.locked_mods, state.base_mods);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

LockLamps::~LockLamps()
{
    if (display_ != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool LockLamps::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* head = static_cast<const StateNotifyHead*>(message);
    if ((head->type & 0x7F) == eventBase_ && head->xkbType == XkbStateNotify)
        Take(head->lockedMods, head->baseMods);
    // Qt keeps its own keyboard state from the same event.
    return false;
}

void LockLamps::Take(unsigned lockedMods, unsigned baseMods)
{
    // A lock key held down puts its modifier among the base modifiers, the
    // ones that keys down right now set.
    LockKeys keys;
    keys.capsLockOn = (lockedMods & LockMask) != 0;
    keys.capsLockDown = (baseMods & LockMask) != 0;
    if (numLockMask_ != 0) {
        keys.numLockOn = (lockedMods & numLockMask_) != 0;
        keys.numLockDown = (baseMods & numLockMask_) != 0;
    }
    if (keys.capsLockOn != keys_.capsLockOn || keys.capsLockDown != keys_.capsLockDown ||
        keys.numLockOn != keys_.numLockOn || keys.numLockDown != keys_.numLockDown)
        ++changes_;
    keys_ = keys;
}

} // namespace rabesko
