// The X server as another program sees it: top-level windows, their titles
// and stacking order, the windows mapped since the watch began, and the
// window manager's close request.  Works over a connection of its own, so that
// windows of other processes are seen exactly as the server has them.
#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <algorithm>
#include <vector>

// Xlib last: its macros clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace rabesko::test {

class RootWatch
{
public:
    // Reports every window mapped on the root from now on.
    RootWatch() : display_(XOpenDisplay(nullptr))
    {
        if (display_ == nullptr)
            return;
        // A window may be gone by the time it is asked about; that is an
        // answer, not an error that ends the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~RootWatch()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;

    bool ok() const { return display_ != nullptr; }

    // Top-level windows mapped since the watch began that belong to another
    // process than this one, in the order they were mapped.
    std::vector<Window> ForeignMapped()
    {
        Drain();
        std::vector<Window> out;
        for (Window w : mapped_) {
            if (!IsOwn(w) && std::find(out.begin(), out.end(), w) == out.end())
                out.push_back(w);
        }
        return out;
    }

    // Those of ForeignMapped() still on screen with `title`, in the order
    // they were mapped.
    std::vector<Window> ForeignShown(const QString& title)
    {
        std::vector<Window> out;
        for (Window w : ForeignMapped()) {
            if (IsOnScreen(w) && Title(w) == title)
                out.push_back(w);
        }
        return out;
    }

    // A top-level window of another process with `title`, mapped or not yet
    // when the watch began.
    Window ForeignTopLevel(const QString& title)
    {
        for (Window w : Stack()) {
            if (!IsOwn(w) && IsOnScreen(w) && Title(w) == title)
                return w;
        }
        return 0;
    }

    // The root's children from the bottom of the stack to its top.
    std::vector<Window> Stack()
    {
        XSync(display_, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> out;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) !=
                0 &&
            children != nullptr)
            out.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return out;
    }

    bool IsAbove(Window upper, Window lower)
    {
        const std::vector<Window> stack = Stack();
        const auto u = std::find(stack.begin(), stack.end(), upper);
        const auto l = std::find(stack.begin(), stack.end(), lower);
        return u != stack.end() && l != stack.end() && u > l;
    }

    bool IsOnScreen(Window w)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, w, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // _NET_WM_NAME (UTF-8), as Qt sets it.
    QString Title(Window w)
    {
        const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QString title;
        if (XGetWindowProperty(display_, w, name, 0, 1024, False, utf8, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && type == utf8)
            title = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                      static_cast<qsizetype>(count));
        if (data != nullptr)
            XFree(data);
        return title;
    }

    // What a window manager sends when the user closes a window.
    void RequestClose(Window w)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &event);
        XFlush(display_);
    }

    // A key pressed and released over window `w`, as the server sends it to
    // the window that has the focus; `modifiers` is an X state mask.
    void PressKey(Window w, KeySym sym, unsigned modifiers = 0)
    {
        XEvent event{};
        XKeyEvent& key = event.xkey;
        key.display = display_;
        key.window = w;
        key.root = DefaultRootWindow(display_);
        key.subwindow = None;
        key.time = CurrentTime;
        key.x = key.y = key.x_root = key.y_root = 1;
        key.same_screen = True;
        key.state = modifiers;
        key.keycode = XKeysymToKeycode(display_, sym);
        key.type = KeyPress;
        XSendEvent(display_, w, True, KeyPressMask, &event);
        key.type = KeyRelease;
        XSendEvent(display_, w, True, KeyReleaseMask, &event);
        XFlush(display_);
    }

private:
    void Drain()
    {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_))
                mapped_.push_back(event.xmap.window);
        }
    }

    static bool IsOwn(Window w)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [w](const QWindow* own) {
            return own->handle() != nullptr && static_cast<Window>(own->winId()) == w;
        });
    }

    Display* display_;
    std::vector<Window> mapped_;
};

} // namespace rabesko::test
