// In-process figures under an X server: the idle program over ten seconds
// (refreshes, caret blinks, CPU time) for Rabesko and the reference, and the
// commands on the sample message with their window work (posted events,
// painting and the status refresh that follows) included.
//
//   bench_ui idle RUNS FILE SECONDS            the idle rows
//   bench_ui idle-instructions FILE            the same under callgrind
//   bench_ui commands RUNS FILE                the command rows
//   bench_ui idle-one reference|rabesko FILE [count]
//                                              (the child of the idle rows)
#include "bench/exec_command.h"
#include "bench/reference_window.h"
#include "bench/sample_data.h"
#include "bench/table.h"
#include "core/messages.h"
#include "core/settings/dos_time.h"
#include "core/settings/settings_file.h"
#include "core/settings/state_folder.h"
#include "ui/common/application.h"
#include "ui/common/japanese.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/edit/document_recovery.h"
#include "ui/edit/message_window.h"
#include "ui/frame/app_idle.h"
#include "ui/frame/frame_recovery.h"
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
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

// Under callgrind only the blinks are counted; elsewhere this does nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

// X11 last: its macros clash with names above.
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace rabesko;
using namespace rabesko::bench;

namespace {

// Runs the event loop undisturbed for `ms`: it sleeps whenever it has
// nothing to do, as the program does.
void RunLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Long enough for a start under valgrind.
bool WaitFor(const std::function<bool()>& done, int ms = 60000)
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
        case MessageButtons::YesNoDefaultNo:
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

// --- the idle program
//
// A child process shows one program and holds it idle; its parent measures.
// Each span starts when the child's loop is about to sleep after a wake-up of
// its own (the program's refresh for that wake-up has run by then): the child
// says "span" on its standard output.  The parent then reads the child's CPU
// time from outside, waits, reads it again and writes a byte to the child's
// standard input, which ends the span.  So the measuring itself wakes the
// child at neither end of the span.

struct SpanCounts
{
    double refreshes = 0;
    double blinks = 0;
};

// One span in the child.
SpanCounts Span(QWidget* body, const std::function<std::uint64_t()>& runs)
{
    PaintCounter paints;
    body->installEventFilter(&paints);
    QEventLoop loop;
    bool armed = false, started = false;
    std::uint64_t runsBefore = 0;
    int paintsBefore = 0;
    SpanCounts counts;
    QSocketNotifier end(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&end, &QSocketNotifier::activated, &loop, [&] {
        if (!started)
            return;
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) != 1)
            std::fprintf(stderr, "bench_ui: the measuring parent went away\n");
        counts.refreshes = static_cast<double>(runs() - runsBefore);
        counts.blinks = paints.paints - paintsBefore;
        end.setEnabled(false);
        loop.quit();
    });
    // Connected after the program's own refresh, so it runs after that.
    const QMetaObject::Connection watch = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (!armed || started)
                return;
            started = true;
            runsBefore = runs();
            paintsBefore = paints.paints;
            std::fputs("span\n", stdout);
            std::fflush(stdout);
        });
    QTimer::singleShot(0, &loop, [&armed] { armed = true; });
    loop.exec();
    QObject::disconnect(watch);
    body->removeEventFilter(&paints);
    return counts;
}

// Blinks of the caret counted under callgrind.
constexpr int kCountedBlinks = 8;

// Counts exactly kCountedBlinks whole blinks of the caret, from the start of
// one repaint of the body to the start of the repaint kCountedBlinks later,
// each with its timer's wake-up and the program's refresh for it; then ends
// the process, and callgrind writes what it counted.
[[noreturn]] void CountBlinks(QWidget* body)
{
    class Gate : public QObject
    {
    public:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::Paint)
                return false;
            CALLGRIND_TOGGLE_COLLECT;
            if (seen_++ == kCountedBlinks)
                std::_Exit(0);
            if (seen_ == 1)
                return false;
            CALLGRIND_TOGGLE_COLLECT;
            return false;
        }

    private:
        int seen_ = 0;
    } gate;
    body->installEventFilter(&gate);
    QEventLoop loop;
    loop.exec();
    std::_Exit(1);
}

// The child: bench_ui idle-one reference|rabesko FILE [count]
// It holds a span focused, then one unfocused, and reports the refreshes and
// caret blinks of both; with "count", it counts blinks instead (CountBlinks).
int IdleOne(int argc, char** argv)
{
    const bool reference = std::strcmp(argv[2], "reference") == 0;
    const QString file = QString::fromLocal8Bit(argv[3]);
    const std::string state = argc > 4 ? argv[4] : "";
    // The reference is a bare Qt program, with Qt's own application object.
    std::unique_ptr<QApplication> app;
    if (reference) {
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<Application>(argc, argv);
        QApplication::setApplicationName(UiText(msg::kAppCaption));
        InstallJapaneseTranslation(*app);
    }
    QTemporaryDir runtime;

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
    if (state == "count")
        CountBlinks(body);
    const SpanCounts focused = Span(body, runs);
    Unfocus(*window);
    RunLoop(1500);
    const SpanCounts unfocused = Span(body, runs);
    std::printf("counts %g %g %g %g\n", focused.refreshes, focused.blinks, unfocused.refreshes,
                unfocused.blinks);
    std::fflush(stdout);
    return 0;
}

// CPU time of every thread of `pid` so far, from the scheduler's account.
double ProcessCpuMs(pid_t pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat(tasks.filePath(task).toStdString() + "/schedstat");
        double run = 0;
        if (stat >> run)
            ns += run;
    }
    return ns / 1e6;
}

// A child started with its standard input and output as pipes to us.
class Child
{
public:
    explicit Child(const std::vector<std::string>& command)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            ExecCommand(command);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = ::fdopen(out[0], "r");
    }
    ~Child()
    {
        if (fromChild_ != nullptr)
            std::fclose(fromChild_);
        if (toChild_ >= 0)
            ::close(toChild_);
        Wait();
    }

    pid_t Pid() const { return pid_; }
    // The child's next line, without its line end; empty at its end.
    std::string Line()
    {
        char line[256];
        if (fromChild_ == nullptr || std::fgets(line, sizeof line, fromChild_) == nullptr)
            return {};
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    void Poke() const { [[maybe_unused]] const auto n = ::write(toChild_, "x", 1); }
    void Kill() const { ::kill(pid_, SIGTERM); }
    // Its exit status; waits for it.
    int Wait()
    {
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            status_ = status;
            pid_ = -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
    int status_ = -1;
};

std::string Self()
{
    return "/proc/" + std::to_string(::getpid()) + "/exe";
}

struct IdleFigures
{
    double focusedCpuMs = 0, unfocusedCpuMs = 0;
    SpanCounts focused, unfocused;
};

// One child of `which`, a span of `seconds` in each state.
bool RunIdleOne(const char* which, const std::string& file, int seconds, IdleFigures& f)
{
    Child child({Self(), "idle-one", which, file});
    for (double* cpu : {&f.focusedCpuMs, &f.unfocusedCpuMs}) {
        if (child.Line() != "span")
            return false;
        const double before = ProcessCpuMs(child.Pid());
        ::sleep(static_cast<unsigned>(seconds));
        *cpu = ProcessCpuMs(child.Pid()) - before;
        child.Poke();
    }
    const std::string counts = child.Line();
    const int n = std::sscanf(counts.c_str(), "counts %lf %lf %lf %lf", &f.focused.refreshes,
                              &f.focused.blinks, &f.unfocused.refreshes, &f.unfocused.blinks);
    return n == 4 && child.Wait() == 0;
}

int Idle(char** argv)
{
    const int runs = std::max(1, std::atoi(argv[2]));
    const std::string file = argv[3];
    const int seconds = std::max(1, std::atoi(argv[4]));
    std::vector<IdleFigures> figures[2];
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            IdleFigures f;
            if (!RunIdleOne(which == 0 ? "reference" : "rabesko", file, seconds, f)) {
                std::fprintf(stderr, "bench_ui: an idle run failed\n");
                return 1;
            }
            if (std::getenv("BENCH_VERBOSE") != nullptr)
                std::fprintf(stderr, "%s: %.3f ms focused, %.3f ms unfocused\n",
                             which == 0 ? "reference" : "rabesko", f.focusedCpuMs,
                             f.unfocusedCpuMs);
            figures[which].push_back(f);
        }
    }
    auto median = [&](int which, const std::function<double(const IdleFigures&)>& field) {
        std::vector<double> values;
        for (const IdleFigures& f : figures[which])
            values.push_back(field(f));
        return Median(values);
    };
    const std::string span = std::to_string(seconds) + " s";
    for (const bool focused : {true, false}) {
        const std::string name = focused ? "idle, body focused: " : "idle, frame unfocused: ";
        auto counts = [focused](const IdleFigures& f) { return focused ? f.focused : f.unfocused; };
        const double blinksRef = median(0, [&](const IdleFigures& f) { return counts(f).blinks; });
        const double blinks = median(1, [&](const IdleFigures& f) { return counts(f).blinks; });
        const double refreshes =
            median(1, [&](const IdleFigures& f) { return counts(f).refreshes; });
        char ref[64], own[64];
        std::snprintf(ref, sizeof ref, "%g blinks", blinksRef);
        std::snprintf(own, sizeof own, "%g (%g blinks)", refreshes, blinks);
        PrintRow({name + "refreshes in " + span, ref, own, "-", "<= 1 per blink",
                  Met(refreshes <= blinks)});
        auto cpu = [focused](const IdleFigures& f) {
            return focused ? f.focusedCpuMs : f.unfocusedCpuMs;
        };
        const double cpuRef = median(0, cpu), cpuOwn = median(1, cpu);
        // Information only: two programs doing the same idle work differ by
        // chance here; the instructions per blink are what is held to a
        // target.
        PrintRow({name + "CPU time in " + span + " (information)", Format(cpuRef, "ms"),
                  Format(cpuOwn, "ms"), Ratio(cpuOwn, cpuRef), "-", "-"});
    }
    return 0;
}

// The instructions each program's main thread executes per blink of the
// caret, counted by callgrind: unlike CPU time, the same from run to run.  (An
// unfocused program does nothing at all: see the CPU time.)
int IdleInstructions(char** argv)
{
    const std::string file = argv[2];
    const QTemporaryDir work;
    double perBlink[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
        const char* program = which == 0 ? "reference" : "rabesko";
        const std::string out = work.filePath(QString::fromLatin1(program)).toStdString();
        Child child({"valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=" + out,
                     "--collect-atstart=no", Self(), "idle-one", program, file, "count"});
        if (child.Wait() != 0)
            return 1;
        std::ifstream profile(out);
        std::string line;
        while (std::getline(profile, line)) {
            if (line.rfind("summary:", 0) == 0)
                perBlink[which] = std::atof(line.c_str() + 8) / kCountedBlinks;
        }
    }
    char ref[32], own[32];
    std::snprintf(ref, sizeof ref, "%.0f", perBlink[0]);
    std::snprintf(own, sizeof own, "%.0f", perBlink[1]);
    PrintRow({"idle, body focused: instructions per blink (callgrind)", ref, own,
              Ratio(perBlink[1], perBlink[0]), "<= reference", Met(perBlink[1] <= perBlink[0])});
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
        // Copies as the program makes them, into the benchmark's own state folder.
        frame_->EnableRecovery(StateFolder());
        frame_->Recovery()->OfferOnce();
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
        // What a recovery copy costs the window while typing goes on: the
        // copy is taken from the controls here and written on its own thread.
        Row(
            "recovery copy of the 32 KB message, window's part", kFrame,
            [this] {
                CaretAtEnd();
                Document()->Memo1()->textCursor().insertText(QStringLiteral("x"));
            },
            [this] { Document()->Recovery().WriteCopy(); }, [this] { Document()->menuFSClick(); });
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
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "idle-one") == 0)
        return IdleOne(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "idle") == 0)
        return Idle(argv);
    if (argc == 3 && std::strcmp(argv[1], "idle-instructions") == 0)
        return IdleInstructions(argv);
    if (argc == 4 && std::strcmp(argv[1], "commands") == 0)
        return Commands(argc, argv);
    std::fprintf(stderr, "usage: bench_ui idle RUNS FILE SECONDS | idle-instructions FILE"
                         " | commands RUNS FILE\n");
    return 2;
}
