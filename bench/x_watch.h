// Watching a program from outside, as another X client: its top-level
// windows being created and mapped, what it paints (the X DAMAGE extension),
// and key presses sent to it (the XTEST extension).  Both extensions are
// spoken directly: xcb's own bindings of them are not among the packages the
// project installs.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rabesko::bench {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d);

// Paints smaller than this are a caret blinking, not the window being drawn.
inline constexpr int kCaretArea = 1024;

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;

    int Area() const { return width * height; }
    bool Intersects(const Rect& r) const
    {
        return x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct FreeEvent
{
    void operator()(xcb_generic_event_t* e) const { std::free(e); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

class XClient
{
public:
    // Ends the process (exit code 2) without an X server, DAMAGE or XTEST.
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // The next event, waiting at most `timeout`; null when none came.
    Event Next(Clock::duration timeout);
    // Drops the events that earlier work left.
    void Drain();

    // Damage events of `window` from now on, one per rectangle drawn.
    void WatchPaints(xcb_window_t window);
    // The rectangle drawn, when `e` is a damage event of `window`.
    std::optional<Rect> Damage(const xcb_generic_event_t* e, xcb_window_t window) const;
    pid_t PidOf(xcb_window_t window);
    void SizeOf(xcb_window_t window, int& width, int& height);

    // A key pressed or released through XTEST, as from the keyboard;
    // `keysym` is looked up in the server's keyboard map.
    void Key(std::uint32_t keysym, bool press);

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::uint8_t damageEvent_ = 0;
    std::vector<std::uint32_t> keysyms_;
    std::uint8_t minKeycode_ = 0, keysymsPerKeycode_ = 0;
};

// What a started program has shown so far.
struct Shown
{
    pid_t pid = -1;
    Clock::time_point start{};
    xcb_window_t main = 0; // its first top-level window mapped
    Clock::time_point mapped{};
    Clock::time_point painted{}; // the last paint of main larger than a caret
    int otherWindows = 0;        // top-level windows mapped after main
    std::set<xcb_window_t> created;

    bool Painted() const { return painted != Clock::time_point{}; }
    // Exec to main mapped, and to its last paint larger than a caret (or its
    // mapping when it painted nothing after that).
    double MappedMs() const { return Ms(mapped - start); }
    double ShownMs() const { return Ms(std::max(mapped, painted) - start); }
};

// Forks and execs `command` with XDG_RUNTIME_DIR=`runtime` (a folder of
// the start's own, as a fresh login has) on the xcb platform; `shown` holds
// its process and start time.
void Launch(const std::vector<std::string>& command, const std::string& runtime, Shown& shown);

// Whether a process has come to rest: over the last whole second, its
// threads ran or waited to run (the scheduler's account) less than a tenth
// of it.  A busy process on a loaded machine waits more than it runs; an
// idle one does neither.
class Resting
{
public:
    explicit Resting(pid_t pid) : pid_(pid) {}
    // Called often; samples once a second.
    bool operator()();

private:
    pid_t pid_;
    Clock::time_point at_{};
    double scheduledMs_ = 0;
    bool resting_ = false;
};

// Follows `shown` until its main window has been mapped and nothing larger
// than a caret has been painted on it for `still` since the later of the
// mapping, the last such paint and `since` (and, with `resting`, the process
// is at rest too); false when that takes longer than `giveUp` from `since`,
// or when the process ends by itself (its pid is then -1).
bool FollowUntilStill(XClient& x, Shown& shown, Clock::duration still, Clock::duration giveUp,
                      Clock::time_point since, Resting* resting = nullptr);

// Ends `pid` (SIGTERM) and returns its peak resident memory in MB; nothing
// for a pid that is not a process's (-1).
double Stop(pid_t pid);

// A new folder under the temporary folder; the caller removes it.
std::string MakeTempFolder(const char* prefix);
// Removes `folder` and everything in it, quietly.
void RemoveFolder(const std::string& folder);

// BENCH_VERBOSE is set: each run is printed.
bool Verbose();

} // namespace rabesko::bench
