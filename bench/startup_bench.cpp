// Whole-process start-up under an X server, watched from another X client.
//
//   bench_startup --write-sample FILE
//   bench_startup start RUNS FILE REFERENCE RABESKO
//       From the fork that execs `PROGRAM FILE` to the main window being
//       mapped, and to the message's text painted and still (the last paint
//       larger than a caret before a second without one), with the peak
//       resident memory and the frame's size.  The programs are started in
//       turn, so that both see the same machine.
//   bench_startup instructions FILE REFERENCE RABESKO
//       The instructions of the same start under callgrind, from exec to the
//       text painted and still.  With BENCH_PROFILES=FOLDER, the profiles are
//       kept there as callgrind.startup.PROGRAM.
//   bench_startup hand-off RUNS FILE RABESKO
//       With Rabesko running on FILE, RUNS later starts on copies of it: each
//       from the fork to the new document window painted and still, and the
//       peak memory the running instance gains per further window.
//
// Prints the table rows (tab-separated: measure, reference, Rabesko, ratio,
// target, met).
#include "bench/sample_data.h"
#include "bench/table.h"
#include "bench/x_watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace rabesko::bench;

namespace {

// The window counts as shown once it has not been drawn for this long.
constexpr auto kStill = std::chrono::milliseconds(1000);
constexpr auto kGiveUp = std::chrono::seconds(20);
// Under callgrind everything runs some fifty times slower, the pauses of a
// start between its paints too: there the process must also be at rest.
constexpr auto kStillUnderValgrind = std::chrono::milliseconds(2000);
constexpr auto kGiveUpUnderValgrind = std::chrono::seconds(300);

struct StartUp
{
    double mappedMs = 0;
    double shownMs = 0;
    double peakMb = 0;
    int width = 0, height = 0;
    bool ok = false;
};

StartUp Start(XClient& x, const std::string& program, const std::string& file)
{
    StartUp result;
    const std::string runtime = MakeTempFolder("rabesko-bench");
    x.Drain();
    Shown shown;
    Launch({program, file}, runtime, shown);
    FollowUntilStill(x, shown, kStill, kGiveUp, shown.start);
    if (shown.main != 0)
        x.SizeOf(shown.main, result.width, result.height);
    result.peakMb = Stop(shown.pid);
    RemoveFolder(runtime);
    if (shown.main == 0) {
        std::fprintf(stderr, "bench_startup: %s mapped no window\n", program.c_str());
        return result;
    }
    result.ok = true;
    result.mappedMs = shown.MappedMs();
    result.shownMs = shown.ShownMs();
    return result;
}

std::string Size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

int StartRows(int runs, const std::string& file, const std::string (&programs)[2])
{
    XClient x;
    // One start of each first: the page cache and font caches warm, as on a
    // machine where the program starts many times a day.
    for (const std::string& program : programs)
        Start(x, program, file);

    std::vector<double> mapped[2], shown[2], peak[2];
    std::string size[2];
    for (int run = 0; run < runs; ++run) {
        // Alternating which goes first, so that neither always follows the
        // other.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            const StartUp s = Start(x, programs[which], file);
            if (!s.ok)
                return 1;
            if (Verbose())
                std::fprintf(stderr, "%s: mapped %.1f ms, shown %.1f ms, peak %.1f MB, %dx%d\n",
                             programs[which].c_str(), s.mappedMs, s.shownMs, s.peakMb, s.width,
                             s.height);
            mapped[which].push_back(s.mappedMs);
            shown[which].push_back(s.shownMs);
            peak[which].push_back(s.peakMb);
            size[which] = Size(s.width, s.height);
        }
    }

    const double refShown = Median(shown[0]), shown1 = Median(shown[1]);
    const double refPeak = Median(peak[0]), peak1 = Median(peak[1]);
    PrintRow({"start-up: exec to message text painted and still", Format(refShown, "ms"),
              Format(shown1, "ms"), Ratio(shown1, refShown), "<= 1.10 x reference",
              Met(shown1 <= 1.10 * refShown)});
    PrintRow({"start-up: painted and still, 90% interval of the ratio (information)", "-", "-",
              RatioInterval(shown[1], shown[0]), "-", "-"});
    PrintRow({"start-up: exec to main window mapped (information)", Format(Median(mapped[0]), "ms"),
              Format(Median(mapped[1]), "ms"), Ratio(Median(mapped[1]), Median(mapped[0])), "-",
              "-"});
    PrintRow({"start-up: frame size", size[0], size[1], "-", "the same", Met(size[0] == size[1])});
    PrintRow({"start-up: peak resident memory", Format(refPeak, "MB"), Format(peak1, "MB"),
              Format(peak1 - refPeak, "MB", true), "<= reference + 5 MB",
              Met(peak1 <= refPeak + 5.0)});
    return 0;
}

// The instructions of every thread from exec to the text painted and still,
// and the few caret blinks of the still period (a fraction of a per cent).
// The process is ended by SIGTERM, on which callgrind writes its counts; the
// program's own shutdown is not counted.
double StartInstructions(XClient& x, const std::string& program, const std::string& file)
{
    const std::string work = MakeTempFolder("rabesko-bench");
    const std::string out = work + "/callgrind.out";
    x.Drain();
    Shown shown;
    Launch({"valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=" + out, program, file},
           work, shown);
    Resting resting(shown.pid);
    const bool still = FollowUntilStill(x, shown, kStillUnderValgrind, kGiveUpUnderValgrind,
                                        shown.start, &resting);
    Stop(shown.pid);
    double instructions = 0;
    std::ifstream profile(out);
    std::string line;
    while (std::getline(profile, line)) {
        if (line.rfind("summary:", 0) == 0)
            instructions = std::atof(line.c_str() + 8);
    }
    // Kept for reading with callgrind_annotate where asked for.
    if (const char* keep = std::getenv("BENCH_PROFILES")) {
        std::error_code error;
        const std::string name = std::filesystem::path(program).filename().string();
        std::filesystem::copy_file(out, std::string(keep) + "/callgrind.startup." + name,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    RemoveFolder(work);
    if (!still || shown.main == 0 || instructions <= 0) {
        std::fprintf(stderr, "bench_startup: %s under callgrind showed nothing\n", program.c_str());
        return 0;
    }
    if (Verbose())
        std::fprintf(stderr,
                     "%s under callgrind: shown and still after %.0f ms, %.0f instructions\n",
                     program.c_str(), shown.ShownMs(), instructions);
    return instructions;
}

int InstructionRows(const std::string& file, const std::string (&programs)[2])
{
    XClient x;
    double counts[2];
    for (int which = 0; which < 2; ++which) {
        counts[which] = StartInstructions(x, programs[which], file);
        if (counts[which] <= 0)
            return 1;
    }
    char ref[32], own[32];
    std::snprintf(ref, sizeof ref, "%.1f M", counts[0] / 1e6);
    std::snprintf(own, sizeof own, "%.1f M", counts[1] / 1e6);
    PrintRow({"start-up: instructions to text painted and still (callgrind)", ref, own,
              Ratio(counts[1], counts[0]), "<= 1.20 x reference",
              Met(counts[1] <= 1.20 * counts[0])});
    return 0;
}

// The peak resident memory of a running process so far, in MB.
double PeakMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// A copy of `file` at `path`, written long ago: a plain message, not a
// pending reservation.
bool CopyWrittenLongAgo(const std::string& file, const std::string& path)
{
    std::error_code error;
    std::filesystem::copy_file(file, path, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        return false;
    const timespec dayAgo{::time(nullptr) - 24 * 60 * 60, 0};
    const timespec times[2] = {dayAgo, dayAgo};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

int HandOffRows(int runs, const std::string& file, const std::string& rabesko)
{
    XClient x;
    const std::string runtime = MakeTempFolder("rabesko-bench");
    const std::string copies = MakeTempFolder("rabesko-bench-files");
    auto cleanUp = [&] {
        RemoveFolder(runtime);
        RemoveFolder(copies);
    };

    Shown first;
    Launch({rabesko, file}, runtime, first);
    if (!FollowUntilStill(x, first, kStill, kGiveUp, first.start) || first.main == 0) {
        std::fprintf(stderr, "bench_startup: the first start showed nothing\n");
        Stop(first.pid);
        cleanUp();
        return 1;
    }
    const double peakOne = PeakMb(first.pid);
    std::vector<double> handOffMs;
    for (int run = 1; run <= runs; ++run) {
        const std::string copy = copies + "/handoff" + std::to_string(run) + ".stx";
        if (!CopyWrittenLongAgo(file, copy)) {
            std::fprintf(stderr, "bench_startup: cannot write %s\n", copy.c_str());
            Stop(first.pid);
            cleanUp();
            return 1;
        }
        Shown later;
        Launch({rabesko, copy}, runtime, later);
        first.painted = {};
        const int othersBefore = first.otherWindows;
        const bool still = FollowUntilStill(x, first, kStill, kGiveUp, later.start);
        int status = 0;
        while (::waitpid(later.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A box (already open, refused) would be a window of its own.
        if (!still || !first.Painted() || first.otherWindows != othersBefore ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_startup: hand-off %d did not open its window\n", run);
            Stop(first.pid);
            cleanUp();
            return 1;
        }
        const double ms = Ms(first.painted - later.start);
        if (Verbose())
            std::fprintf(stderr, "hand-off %d: shown %.1f ms, peak %.1f MB\n", run, ms,
                         PeakMb(first.pid));
        handOffMs.push_back(ms);
    }
    const double peakAll = PeakMb(first.pid);
    Stop(first.pid);
    cleanUp();

    const double handOff = Median(handOffMs);
    PrintRow({"hand-off: later start to its window painted and still", "-", Format(handOff, "ms"),
              "-", "<= 50 ms", Met(handOff <= 50)});
    const double perWindow = (peakAll - peakOne) / runs;
    // Information: what one more window costs, read against earlier runs.
    PrintRow({"hand-off: peak memory per further document window (information)", "-",
              Format(perWindow, "MB"), "-", "-", "-"});
    return 0;
}

int WriteSample(const char* path)
{
    std::ofstream out(path, std::ios::binary);
    const std::string file = SampleMessageFile();
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return out.good() ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_startup --write-sample FILE\n"
                         "       bench_startup start RUNS FILE REFERENCE RABESKO\n"
                         "       bench_startup instructions FILE REFERENCE RABESKO\n"
                         "       bench_startup hand-off RUNS FILE RABESKO\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string mode = argv[1];
    if (argc == 3 && mode == "--write-sample")
        return WriteSample(argv[2]);
    if (argc == 6 && mode == "start")
        return StartRows(std::max(1, std::atoi(argv[2])), argv[3], {argv[4], argv[5]});
    if (argc == 5 && mode == "instructions")
        return InstructionRows(argv[2], {argv[3], argv[4]});
    if (argc == 5 && mode == "hand-off")
        return HandOffRows(std::max(1, std::atoi(argv[2])), argv[3], argv[4]);
    return Usage();
}
