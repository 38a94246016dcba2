// Whole-process start-up under an X server: from the fork that execs
// `PROGRAM FILE` to the program's main window being mapped, and to the last
// paint of more than a caret before the window stays still, with the peak
// resident memory of the process.  The reference and Rabesko are started in
// turn, so that both see the same machine.
//
//   bench_startup --write-sample FILE
//   bench_startup RUNS FILE REFERENCE RABESKO
//
// Prints the table rows of the start-up figures (tab-separated: measure,
// reference, Rabesko, ratio, target, met).
#include "bench/sample_data.h"
#include "bench/table.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Paints smaller than this are a caret blinking, not the window being drawn.
constexpr int kCaretArea = 1024;
// The window counts as shown once it has not been drawn for this long.
constexpr auto kStill = std::chrono::milliseconds(1000);
constexpr auto kGiveUp = std::chrono::seconds(20);

// The DAMAGE extension spoken directly: xcb's own binding of it is not among
// the packages the project installs.
xcb_extension_t damageExtension = {"DAMAGE", 0};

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

template <typename Request>
unsigned Send(xcb_connection_t* c, std::uint8_t opcode, Request& request, bool isVoid)
{
    xcb_protocol_request_t info{};
    info.count = 2;
    info.ext = &damageExtension;
    info.opcode = opcode;
    info.isvoid = isVoid ? 1 : 0;
    iovec parts[4]{};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = (-sizeof request) & 3;
    return xcb_send_request(c, 0, parts + 2, &info);
}

class Display
{
public:
    Display()
    {
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "bench_startup: no X server (DISPLAY)\n");
            std::exit(2);
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);

        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &damageExtension);
        if (damage == nullptr || !damage->present) {
            std::fprintf(stderr, "bench_startup: the X server has no DAMAGE extension\n");
            std::exit(2);
        }
        damageEvent_ = damage->first_event;
        DamageQueryVersion query{0, 0, 3, 1, 1};
        const unsigned seq = Send(c_, 0, query, false);
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_wait_for_reply(c_, seq, &error));
        std::free(error);

        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
        pidAtom_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(atom);
        xcb_flush(c_);
    }
    ~Display() { xcb_disconnect(c_); }

    xcb_connection_t* c() const { return c_; }
    std::uint8_t damageEvent() const { return damageEvent_; }

    void WatchPaints(xcb_window_t window)
    {
        DamageCreate create{0, 0, 4, xcb_generate_id(c_), window, 0 /* raw rectangles */, 0, 0};
        Send(c_, 1, create, true);
        xcb_flush(c_);
    }

    pid_t PidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::uint8_t damageEvent_ = 0;
};

struct StartUp
{
    double mappedMs = 0;
    double shownMs = 0;
    double peakMb = 0;
    bool ok = false;
};

// A private runtime folder per start, as a fresh login would have: the
// single-instance guard of one start never meets that of another.
std::string MakeRuntimeFolder()
{
    std::string templ = (std::filesystem::temp_directory_path() / "rabesko-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return templ;
}

StartUp Start(Display& x, const std::string& program, const std::string& file)
{
    StartUp result;
    const std::string runtime = MakeRuntimeFolder();
    // Drain what earlier runs left.
    while (xcb_generic_event_t* e = xcb_poll_for_event(x.c()))
        std::free(e);

    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }

    std::set<xcb_window_t> created;
    xcb_window_t main = 0;
    Clock::time_point mapped{}, painted{};
    pollfd fd{xcb_get_file_descriptor(x.c()), POLLIN, 0};
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (main != 0 && now - std::max(mapped, painted) > kStill)
            break;
        if (now - start > kGiveUp)
            break;
        ::poll(&fd, 1, 5);
        while (xcb_generic_event_t* e = xcb_poll_for_event(x.c())) {
            const Clock::time_point seen = Clock::now();
            const std::uint8_t type = e->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
                if (!ev->override_redirect) {
                    created.insert(ev->window);
                    x.WatchPaints(ev->window);
                }
            } else if (type == XCB_MAP_NOTIFY && main == 0) {
                auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!ev->override_redirect && created.count(ev->window) != 0 &&
                    x.PidOf(ev->window) == pid) {
                    main = ev->window;
                    mapped = seen;
                }
            } else if (type == x.damageEvent()) {
                auto* ev = reinterpret_cast<DamageNotify*>(e);
                if (ev->drawable == main && main != 0 &&
                    static_cast<int>(ev->width) * ev->height >= kCaretArea)
                    painted = seen;
            }
            std::free(e);
        }
    }

    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);

    if (main == 0) {
        std::fprintf(stderr, "bench_startup: %s mapped no window\n", program.c_str());
        return result;
    }
    result.ok = true;
    result.mappedMs = Ms(mapped - start);
    result.shownMs = Ms(std::max(mapped, painted) - start);
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

int WriteSample(const char* path)
{
    std::ofstream out(path, std::ios::binary);
    const std::string file = rabesko::bench::SampleMessageFile();
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return out.good() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace rabesko::bench;
    if (argc == 3 && std::strcmp(argv[1], "--write-sample") == 0)
        return WriteSample(argv[2]);
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_startup RUNS FILE REFERENCE RABESKO\n"
                             "       bench_startup --write-sample FILE\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string file = argv[2];
    const std::string programs[2] = {argv[3], argv[4]};

    Display x;
    // One start of each first: the page cache and font caches warm, as on a
    // machine where the program starts many times a day.
    for (const std::string& program : programs)
        Start(x, program, file);

    std::vector<double> mapped[2], shown[2], peak[2];
    for (int run = 0; run < runs; ++run) {
        // Alternating which goes first, so that neither always follows the
        // other.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            const StartUp s = Start(x, programs[which], file);
            if (!s.ok)
                return 1;
            if (std::getenv("BENCH_VERBOSE") != nullptr)
                std::fprintf(stderr, "%s: mapped %.1f ms, shown %.1f ms, peak %.1f MB\n",
                             programs[which].c_str(), s.mappedMs, s.shownMs, s.peakMb);
            mapped[which].push_back(s.mappedMs);
            shown[which].push_back(s.shownMs);
            peak[which].push_back(s.peakMb);
        }
    }

    const double refMapped = Median(mapped[0]), mapped1 = Median(mapped[1]);
    const double refPeak = Median(peak[0]), peak1 = Median(peak[1]);
    PrintRow({"start-up: exec to main window mapped", Format(refMapped, "ms"),
              Format(mapped1, "ms"), Ratio(mapped1, refMapped), "<= 1.15 x reference",
              Met(mapped1 <= 1.15 * refMapped)});
    PrintRow({"start-up: exec to window shown and still", Format(Median(shown[0]), "ms"),
              Format(Median(shown[1]), "ms"), Ratio(Median(shown[1]), Median(shown[0])), "-", "-"});
    PrintRow({"start-up: peak resident memory", Format(refPeak, "MB"), Format(peak1, "MB"),
              Format(peak1 - refPeak, "MB", true), "<= reference + 15 MB",
              Met(peak1 <= refPeak + 15.0)});
    return 0;
}
