/*
 * Watches a program under test from outside, through a raw XCB connection. The connection gets
 * create and map notices for the root's children, has the DAMAGE extension report each painted
 * rectangle of a chosen window, and presses keys through XTEST. Launch forks the program with its
 * own runtime folder and the xcb platform. FollowUntilStill then reads the events, takes the first
 * mapped window whose _NET_WM_PID is the child's as the main window, and returns once neither a
 * map nor a large paint has come for `still`. Stop ends the process and returns its peak memory.
 * The XClient has to exist before Launch, because creation notices sent before it subscribes are
 * never delivered to it.
 */
#include "bench/x_watch.h"

#include "bench/exec_command.h"

#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rabesko::bench {

namespace {

// Extensions as xcb looks them up; the opcode of each request is passed to Send separately.
xcb_extension_t damageExtension = {"DAMAGE", 0};
xcb_extension_t xtestExtension = {"XTEST", 0};

// Wire layouts as the server reads them. `length` counts 4-byte units: 12 bytes here give 3,
// DamageCreate's 16 give 4, XTestGetVersion's 8 give 2.
struct DamageQueryVersion
{
    std::uint8_t major, minor;
    std::uint16_t length;
    std::uint32_t majorVersion, minorVersion;
};
struct DamageCreate
{
    std::uint8_t major, minor;
    std::uint16_t length;
    std::uint32_t damage, drawable;
    std::uint8_t level, pad1;
    std::uint16_t pad2;
};
// 32 bytes, the size of every X event; x, y, width and height are the damaged rectangle within the
// drawable.
struct DamageNotify
{
    std::uint8_t responseType, level;
    std::uint16_t sequence;
    std::uint32_t drawable, damage, timestamp;
    std::int16_t x, y;
    std::uint16_t width, height;
    std::int16_t gx, gy;
    std::uint16_t gwidth, gheight;
};
struct XTestGetVersion
{
    std::uint8_t major, minor;
    std::uint16_t length;
    std::uint8_t majorVersion, pad;
    std::uint16_t minorVersion;
};
struct XTestFakeInput
{
    std::uint8_t major, minor;
    std::uint16_t length;
    std::uint8_t type, detail;
    std::uint16_t pad0;
    std::uint32_t time, root, pad1, pad2;
    std::int16_t rootX, rootY;
    std::uint32_t pad3;
    std::uint16_t pad4;
    std::uint8_t pad5, deviceId;
};
// 36 bytes, so Key sets length to 9.
static_assert(sizeof(XTestFakeInput) == 36);

// xcb_send_request needs two writable iovec slots before the request for its own header use, hence
// `parts + 2`. The two counted parts are the request and its padding to a multiple of 4. Returns
// the request's sequence number, which Await uses.
template <typename Request>
unsigned Send(xcb_connection_t* c, xcb_extension_t& extension, std::uint8_t opcode,
              Request& request, bool isVoid)
{
    xcb_protocol_request_t info{};
    info.count = 2;
    info.ext = &extension;
    info.opcode = opcode;
    info.isvoid = isVoid ? 1 : 0;
    iovec parts[4]{};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    // Pads to a multiple of 4: 36 bytes take (-36)&3 = 0 more, a 10-byte request would take 2.
    parts[3].iov_len = (-sizeof request) & 3;
    return xcb_send_request(c, 0, parts + 2, &info);
}

// Ends the process with status 2 when the server lacks the extension, so no later request can go
// to a missing opcode.
void Require(xcb_connection_t* c, xcb_extension_t& extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, &extension);
    if (data == nullptr || !data->present) {
        std::fprintf(stderr, "bench: the X server has no %s extension\n", extension.name);
        std::exit(2);
    }
}

// Waits for the reply of `seq` and drops it.
void Await(xcb_connection_t* c, unsigned seq)
{
    // A reply or an error, whichever comes, is freed unread; a failed request is not reported.
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_wait_for_reply(c, seq, &error));
    std::free(error);
}

} // namespace

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

XClient::XClient()
{
    int screenNumber = 0;
    // The server has been seen to refuse a connection for a moment right
    // after a program with several windows was ended.
    c_ = xcb_connect(nullptr, &screenNumber);
    // Up to ten more attempts, 100 ms apart, so about one second in all before giving up with
    // status 2.
    for (int attempt = 0; attempt < 10 && xcb_connection_has_error(c_); ++attempt) {
        xcb_disconnect(c_);
        ::usleep(100 * 1000);
        c_ = xcb_connect(nullptr, &screenNumber);
    }
    if (xcb_connection_has_error(c_)) {
        std::fprintf(stderr, "bench: no X server (DISPLAY)\n");
        std::exit(2);
    }
    const xcb_setup_t* setup = xcb_get_setup(c_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Steps to the screen that DISPLAY named; xcb_connect wrote its number.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    // Substructure notify on the root yields a create and a map notice for each top-level window.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);

    Require(c_, damageExtension);
    Require(c_, xtestExtension);
    // DamageNotify is the extension's first event, so this base is the type that Damage compares
    // against.
    damageEvent_ = xcb_get_extension_data(c_, &damageExtension)->first_event;
    // Each version request is answered before any other request of its extension: DAMAGE asks 1.1
    // (minor opcode 0), XTEST asks 2.2.
    DamageQueryVersion damageVersion{0, 0, 3, 1, 1};
    Await(c_, Send(c_, damageExtension, 0, damageVersion, false));
    XTestGetVersion xtestVersion{0, 0, 2, 2, 0, 2};
    Await(c_, Send(c_, xtestExtension, 0, xtestVersion, false));

    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
    // On failure the atom is NONE, and PidOf then finds no matching property and returns 0, so no
    // window is ever taken as the main one.
    pidAtom_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);

    // The map holds keysymsPerKeycode_ keysyms for each keycode, starting at minKeycode_; Key
    // searches only the first of each group.
    minKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (map != nullptr) {
        keysymsPerKeycode_ = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
        std::free(map);
    }
    xcb_flush(c_);
}

XClient::~XClient()
{
    xcb_disconnect(c_);
}

// Returns null when `timeout` runs out or the connection breaks. Between polls it sleeps in poll
// on the socket; rounding up keeps 0.3 ms left from becoming a zero wait that would spin.
Event XClient::Next(Clock::duration timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c_))
            return Event(e);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c_))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

// Discards every event already queued, without waiting.
void XClient::Drain()
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_))
        std::free(e);
}

// Level 0 (raw rectangles) makes the server send a notice for every drawing into the window, not
// one per region.
void XClient::WatchPaints(xcb_window_t window)
{
    DamageCreate create{0, 1, 4, xcb_generate_id(c_), window, 0 /* raw rectangles */, 0, 0};
    Send(c_, damageExtension, 1, create, true);
    xcb_flush(c_);
}

// 0x7F strips the bit that marks a sent event. Damage of any window other than `window` gives
// nullopt.
std::optional<Rect> XClient::Damage(const xcb_generic_event_t* e, xcb_window_t window) const
{
    if ((e->response_type & 0x7F) != damageEvent_)
        return std::nullopt;
    const auto* ev = reinterpret_cast<const DamageNotify*>(e);
    if (ev->drawable != window)
        return std::nullopt;
    return Rect{ev->x, ev->y, ev->width, ev->height};
}

// 0 when the property is absent or is not a single 32-bit value.
pid_t XClient::PidOf(xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

void XClient::SizeOf(xcb_window_t window, int& width, int& height)
{
    width = height = 0;
    if (xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr)) {
        width = g->width;
        height = g->height;
        std::free(g);
    }
}

// Exits with status 2 when no keycode carries the keysym in its first column. The fake input's
// other fields stay zero.
void XClient::Key(std::uint32_t keysym, bool press)
{
    std::uint8_t keycode = 0;
    for (std::size_t i = 0; keysymsPerKeycode_ != 0 && i < keysyms_.size();
         i += keysymsPerKeycode_) {
        if (keysyms_[i] == keysym) {
            keycode = static_cast<std::uint8_t>(minKeycode_ + i / keysymsPerKeycode_);
            break;
        }
    }
    if (keycode == 0) {
        std::fprintf(stderr, "bench: no key for keysym 0x%x\n", keysym);
        std::exit(2);
    }
    XTestFakeInput input{};
    input.minor = 2;
    input.length = 9;
    input.type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    input.detail = keycode;
    Send(c_, xtestExtension, 2, input, true);
    xcb_flush(c_);
}

void Launch(const std::vector<std::string>& command, const std::string& runtime, Shown& shown)
{
    // Stamped before the fork, so the fork and exec count in the time to show.
    shown.start = Clock::now();
    shown.pid = ::fork();
    if (shown.pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (shown.pid == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ExecCommand(command);
    }
}

// Samples the child's threads at most once a second and returns the last verdict in between.
// Resting means that run plus queue time grew by less than a tenth of the wall time since the last
// sample: 60 ms over 1000 ms rests, 150 ms does not. The first call is never resting.
bool Resting::operator()()
{
    const Clock::time_point now = Clock::now();
    if (now - at_ < std::chrono::seconds(1))
        return resting_;
    // Per thread: nanoseconds run, nanoseconds waited on a run queue.
    double ns = 0;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        double run = 0, wait = 0;
        if (stat >> run >> wait)
            ns += run + wait;
    }
    const double ms = ns / 1e6;
    resting_ = at_ != Clock::time_point{} && ms - scheduledMs_ < 0.1 * Ms(now - at_);
    at_ = now;
    scheduledMs_ = ms;
    return resting_;
}

// Stillness is counted from the latest of the main window's map, its last large paint and `since`.
// Returns false after `giveUp`, or when the child has ended by itself.
bool FollowUntilStill(XClient& x, Shown& shown, Clock::duration still, Clock::duration giveUp,
                      Clock::time_point since, Resting* resting)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        const bool rests = resting == nullptr || (*resting)();
        if (shown.main != 0 && rests &&
            now - std::max({shown.mapped, shown.painted, since}) > still)
            return true;
        if (now - since > giveUp)
            return false;
        // Ended (crashed, or could not be started): nothing more will come.
        int status = 0;
        if (::waitpid(shown.pid, &status, WNOHANG) == shown.pid) {
            std::fprintf(stderr, "bench: process %d ended by itself\n",
                         static_cast<int>(shown.pid));
            // Marked reaped, so Stop neither signals nor waits for it again.
            shown.pid = -1;
            return false;
        }
        const Event e = x.Next(std::chrono::milliseconds(5));
        if (!e)
            continue;
        const Clock::time_point seen = Clock::now();
        const std::uint8_t type = e->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e.get());
            // Override-redirect windows are neither watched nor counted.
            if (!ev->override_redirect) {
                shown.created.insert(ev->window);
                x.WatchPaints(ev->window);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e.get());
            if (ev->override_redirect || shown.created.count(ev->window) == 0)
                continue;
            // The first mapped window with the child's PID becomes the main window. Maps of the
            // main window again are not counted; every other map is.
            if (shown.main == 0 && x.PidOf(ev->window) == shown.pid) {
                shown.main = ev->window;
                shown.mapped = seen;
            } else if (ev->window != shown.main) {
                ++shown.otherWindows;
            }
        } else if (const std::optional<Rect> r = x.Damage(e.get(), shown.main)) {
            // Paints smaller than kCaretArea, such as a caret blink, do not extend the time until
            // still.
            if (r->Area() >= kCaretArea)
                shown.painted = seen;
        }
    }
}

// ru_maxrss is in kilobytes on Linux, so this gives the peak resident size in megabytes. A pid of
// 0 or below gives 0.
double Stop(pid_t pid)
{
    if (pid <= 0)
        return 0;
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// mkdtemp replaces the XXXXXX in place; the process exits with status 2 if it fails.
std::string MakeTempFolder(const char* prefix)
{
    std::string templ =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return templ;
}

void RemoveFolder(const std::string& folder)
{
    std::error_code ignored;
    // Errors are dropped: a folder that is already gone is not a failure.
    std::filesystem::remove_all(folder, ignored);
}

bool Verbose()
{
    return std::getenv("BENCH_VERBOSE") != nullptr;
}

} // namespace rabesko::bench
