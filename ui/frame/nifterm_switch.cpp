/*
 * Finds another program's top-level X11 window whose title IsNifTermTitle accepts and brings it to
 * the front. SwitchToNifTerm takes Qt's X display and holds an error guard for all of its X calls.
 * It then checks whether a desktop-conventions window manager runs and walks the client windows
 * topmost first. This program's own windows, override-redirect windows and unmapped ones that are
 * not minimised are passed over. The first window whose title, turned into Shift_JIS bytes,
 * matches is activated through the window manager or raised. menuWNClick calls it and drops the
 * result.
 */
#include "ui/frame/nifterm_switch.h"

#include "core/nifterm_title.h"
#include "ui/common/qt_text.h"
#include "ui/frame/main_frame.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status, ...) clash with names in
// Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace rabesko {

namespace {

// Compared with the first item of a window's WM_STATE; a window in this state is unmapped but
// still counts as a candidate.
constexpr long kIconicState = 3; // WM_STATE

// Installed as Xlib's error handler for the guard's lifetime, so a request on a vanished window is
// simply ignored.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Windows of other programs may vanish while they are looked at; the errors
// that gives are passed over instead of ending the program.
class XErrorGuard
{
public:
    explicit XErrorGuard(Display* display)
        : display_(display), previous_(XSetErrorHandler(IgnoreXError))
    {}
    ~XErrorGuard()
    {
        // The sync comes before the old handler returns, so errors for requests still queued reach
        // IgnoreXError and not the previous handler.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // A copy would put the previous handler back a second time.
    XErrorGuard(const XErrorGuard&) = delete;
    XErrorGuard& operator=(const XErrorGuard&) = delete;

private:
    Display* display_;
    XErrorHandler previous_;
};

struct Atoms
{
    explicit Atoms(Display* d)
        : clientListStacking(XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False)),
          supportingWmCheck(XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False)),
          activeWindow(XInternAtom(d, "_NET_ACTIVE_WINDOW", False)),
          wmName(XInternAtom(d, "_NET_WM_NAME", False)),
          utf8String(XInternAtom(d, "UTF8_STRING", False)),
          wmState(XInternAtom(d, "WM_STATE", False))
    {}
    Atom clientListStacking;
    Atom supportingWmCheck;
    Atom activeWindow;
    Atom wmName;
    Atom utf8String;
    Atom wmState;
};

// The 32-bit items of a property of `type` (Xlib hands them over as longs).
std::vector<unsigned long> LongsProperty(Display* d, Window w, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // The length is counted in 32-bit units. A property of another type or format yields an empty
    // vector rather than misread data.
    if (XGetWindowProperty(d, w, property, 0, 1L << 16, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // With format 32, Xlib stores each item in a long, which is 8 bytes on 64-bit systems, so
        // the buffer is read as unsigned longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    // Freed on every path, including a type mismatch, in which case Xlib may still have returned a
    // buffer.
    if (data != nullptr)
        XFree(data);
    return out;
}

// A window manager that follows the desktop conventions names its check
// window on the root, and the check window names itself.
bool WindowManagerRuns(Display* d, Window root, const Atoms& atoms)
{
    const auto check = LongsProperty(d, root, atoms.supportingWmCheck, XA_WINDOW);
    if (check.empty())
        return false;
    // The root's property alone may be left over from a window manager that has exited; only a
    // check window that names itself counts.
    const auto self = LongsProperty(d, check.front(), atoms.supportingWmCheck, XA_WINDOW);
    return !self.empty() && self.front() == check.front();
}

std::optional<long> WmState(Display* d, Window w, const Atoms& atoms)
{
    // WM_STATE properties carry WM_STATE itself as their type.
    const auto state = LongsProperty(d, w, atoms.wmState, atoms.wmState);
    if (state.empty())
        return std::nullopt;
    return static_cast<long>(state.front());
}

std::vector<Window> Children(Display* d, Window w)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    // XQueryTree lists children from the bottom of the stack to its top.
    if (XQueryTree(d, w, &root, &parent, &children, &count) != 0 && children != nullptr)
        out.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return out;
}

// The client window in a window manager's frame: the one with a WM_STATE.
std::optional<Window> ClientIn(Display* d, Window w, const Atoms& atoms, int depth)
{
    // TopLevelWindows passes depth 2, so the search covers a root child, its children and their
    // children (frame, possible inner frame, client).
    if (WmState(d, w, atoms))
        return w;
    if (depth == 0)
        return std::nullopt;
    const std::vector<Window> children = Children(d, w);
    // Walked backwards so that the topmost child holding a client wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto client = ClientIn(d, *it, atoms, depth - 1))
            return client;
    }
    return std::nullopt;
}

// The top-level client windows, topmost first.
std::vector<Window> TopLevelWindows(Display* d, Window root, const Atoms& atoms, bool wmRuns)
{
    std::vector<Window> windows;
    if (wmRuns) {
        for (unsigned long id : LongsProperty(d, root, atoms.clientListStacking, XA_WINDOW))
            windows.push_back(static_cast<Window>(id));
    }
    // This also covers a window manager whose stacking list is missing or empty.
    if (windows.empty()) {
        // Without the list: the root's children, each with its client when a
        // window manager has framed it.
        for (Window child : Children(d, root))
            windows.push_back(ClientIn(d, child, atoms, 2).value_or(child));
    }
    // Both lists run from the bottom of the stack to its top.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

QString WindowTitle(Display* d, Window w, const Atoms& atoms)
{
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QString title;
        // Reads at most 1<<14 longs, that is 64 KiB of title bytes.
        if (XGetWindowProperty(d, w, atoms.wmName, 0, 1L << 14, False, atoms.utf8String, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr && type == atoms.utf8String && format == 8)
            title = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                      static_cast<qsizetype>(count));
        if (data != nullptr)
            XFree(data);
        // An empty or missing _NET_WM_NAME falls back to WM_NAME.
        if (!title.isEmpty())
            return title;
    }

    XTextProperty property{};
    if (XGetWMName(d, w, &property) == 0 || property.value == nullptr)
        return {};
    QString title;
    const auto* bytes = reinterpret_cast<const char*>(property.value);
    const auto length = static_cast<qsizetype>(property.nitems);
    if (property.encoding == XA_STRING) {
        title = QString::fromLatin1(bytes, length);
    } else if (property.encoding == atoms.utf8String) {
        title = QString::fromUtf8(bytes, length);
    } else {
        char** list = nullptr;
        int count = 0;
        // Xlib returns Success or a positive count of characters it could not convert; both still
        // yield a list.
        if (Xutf8TextPropertyToTextList(d, &property, &list, &count) >= Success &&
            list != nullptr) {
            for (int i = 0; i < count; ++i)
                title += QString::fromUtf8(list[i]);
            XFreeStringList(list);
        }
    }
    XFree(property.value);
    return title;
}

// The title as Shift_JIS bytes; a character Shift_JIS cannot hold stands as
// "?", which no pattern contains.
std::string TitleBytes(const QString& title)
{
    std::string out;
    QString rest = title;
    for (;;) {
        // Each round encodes what is left of the title. When a round fails, its bytes are kept,
        // one '?' replaces the badLength characters at badIndex, and encoding resumes after them.
        const EncodeResult result = ToSjis(rest);
        out += result.bytes;
        if (result.ok())
            return out;
        out += '?';
        rest = rest.mid(static_cast<qsizetype>(*result.badIndex + result.badLength));
    }
}

std::vector<Window> OwnWindows()
{
    std::vector<Window> own;
    for (QWindow* window : QGuiApplication::allWindows()) {
        // A QWindow without a platform window is skipped; calling winId() on it would create one.
        if (window->handle() != nullptr)
            own.push_back(static_cast<Window>(window->winId()));
    }
    return own;
}

void Activate(Display* d, Window root, Window w, const Atoms& atoms, bool wmRuns, bool iconic)
{
    // Where a window manager runs and the window is not minimised, activation goes through
    // _NET_ACTIVE_WINDOW sent to the root.
    if (wmRuns && !iconic) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = atoms.activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // asked for by the user, as from a task bar
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        // Raising leaves a minimised window minimised.
        XRaiseWindow(d, w);
    }
    // Flushed here because nothing else sends the queued request before this function returns.
    XFlush(d);
}

} // namespace

bool SwitchToNifTerm()
{
    // Null outside the X11 platform, so the function returns false there without touching X.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* d = x11 != nullptr ? x11->display() : nullptr;
    if (d == nullptr)
        return false;

    // Declared before every X call so its destructor syncs and restores the handler only after the
    // last one.
    XErrorGuard guard(d);
    const Atoms atoms(d);
    const Window root = DefaultRootWindow(d);
    const bool wmRuns = WindowManagerRuns(d, root, atoms);
    const std::vector<Window> own = OwnWindows();
    for (Window w : TopLevelWindows(d, root, atoms, wmRuns)) {
        // Keeps this program's own frame, whose title could match, from being chosen.
        if (std::find(own.begin(), own.end(), w) != own.end())
            continue;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(d, w, &attributes) == 0 || attributes.override_redirect)
            continue;
        const bool iconic = WmState(d, w, atoms) == kIconicState;
        // An unmapped window is kept only when its WM_STATE says it is minimised.
        if (attributes.map_state == IsUnmapped && !iconic)
            continue;
        const QString title = WindowTitle(d, w, atoms);
        // Windows without a title are skipped before any conversion is attempted.
        if (title.isEmpty() || !IsNifTermTitle(TitleBytes(title)))
            continue;
        Activate(d, root, w, atoms, wmRuns, iconic);
        return true;
    }
    return false;
}

void THakelClass::menuWNClick()
{
    // Whether a window was found is not reported to the user.
    SwitchToNifTerm();
}

} // namespace rabesko
