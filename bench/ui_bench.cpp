// In-process figures under an X server: the idle program over ten seconds
// (refreshes, caret blinks, CPU time) for Rabesko and the reference, and the
// commands on the sample message with their window work (posted events,
// painting and the status refresh that follows) included.
//
//   bench_ui idle RUNS FILE SECONDS     the idle rows, each run a process
//   bench_ui idle-one reference|rabesko FILE SECONDS
//   bench_ui commands RUNS FILE         the command rows
#include "bench/reference_window.h"
#include "bench/sample_data.h"
#include "bench/table.h"
#include "core/dos_time.h"
#include "core/messages.h"
#include "core/settings_file.h"
#include "ui/common/japanese.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/edit/message_window.h"
#include "ui/frame/app_idle.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/program_entry.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

// X11 last: its macros clash with names above.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rabesko;
using namespace rabesko::bench;

namespace {

// CPU time of the whole process, every thread of it.
double CpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs the event loop undisturbed for `ms`: it sleeps whenever it has
// nothing to do, as the program does.
void RunLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        RunLoop(10);
    }
    return true;
}

// Counts the paints of a widget: each blink of the caret paints the body.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Answers every box at once: No to questions, so that the check walks on.
class AnsweringPrompts final : public UserPrompts
{
public:
    MessageAnswer Show(QWidget*, const QString&, const QString&, MessageIcon,
                       MessageButtons buttons) override
    {
        switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
        }
        return MessageAnswer::Ok;
    }
};

void Unfocus(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return;
    Display* display = x11->display();
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XFlush(display);
    if (!WaitFor([&window] { return !window.isActiveWindow(); }))
        std::fprintf(stderr, "bench_ui: the window stayed active\n");
}

struct IdleFigures
{
    double focusedRuns = 0, focusedBlinks = 0, focusedCpuMs = 0;
    double unfocusedRuns = 0, unfocusedBlinks = 0, unfocusedCpuMs = 0;
};

// `seconds` quiet seconds of one program in one state.  The span starts when
// the loop is about to sleep after a timer of its own (the program's refresh
// for that wake-up has run by then) and ends when the closing timer fires, so
// that the measuring itself adds one wake-up and nothing else.
void Measure(int seconds, QWidget* body, const std::function<std::uint64_t()>& runs,
             double& runCount, double& blinks, double& cpuMs)
{
    PaintCounter paints;
    body->installEventFilter(&paints);
    QEventLoop loop;
    bool armed = false, started = false;
    std::uint64_t runsBefore = 0;
    int paintsBefore = 0;
    double cpuBefore = 0, mainBefore = 0;
    // Connected after the program's own refresh, so it runs after that.
    const QMetaObject::Connection watch = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (!armed || started)
                return;
            started = true;
            runsBefore = runs();
            paintsBefore = paints.paints;
            cpuBefore = CpuMs();
            mainBefore = CpuMs(CLOCK_THREAD_CPUTIME_ID);
            QTimer::singleShot(seconds * 1000, &loop, [&] {
                cpuMs = CpuMs() - cpuBefore;
                if (std::getenv("BENCH_VERBOSE") != nullptr)
                    std::fprintf(stderr, "%.3f ms CPU, %.3f ms of it on the main thread\n", cpuMs,
                                 CpuMs(CLOCK_THREAD_CPUTIME_ID) - mainBefore);
                runCount = static_cast<double>(runs() - runsBefore);
                blinks = paints.paints - paintsBefore;
                loop.quit();
            });
        });
    QTimer::singleShot(0, &loop, [&armed] { armed = true; });
    loop.exec();
    QObject::disconnect(watch);
    body->removeEventFilter(&paints);
}

int IdleOne(int argc, char** argv)
{
    const bool reference = std::strcmp(argv[2], "reference") == 0;
    const QString file = QString::fromLocal8Bit(argv[3]);
    const int seconds = std::atoi(argv[4]);
    Application app(argc, argv);
    QApplication::setApplicationName(UiText(msg::kAppCaption));
    InstallJapaneseTranslation(app);
    QTemporaryDir runtime;

    IdleFigures f;
    std::function<std::uint64_t()> runs = [] { return std::uint64_t{0}; };
    QWidget* window = nullptr;
    QPlainTextEdit* editor = nullptr;
    ReferenceWindow shown;
    const SettingsFile settings;
    const SystemClock clock;
    std::unique_ptr<ProgramEntry> entry;
    if (reference) {
        shown = ShowReferenceWindow(file);
        window = shown.window.get();
        editor = shown.editor;
    } else {
        SingleInstanceOptions guard;
        guard.folder = runtime.path();
        entry = std::make_unique<ProgramEntry>(settings, clock, guard);
        if (entry->Start(QFile::encodeName(file).toStdString()))
            return 1;
        THakelClass* frame = entry->Frame();
        window = frame;
        if (!WaitFor([frame] { return frame->ActiveDocument() != nullptr; }))
            return 1;
        auto* doc = dynamic_cast<THakelEClass*>(frame->ActiveDocument());
        if (doc == nullptr)
            return 1;
        editor = doc->Memo1();
        runs = [frame] { return frame->Idle()->Runs(); };
    }
    if (!WaitFor([window] { return window->isActiveWindow(); }))
        std::fprintf(stderr, "bench_ui: the window did not become active\n");
    // Both carets at the end, so that each blink paints the same line: the
    // top of the reference is the file's header lines, which Rabesko shows
    // in its header inputs instead.
    QTextCursor end = editor->textCursor();
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    QWidget* body = editor->viewport();
    // Settled: loaded, laid out, painted.
    RunLoop(1500);
    Measure(seconds, body, runs, f.focusedRuns, f.focusedBlinks, f.focusedCpuMs);
    Unfocus(*window);
    RunLoop(1500);
    Measure(seconds, body, runs, f.unfocusedRuns, f.unfocusedBlinks, f.unfocusedCpuMs);
    std::printf("%g %g %g %g %g %g\n", f.focusedRuns, f.focusedBlinks, f.focusedCpuMs,
                f.unfocusedRuns, f.unfocusedBlinks, f.unfocusedCpuMs);
    return 0;
}

bool RunIdleOne(const char* which, const char* file, const char* seconds, IdleFigures& f)
{
    const std::string command = std::string("'/proc/") + std::to_string(::getpid()) +
                                "/exe' idle-one " + which + " '" + file + "' " + seconds;
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr)
        return false;
    const int n =
        std::fscanf(out, "%lf %lf %lf %lf %lf %lf", &f.focusedRuns, &f.focusedBlinks,
                    &f.focusedCpuMs, &f.unfocusedRuns, &f.unfocusedBlinks, &f.unfocusedCpuMs);
    return ::pclose(out) == 0 && n == 6;
}

int Idle(char** argv)
{
    const int runs = std::max(1, std::atoi(argv[2]));
    std::vector<IdleFigures> figures[2];
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            IdleFigures f;
            if (!RunIdleOne(which == 0 ? "reference" : "rabesko", argv[3], argv[4], f)) {
                std::fprintf(stderr, "bench_ui: an idle run failed\n");
                return 1;
            }
            figures[which].push_back(f);
        }
    }
    auto median = [&](int which, double IdleFigures::*field) {
        std::vector<double> values;
        for (const IdleFigures& f : figures[which])
            values.push_back(f.*field);
        return Median(values);
    };
    const std::string span = std::string(argv[4]) + " s";
    struct State
    {
        const char* name;
        double IdleFigures::*runs;
        double IdleFigures::*blinks;
        double IdleFigures::*cpu;
    };
    const State states[] = {
        {"body focused", &IdleFigures::focusedRuns, &IdleFigures::focusedBlinks,
         &IdleFigures::focusedCpuMs},
        {"frame unfocused", &IdleFigures::unfocusedRuns, &IdleFigures::unfocusedBlinks,
         &IdleFigures::unfocusedCpuMs},
    };
    for (const State& s : states) {
        const double blinksRef = median(0, s.blinks), blinks = median(1, s.blinks);
        const double refreshes = median(1, s.runs);
        char ref[64], own[64];
        std::snprintf(ref, sizeof ref, "%g blinks", blinksRef);
        std::snprintf(own, sizeof own, "%g (%g blinks)", refreshes, blinks);
        PrintRow({std::string("idle, ") + s.name + ": refreshes in " + span, ref, own, "-",
                  "<= 1 per blink", Met(refreshes <= blinks)});
        const double cpuRef = median(0, s.cpu), cpu = median(1, s.cpu);
        PrintRow({std::string("idle, ") + s.name + ": CPU time in " + span, Format(cpuRef, "ms"),
                  Format(cpu, "ms"), Ratio(cpu, cpuRef), "<= reference", Met(cpu <= cpuRef)});
    }
    return 0;
}

// --- commands

class CommandBench
{
public:
    CommandBench(const std::string& path, int runs) : path_(path), runs_(runs)
    {
        Settings settings = Settings::Defaults();
        auto& env = settings.Environment;
        // Indentation by the stored width, without its prompt.
        env.IndentDialog = false;
        env.Check80Bytes = env.Check300Lines = env.CheckTabCode = env.CheckLineTop =
            env.CheckCompatible = true;
        frame_ = std::make_unique<THakelClass>(std::move(settings), WindowSettings{});
        frame_->show();
        frame_->activateWindow();
        WaitFor([this] { return frame_->isActiveWindow(); });
        RunLoop(200);
    }

    // Posted events, painting, and the status refresh that follows.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        frame_->Idle()->Run();
    }

    void Row(const char* name, double limitMs, const std::function<void()>& before,
             const std::function<void()>& command, const std::function<void()>& after)
    {
        std::vector<double> ms, commandMs;
        // The first run warms what any first use warms.
        for (int i = 0; i <= runs_; ++i) {
            if (before)
                before();
            Settle();
            QElapsedTimer timer;
            timer.start();
            command();
            const double alone = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            Settle();
            const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (i > 0) {
                ms.push_back(elapsed);
                commandMs.push_back(alone);
            }
            if (after)
                after();
        }
        const double median = Median(ms);
        if (verbose_)
            std::fprintf(stderr, "%s: %.3f ms, of which %.3f ms before the window work\n", name,
                         median, Median(commandMs));
        char target[32];
        std::snprintf(target, sizeof target, "< %g ms", limitMs);
        PrintRow({name, "-", Format(median, "ms"), "-", target, Met(median < limitMs)});
    }

    THakelEClass* Document() const { return dynamic_cast<THakelEClass*>(frame_->ActiveDocument()); }

    void CloseDocument()
    {
        if (THakelEClass* doc = Document())
            doc->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle();
    }

    void SelectAll() { Document()->Memo1()->selectAll(); }

    void CaretAtEnd()
    {
        QPlainTextEdit* memo = Document()->Memo1();
        QTextCursor c = memo->textCursor();
        c.movePosition(QTextCursor::End);
        memo->setTextCursor(c);
    }

    void Undo()
    {
        Document()->menuEUClick();
        Settle();
    }

    int Run()
    {
        constexpr double kFrame = 16;
        Row(
            "command: load (open to shown)", kFrame, nullptr,
            [this] { frame_->OpenMessageFile(path_); }, [this] { CloseDocument(); });
        frame_->OpenMessageFile(path_);
        Settle();
        if (Document() == nullptr) {
            std::fprintf(stderr, "bench_ui: the sample did not open\n");
            return 1;
        }
        Row(
            "command: save", kFrame, nullptr, [this] { Document()->menuFSClick(); }, nullptr);
        bool mail = false;
        Row(
            "command: template switch (forum <-> mail)", kFrame, nullptr,
            [this, &mail] {
                mail = !mail;
                if (mail)
                    Document()->menuVMMClick();
                else
                    Document()->menuVMRClick();
            },
            nullptr);
        if (mail)
            Document()->menuVMRClick();
        Row(
            "command: align right, all lines", kFrame, [this] { SelectAll(); },
            [this] { Document()->menuERClick(); }, [this] { Undo(); });
        Row(
            "command: indent, all lines", kFrame, [this] { SelectAll(); },
            [this] { Document()->menuEIClick(); }, [this] { Undo(); });
        QGuiApplication::clipboard()->setText(QString::fromUtf8(SampleClipboardUtf8()));
        Row(
            "command: quoted paste, 300 lines", kFrame, [this] { CaretAtEnd(); },
            [this] { Document()->menuEQClick(); }, [this] { Undo(); });
        Row(
            "command: message check, every rule", kFrame, nullptr,
            [this] { Document()->menuFCClick(); }, nullptr);

        CaretAtEnd();
        Document()->Memo1()->setFocus();
        Settle();
        std::vector<double> us;
        for (int i = 0; i < 201; ++i) {
            QElapsedTimer timer;
            timer.start();
            frame_->Idle()->Run();
            us.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        const double median = Median(us);
        PrintRow({"idle refresh, caret at the end", "-", Format(median, "ms"), "-", "< 0.2 ms",
                  Met(median < 0.2)});
        return 0;
    }

private:
    std::string path_;
    int runs_;
    bool verbose_ = std::getenv("BENCH_VERBOSE") != nullptr;
    std::unique_ptr<THakelClass> frame_;
};

int Commands(int argc, char** argv)
{
    const int runs = std::max(1, std::atoi(argv[2]));
    const std::string file = argv[3];
    Application app(argc, argv);
    QApplication::setApplicationName(UiText(msg::kAppCaption));
    InstallJapaneseTranslation(app);
    AnsweringPrompts prompts;
    PromptsOverride answering(prompts);

    // A copy of its own to save over, in memory: the figure is the program's
    // work, not the disk's.
    const QString folder = QFileInfo(QStringLiteral("/dev/shm")).isDir()
                               ? QStringLiteral("/dev/shm")
                               : QDir::tempPath();
    QTemporaryDir work(folder + QStringLiteral("/rabesko-bench-XXXXXX"));
    const QString copy = work.path() + QStringLiteral("/benchmsg.stx");
    if (!QFile::copy(QFile::decodeName(file.c_str()), copy))
        return 1;
    // Written long ago: no pending reservation.
    QFile written(copy);
    written.open(QIODevice::ReadWrite);
    written.setFileTime(QDateTime::currentDateTime().addDays(-1),
                        QFileDevice::FileModificationTime);
    written.close();

    CommandBench bench(QFile::encodeName(copy).toStdString(), runs);
    return bench.Run();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "idle-one") == 0)
        return IdleOne(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "idle") == 0)
        return Idle(argv);
    if (argc == 4 && std::strcmp(argv[1], "commands") == 0)
        return Commands(argc, argv);
    std::fprintf(stderr, "usage: bench_ui idle RUNS FILE SECONDS | commands RUNS FILE\n");
    return 2;
}
