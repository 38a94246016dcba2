// Typing, watched from another X client: a key pressed through XTEST in the
// body of the sample message, to the first paint of the window over the
// caret's place (the X DAMAGE extension).  The caret is put at the end of
// the text first (Ctrl+End), where both programs show the same line, and its
// place is read from its blinking; each typed character is taken back by
// BackSpace, so that every press meets the same text.
//
//   bench_typing STARTS PRESSES FILE REFERENCE RABESKO
//
// Each program is started STARTS times in turn and takes PRESSES presses
// each time; prints the table row (tab-separated: measure, reference,
// Rabesko, ratio, target, met).
#include "bench/table.h"
#include "bench/x_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace rabesko::bench;

namespace {

constexpr std::uint32_t kKeyX = 0x78;
constexpr std::uint32_t kKeyBackSpace = 0xff08;
constexpr std::uint32_t kKeyEnd = 0xff57;
constexpr std::uint32_t kKeyControl = 0xffe3;

constexpr auto kStill = std::chrono::milliseconds(1000);
constexpr auto kGiveUp = std::chrono::seconds(20);
// Between presses: the repaints of one press are over.
constexpr auto kQuiet = std::chrono::milliseconds(150);
constexpr auto kNoRepaint = std::chrono::seconds(2);
constexpr auto kNoCaret = std::chrono::seconds(5);

// Waits for the first paint of `window` over the caret's place, larger than
// the caret itself (the typed character is drawn there; a paint of the
// caret alone is its blinking); its time, or none after kNoRepaint.
std::optional<Clock::time_point> FirstPaintAt(XClient& x, xcb_window_t window, const Rect& caret)
{
    const Clock::time_point end = Clock::now() + kNoRepaint;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const Event e = x.Next(end - now);
        const std::optional<Rect> r = e ? x.Damage(e.get(), window) : std::nullopt;
        if (r && r->Intersects(caret) && !(*r == caret))
            return Clock::now();
    }
    return std::nullopt;
}

// Waits until `window` has not been painted for kQuiet (less than half a
// blink of the caret).
void Quiet(XClient& x, xcb_window_t window)
{
    Clock::time_point last = Clock::now();
    for (Clock::time_point now = last; now - last < kQuiet; now = Clock::now()) {
        const Event e = x.Next(kQuiet - (now - last));
        if (e && x.Damage(e.get(), window))
            last = Clock::now();
    }
}

// The caret's rectangle, seen from outside: the same paint smaller than
// kCaretArea twice in a row, a blink off and on.
std::optional<Rect> Caret(XClient& x, xcb_window_t window)
{
    const Clock::time_point end = Clock::now() + kNoCaret;
    std::optional<Rect> last;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const Event e = x.Next(end - now);
        const std::optional<Rect> r = e ? x.Damage(e.get(), window) : std::nullopt;
        if (!r)
            continue;
        if (r->Area() < kCaretArea && last && *last == *r)
            return r;
        last = r;
    }
    return std::nullopt;
}

void Press(XClient& x, std::uint32_t keysym)
{
    x.Key(keysym, true);
    x.Key(keysym, false);
}

// One start of `program`, `presses` presses measured; false when it failed.
bool TypeIn(XClient& x, const std::string& program, const std::string& file, int presses,
            std::vector<double>& ms)
{
    const std::string runtime = MakeTempFolder("rabesko-bench");
    x.Drain();
    Shown shown;
    Launch({program, file}, runtime, shown);
    bool ok = FollowUntilStill(x, shown, kStill, kGiveUp, shown.start) && shown.main != 0;
    std::optional<Rect> caret;
    if (ok) {
        x.Key(kKeyControl, true);
        Press(x, kKeyEnd);
        x.Key(kKeyControl, false);
        Quiet(x, shown.main);
        caret = Caret(x, shown.main);
        if (!caret) {
            std::fprintf(stderr, "bench_typing: %s shows no blinking caret\n", program.c_str());
            ok = false;
        } else if (Verbose()) {
            std::fprintf(stderr, "%s: caret at %d,%d %dx%d\n", program.c_str(), caret->x, caret->y,
                         caret->width, caret->height);
        }
    }
    for (int i = 0; ok && i < presses; ++i) {
        x.Drain();
        const Clock::time_point pressed = Clock::now();
        x.Key(kKeyX, true);
        const std::optional<Clock::time_point> painted = FirstPaintAt(x, shown.main, *caret);
        x.Key(kKeyX, false);
        Quiet(x, shown.main);
        Press(x, kKeyBackSpace);
        Quiet(x, shown.main);
        if (!painted) {
            std::fprintf(stderr, "bench_typing: %s did not repaint a typed key\n", program.c_str());
            ok = false;
            break;
        }
        ms.push_back(Ms(*painted - pressed));
    }
    Stop(shown.pid);
    RemoveFolder(runtime);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_typing STARTS PRESSES FILE REFERENCE RABESKO\n");
        return 2;
    }
    const int starts = std::max(1, std::atoi(argv[1]));
    const int presses = std::max(1, std::atoi(argv[2]));
    const std::string file = argv[3];
    const std::string programs[2] = {argv[4], argv[5]};

    XClient x;
    std::vector<double> ms[2];
    for (int run = 0; run < starts; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            std::vector<double> these;
            if (!TypeIn(x, programs[which], file, presses, these))
                return 1;
            if (Verbose())
                std::fprintf(stderr, "%s: key to repaint %.3f ms (median of %zu)\n",
                             programs[which].c_str(), Median(these), these.size());
            ms[which].insert(ms[which].end(), these.begin(), these.end());
        }
    }
    const double ref = Median(ms[0]), own = Median(ms[1]);
    PrintRow({"typing: key press in the body to its repaint", Format(ref, "ms"), Format(own, "ms"),
              Ratio(own, ref), "<= 1.15 x reference", Met(own <= 1.15 * ref)});
    return 0;
}
