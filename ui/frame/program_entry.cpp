#include "ui/frame/program_entry.h"

#include "core/messages.h"
#include "core/paths.h"
#include "ui/common/japanese.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/resources.h"
#include "ui/frame/main_frame.h"

#include <QApplication>
#include <QIcon>
#include <QLockFile>
#include <QTimer>
#include <exception>
#include <utility>

namespace rabesko {

namespace {

// How long a start waits for a first instance that is still being created.
constexpr int kCreationWaitMs = 5000;

// The name cannot go into the settings file: it holds Shift_JIS.
class NameNotHoldable : public std::exception
{
public:
    const char* what() const noexcept override { return "name not holdable in Shift_JIS"; }
};

// A later start's part: Setting/LastOpen := the name in Shift_JIS.  A name
// that would not come back as the same file-system name is refused.
void HandOver(const SettingsFile& settings, const std::string& file)
{
    const std::optional<std::string> name = PathFromNative(file);
    if (!name || NativePath(*name) != file)
        throw NameNotHoldable();
    settings.WriteLastOpen(*name);
}

// Starts meet one at a time while a first instance is being created: its
// settings load stamps Setting/LastOpen with the date and time, which must not
// overwrite a name that a later start hands over in the meantime.  Where the
// lock cannot be had in time, the start goes on without it.
std::unique_ptr<QLockFile> HoldCreationLock(const SingleInstanceOptions& options)
{
    if (options.folder.isEmpty() || options.name.isEmpty())
        return nullptr;
    auto lock = std::make_unique<QLockFile>(options.folder + QLatin1Char('/') + options.name +
                                            QStringLiteral(".creating"));
    // Only a dead holder makes it stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(kCreationWaitMs))
        return nullptr;
    return lock;
}

} // namespace

std::string CommandLineFile(int argc, char** argv)
{
    if (argc < 2 || argv[1] == nullptr || argv[1][0] == '\0')
        return {};
    return AbsolutePath(argv[1]);
}

void BringToFront(QWidget& frame)
{
    if (frame.isMinimized())
        frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.raise();
    frame.activateWindow();
}

void TakeHandOff(THakelClass& frame, const SettingsFile& settings)
{
    // Raised first, so that a refusal of the file shows over the frame.
    BringToFront(frame);
    const std::string name = settings.ReadLastOpen();
    if (name.empty())
        return;
    frame.OpenMessageFile(NativePath(name));
}

ProgramEntry::ProgramEntry(const SettingsFile& settings, const Clock& clock,
                           SingleInstanceOptions guard)
    : settings_(settings), clock_(clock), options_(std::move(guard))
{
    if (options_.folder.isEmpty())
        options_.folder = SingleInstance::DefaultFolder();
    if (options_.name.isEmpty())
        options_.name = SingleInstance::DefaultName();
}

ProgramEntry::~ProgramEntry() = default;

std::optional<int> ProgramEntry::Start(const std::string& file)
{
    std::unique_ptr<QLockFile> creating = HoldCreationLock(options_);
    guard_ = std::make_unique<SingleInstance>(options_);
    // Connected before anything can run the event loop, so that no wake-up
    // passes unseen while the frame is being created.  Queued: the wake-up is
    // signalled from inside the connection's own handler, and opening a file
    // lets events run, in which the connection may end and be deleted.
    QObject::connect(
        guard_.get(), &SingleInstance::wakeUp, guard_.get(), [this] { WakeUp(); },
        Qt::QueuedConnection);

    SingleInstance::Role role = SingleInstance::Role::Unguarded;
    try {
        role = guard_->Start([this, &file] { HandOver(settings_, file); });
    } catch (const NameNotHoldable&) {
        creating.reset();
        Prompts().Refuse(
            nullptr, UiText(msg::kOpenCaption),
            UiText(msg::kPathNotHoldable).replace(QStringLiteral("%s"), QString::fromUtf8(file)));
        return 1;
    } catch (const std::exception& error) {
        creating.reset();
        Prompts().ReportError(nullptr, FromSjis(error.what()));
        return 1;
    }
    switch (role) {
    case SingleInstance::Role::HandedOff:
    case SingleInstance::Role::Unreachable:
        return 0;
    case SingleInstance::Role::First:
    case SingleInstance::Role::Unguarded:
        break;
    }

    frame_ = THakelClass::Create(settings_, clock_);
    creating.reset();
    if (wokenEarly_)
        QTimer::singleShot(0, frame_.get(), [this] { TakeHandOff(*frame_, settings_); });
    frame_->SetStartupFile(file);
    frame_->show();
    // Activation opens the start-up file; without a window manager nothing
    // else would activate the frame.
    BringToFront(*frame_);
    return std::nullopt;
}

void ProgramEntry::WakeUp()
{
    // One name waits in Setting/LastOpen however many wake-ups came before the
    // frame was there.
    if (!frame_) {
        wokenEarly_ = true;
        return;
    }
    TakeHandOff(*frame_, settings_);
}

int RunProgram(int& argc, char** argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(UiText(msg::kAppCaption));
    // Document windows and dialogs take the application's icon.
    QApplication::setWindowIcon(QIcon(ProgramIcon()));
    InstallJapaneseTranslation(app);

    // Read after Qt has taken its own options from the command line.
    const std::string file = CommandLineFile(argc, argv);
    const SettingsFile settings;
    const SystemClock clock;
    ProgramEntry entry(settings, clock);
    if (const std::optional<int> code = entry.Start(file))
        return *code;
    return app.exec();
}

} // namespace rabesko
