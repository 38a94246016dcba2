#include "ui/frame/program_entry.h"

#include "core/command_line.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/settings/paths.h"
#include "ui/common/application.h"
#include "ui/common/japanese.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/resources.h"
#include "ui/frame/font_config_warm_up.h"
#include "ui/frame/main_frame.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace rabesko {

namespace {

// A name the later start does not hand over: the message that says why.
class NotHandedOver : public std::exception
{
public:
    NotHandedOver(std::string_view caption, QString text)
        : caption_(UiText(caption)), text_(std::move(text))
    {}
    const char* what() const noexcept override { return "name not handed over"; }
    void Show() const { Prompts().Refuse(nullptr, caption_, text_); }

private:
    QString caption_;
    QString text_;
};

QString WithPath(std::string_view text, const std::string& file)
{
    return UiMessage(text, {QString::fromUtf8(file)});
}

// Why `file` (absolute) is not handed over, if it is not: the running instance
// keeps names in Shift_JIS, Setting/LastOpen holds one line, and the channel
// carries a file-system path.  Both sides ask.
std::optional<NotHandedOver> HandOffRefusal(const std::string& file)
{
    if (file.size() > static_cast<std::size_t>(SingleInstance::kMaxNameBytes) ||
        file.find('\0') != std::string::npos)
        return NotHandedOver(msg::kAppCaption, WithPath(msg::kCannotRead, file));
    if (file.find('\n') != std::string::npos)
        return NotHandedOver(msg::kOpenCaption, WithPath(msg::kPathHasLineBreak, file));
    const std::optional<std::string> name = PathFromNative(file);
    // A name that would not come back as the same file-system name is refused.
    if (!name || NativePath(*name) != file)
        return NotHandedOver(msg::kOpenCaption, WithPath(msg::kPathNotHoldable, file));
    return std::nullopt;
}

// A later start's record of its hand-off: Setting/LastOpen := the name in
// Shift_JIS.
void RecordHandOff(const SettingsFile& settings, const std::string& file)
{
    if (std::optional<NotHandedOver> refusal = HandOffRefusal(file))
        throw *refusal;
    settings.WriteLastOpen(file.empty() ? std::string() : *PathFromNative(file));
}

} // namespace

void BringToFront(QWidget& frame)
{
    if (frame.isMinimized())
        frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.raise();
    frame.activateWindow();
}

void TakeHandOff(THakelClass& frame, const QByteArray& name)
{
    // Raised first, so that a refusal of the file shows over the frame.
    BringToFront(frame);
    const std::string file = name.toStdString();
    // Whatever else came over the channel names no file to open.
    if (file.empty() || file.front() != '/' || HandOffRefusal(file))
        return;
    frame.OpenMessageFile(file);
}

ProgramEntry::ProgramEntry(const SettingsFile& settings, const Clock& clock,
                           SingleInstanceOptions guard)
    : settings_(settings), clock_(clock), options_(std::move(guard))
{
    if (options_.name.isEmpty())
        options_.name = SingleInstance::DefaultName();
}

ProgramEntry::~ProgramEntry() = default;

ProgramEntry::Decision ProgramEntry::Decide(SingleInstance& guard, const std::string& file,
                                            bool keep)
{
    Decision decision;
    const QByteArray name = QByteArray::fromStdString(file);
    const auto record = [this, &file] { RecordHandOff(settings_, file); };
    try {
        decision.role = keep ? guard.Start(name, record) : guard.HandOff(name, record);
    } catch (const NotHandedOver& refusal) {
        decision.report = [refusal] { refusal.Show(); };
    } catch (const std::exception& error) {
        decision.report = [text = FromSjis(error.what())] { Prompts().ReportError(nullptr, text); };
    }
    if (decision.role == SingleInstance::Role::Unreachable)
        decision.report = [] { Prompts().ReportError(nullptr, UiText(msg::kInstanceUnreachable)); };
    return decision;
}

bool ProgramEntry::HandOff(const std::string& file)
{
    SingleInstance guard(options_);
    Decision decision = Decide(guard, file, false);
    if (decision.role == SingleInstance::Role::HandedOff)
        return true;
    if (decision.report)
        decided_ = std::move(decision);
    return false;
}

std::optional<int> ProgramEntry::Start(const std::string& file)
{
    guard_ = std::make_unique<SingleInstance>(options_);
    // Connected before anything can run the event loop; the guard holds
    // hand-offs back until the frame is there.
    QObject::connect(guard_.get(), &SingleInstance::handOff, guard_.get(),
                     [this](const QByteArray& name) {
                         if (frame_)
                             TakeHandOff(*frame_, name);
                     });

    const Decision decision =
        decided_ ? *std::exchange(decided_, std::nullopt) : Decide(*guard_, file, true);
    if (decision.report) {
        decision.report();
        return 1;
    }
    switch (decision.role) {
    case SingleInstance::Role::HandedOff:
        return 0;
    case SingleInstance::Role::Unreachable:
    case SingleInstance::Role::First:
    case SingleInstance::Role::Unguarded:
        break;
    }

    frame_ = THakelClass::Create(settings_, clock_);
    // Before the frame saves the settings and ends, so that a hand-off that
    // comes from then on goes to the next first instance.
    QObject::connect(frame_.get(), &THakelClass::closing, guard_.get(),
                     &SingleInstance::StopTaking);
    frame_->SetStartupFile(file);
    frame_->show();
    // Without a window manager nothing else would activate the frame.
    BringToFront(*frame_);
    // Before the event loop paints the frame for the first time, so that the
    // first paint already shows the message; an error box still stands over
    // the frame.
    frame_->OpenStartupFile();
    guard_->BeginTaking();
    return std::nullopt;
}

namespace {

void PrintLine(std::FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// A one-line complaint of the program on stderr.
void Complain(const std::string& text)
{
    PrintLine(stderr, "rabesko: " + text);
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Where Qt is to draw, decided before it starts, since it aborts where it has
// no display to open.
struct PlatformChoice
{
    // Added to Qt's options where the user chose no platform: raising NifTerm
    // and the lock lamps work through X11, so X11 (XWayland on a Wayland
    // desktop) is preferred wherever there is an X display.
    std::string platform;
    // Set when there is nothing to open: the start ends with it.
    std::string error;
    // What a failing platform start is reported as.
    std::string failure;
};

PlatformChoice ChoosePlatform(const CommandLine& line)
{
    PlatformChoice choice;
    std::string platform = line.platform;
    if (platform.empty())
        platform = Environment("QT_QPA_PLATFORM");
    const std::string display = !line.display.empty() ? line.display : Environment("DISPLAY");
    if (platform.empty()) {
        platform = !display.empty() || Environment("WAYLAND_DISPLAY").empty() ? "xcb" : "wayland";
        choice.platform = platform;
    }
    if (platform == "xcb" && display.empty())
        choice.error = std::string(msg::kNoDisplay);
    else if (platform == "xcb")
        choice.failure = ComposeMessage(msg::kCannotOpenDisplay, {display});
    else
        choice.failure = ComposeMessage(msg::kCannotStartPlatform, {platform});
    return choice;
}

// While Qt starts: its warnings are held back, and a failure to start ends the
// process with one line instead of an abort.
struct StartingQt
{
    struct Held
    {
        QtMsgType type;
        std::string category;
        QString text;
    };
    static inline std::string failure;
    static inline std::vector<Held> held;
    static inline QtMessageHandler previous = nullptr;

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            Complain(failure);
            std::_Exit(1);
        }
        // Qt looks into the runtime folder while it starts; where the session
        // has none, the program's own fallback serves and there is nothing
        // to tell.
        if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
            return;
        held.push_back({type, context.category ? context.category : "", text});
    }

    explicit StartingQt(std::string whatFails)
    {
        failure = std::move(whatFails);
        previous = qInstallMessageHandler(Handle);
    }
    ~StartingQt()
    {
        qInstallMessageHandler(previous);
        for (const Held& message : held) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            qt_message_output(message.type, context, message.text);
        }
        held.clear();
    }
};

} // namespace

int RunProgram(int argc, char** argv)
{
    // Decided without Qt: help, the version and errors need no display, and
    // never reach a running instance.
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(std::string(msg::kUsage).c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        PrintLine(stdout, std::string("rabesko ") + RABESKO_VERSION);
        return 0;
    case CommandLine::Action::Error:
        Complain(line.error);
        PrintLine(stderr, std::string(msg::kTryHelp));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    const PlatformChoice platform = ChoosePlatform(line);
    if (!platform.error.empty()) {
        Complain(platform.error);
        return 1;
    }

    // Qt sees its own options alone, never the file's name.
    std::vector<std::string> qtArguments{argc > 0 && argv[0] != nullptr ? argv[0] : "rabesko"};
    if (!platform.platform.empty())
        qtArguments.insert(qtArguments.end(), {"-platform", platform.platform});
    qtArguments.insert(qtArguments.end(), line.qtOptions.begin(), line.qtOptions.end());
    std::vector<char*> qtArgv;
    for (std::string& argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());

    // A later start hands its file over before Qt starts: that needs only
    // the socket, and the application object would cost it most of its time.
    const std::string file = line.file.empty() ? std::string() : AbsolutePath(line.file);
    const SettingsFile settings;
    const SystemClock clock;
    // Before the entry, so that the frame goes before the application object.
    std::optional<Application> app;
    ProgramEntry entry(settings, clock);
    if (entry.HandOff(file))
        return 0;

    FontConfigWarmUp fonts;
    std::optional<StartingQt> starting(std::in_place, platform.failure);
    app.emplace(qtArgc, qtArgv.data());
    starting.reset();
    QApplication::setApplicationName(UiText(msg::kAppCaption));
    // Document windows and dialogs take the application's icon.
    QApplication::setWindowIcon(QIcon(ProgramIcon()));
    InstallJapaneseTranslation(*app);

    // The frame's first step is to choose its font.
    fonts.Wait();
    if (const std::optional<int> code = entry.Start(file))
        return *code;
    const int code = app->exec();
    // However the loop ended, from now on a later start waits for this
    // process to end and becomes the first instance itself.
    entry.Guard()->StopTaking();
    return code;
}

} // namespace rabesko
