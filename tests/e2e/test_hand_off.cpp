// The hand-off between two starts of Rabesko on a real X server without a
// window manager.  The later start is always the real program.  The running
// instance is mostly built in this process exactly as the program builds it
// (ProgramEntry), so that the message boxes it shows are read here; one test
// runs the real program as the running instance too and follows it through
// its windows.
//
// The program keeps Rabesko.ini beside its executable when one is there, so it
// runs from a copy in a temporary folder that holds one, and its instances
// meet in a runtime folder of this test's own, never in the user's.  The
// user's configuration folder is pointed below a plain file, so that a start
// which does not take the file beside it fails instead of writing elsewhere.
#include "core/settings/dos_time.h"
#include "core/settings/paths.h"
#include "core/settings/settings_file.h"
#include "tests/ui/scripted_prompts.h"
#include "ui/common/application.h"
#include "ui/common/message_box.h"
#include "ui/edit/message_window.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/program_entry.h"
#include "ui/frame/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Xlib (through the watch) last: its macros clash with names in Qt's headers.
#include "root_window_watch.h"

using namespace rabesko;
using rabesko::test::RootWatch;

namespace {

// Every wait on a child process or on the running instance ends by then.
constexpr int kWaitMs = 20000;

// Prints the name under which instances of this executable meet, and ends.
constexpr const char* kInstanceNameOption = "--instance-name";

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A message file of exactly `size` bytes: a subject line and a body of "a".
QByteArray MessageOfSize(int size)
{
    QByteArray bytes("SUB:x\r\n");
    bytes.append(size - bytes.size(), 'a');
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Sizes of the table rows that name something other than a regular file.
constexpr int kFifo = -2;
constexpr int kEndlessDevice = -3;

// What a row names: a message of `size` bytes, nothing (-1), a FIFO no one
// writes to, or a link to a device that never ends.
void MakeFile(const QString& path, int size)
{
    const QByteArray native = QFile::encodeName(path);
    if (size == kFifo)
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (size == kEndlessDevice)
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    else if (size >= 0)
        QVERIFY(WriteFile(path, MessageOfSize(size)));
}

// Tells when some process opens a file.
class OpenWatch
{
public:
    explicit OpenWatch(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool ok() const { return fd_ >= 0; }
    // True once the file has been opened since the watch began.
    bool Opened()
    {
        alignas(inotify_event) char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0)
            opened_ = true;
        return opened_;
    }

private:
    int fd_;
    bool opened_ = false;
};

// What a later start did.
struct LaterStart
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    // Windows it showed, in the order they were mapped.
    std::vector<Window> windows;
};

// Stops the test function when a helper has failed.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

} // namespace

class TestHandOff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileHandedOverOpensInTheRunningInstance_data();
    void fileHandedOverOpensInTheRunningInstance();
    void withoutFileTheFrameOnlyComesToTheFront();
    void relativeNameMeansTheLaterStartsFolder();
    void fileAlreadyOpenIsNotOpenedTwice_data();
    void fileAlreadyOpenIsNotOpenedTwice();
    void startupFileIsTriedOnce_data();
    void startupFileIsTriedOnce();
    void laterStartsAtOnceEachOpenTheirFile();
    void handOffWhileTheRunningInstanceEnds_data();
    void handOffWhileTheRunningInstanceEnds();
    void failedWriteEndsTheLaterStartWithoutHandingOver();
    void runningInstanceThatNeverAnswersIsReported();
    void nameThatCannotBeHandedOverIsRefused_data();
    void nameThatCannotBeHandedOverIsRefused();
    void realProgramAsTheRunningInstance();

private:
    SingleInstanceOptions GuardOptions() const;
    THakelClass* Frame() const { return entry_->Frame(); }
    void StartFirst(const std::string& file = {});
    void CoverTheFrame(QWidget* frame);
    void CoverScreen();
    void ExpectFrameInFront();
    void RunLater(const QStringList& arguments, const QString& folder, LaterStart& out,
                  const QString& boxTitle = {});
    void ExpectNoFurtherHandOff();
    std::vector<std::string> OpenFiles() const;
    QString Work(const QString& name) const { return work_->filePath(name); }
    QString IniPath() const { return programFolder_->filePath(QStringLiteral("Rabesko.ini")); }

    std::unique_ptr<QTemporaryDir> programFolder_;
    QString program_;
    QString instanceName_;
    QString startFolder_;
    std::unique_ptr<SettingsFile> settings_;
    SystemClock clock_;
    test::ScriptedPrompts prompts_;
    std::unique_ptr<PromptsOverride> promptsOverride_;
    std::unique_ptr<RootWatch> screen_;

    std::unique_ptr<QTemporaryDir> work_;
    std::unique_ptr<ProgramEntry> entry_;
    std::unique_ptr<QSignalSpy> handOffs_;
    std::unique_ptr<QWidget> cover_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

void TestHandOff::initTestCase()
{
    screen_ = std::make_unique<RootWatch>();
    QVERIFY2(screen_->ok(), "needs an X server");
    startFolder_ = QDir::currentPath();

    programFolder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(programFolder_->isValid());
    const QString noConfig = programFolder_->filePath(QStringLiteral("no-config"));
    QVERIFY(WriteFile(noConfig, {}));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(noConfig));
    program_ = programFolder_->filePath(QStringLiteral("rabesko"));

    // Instances meet under a name taken from their executable's path: this
    // test program, put at that path for a moment, tells it.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program_));
    QProcess ask;
    ask.start(program_, {QString::fromLatin1(kInstanceNameOption)});
    QVERIFY(ask.waitForFinished(kWaitMs));
    instanceName_ = QString::fromLatin1(ask.readAllStandardOutput()).trimmed();
    QVERIFY(!instanceName_.isEmpty());
    QVERIFY(QFile::remove(program_));
    QVERIFY(QFile::copy(QStringLiteral(RABESKO_BINARY), program_));
    QVERIFY(
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const std::optional<std::string> folder =
        PathFromNative(Native(programFolder_->path() + QLatin1Char('/')));
    QVERIFY(folder.has_value());
    settings_ = std::make_unique<SettingsFile>(Native(IniPath()), *folder);
    promptsOverride_ = std::make_unique<PromptsOverride>(prompts_);
}

void TestHandOff::init()
{
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
    // Each test starts from the default settings, in the file beside the program.
    QVERIFY(WriteFile(IniPath(), {}));
}

void TestHandOff::cleanup()
{
    for (auto& process : processes_) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kWaitMs);
        }
    }
    processes_.clear();
    cover_.reset();
    handOffs_.reset();
    entry_.reset();
    prompts_.asked.clear();
    prompts_.answers.clear();
    QDir::setCurrent(startFolder_);
    if (QFileInfo(IniPath()).isDir())
        QDir(IniPath()).removeRecursively();
    work_.reset();
}

SingleInstanceOptions TestHandOff::GuardOptions() const
{
    SingleInstanceOptions options;
    options.name = instanceName_;
    return options;
}

void TestHandOff::StartFirst(const std::string& file)
{
    entry_ = std::make_unique<ProgramEntry>(*settings_, clock_, GuardOptions());
    QVERIFY2(!entry_->Start(file).has_value(), "not the first instance");
    QVERIFY(Frame() != nullptr);
    // The start-up file has been tried before the frame was first exposed,
    // so that its first paint shows it.
    QVERIFY(Frame()->StartupFile().empty());
    QVERIFY(Frame()->windowHandle() != nullptr && !Frame()->windowHandle()->isExposed());
    handOffs_ = std::make_unique<QSignalSpy>(entry_->Guard(), &SingleInstance::handOff);
    QVERIFY(QTest::qWaitForWindowActive(Frame(), kWaitMs));
}

// Another window over the frame, and active.
void TestHandOff::CoverTheFrame(QWidget* frame)
{
    cover_ = std::make_unique<QWidget>();
    cover_->setWindowTitle(QStringLiteral("cover"));
    cover_->setGeometry(frame->geometry());
    cover_->show();
    QVERIFY(QTest::qWaitForWindowExposed(cover_.get(), kWaitMs));
    cover_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(cover_.get(), kWaitMs));
    QVERIFY(screen_->IsAbove(static_cast<Window>(cover_->winId()),
                             static_cast<Window>(frame->winId())));
    QVERIFY(!frame->isActiveWindow());
}

// Another window over the whole screen, for a frame of another process.
void TestHandOff::CoverScreen()
{
    cover_ = std::make_unique<QWidget>();
    cover_->setWindowTitle(QStringLiteral("cover"));
    cover_->setGeometry(0, 0, 1280, 1024);
    cover_->show();
    QVERIFY(QTest::qWaitForWindowExposed(cover_.get(), kWaitMs));
}

void TestHandOff::ExpectFrameInFront()
{
    const auto frame = static_cast<Window>(Frame()->winId());
    const auto cover = static_cast<Window>(cover_->winId());
    QTRY_VERIFY_WITH_TIMEOUT(screen_->IsAbove(frame, cover), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Frame()->isActiveWindow(), kWaitMs);
}

// Runs the real program as a later start in `folder` until it ends.  When
// `boxTitle` is given, it is to show a message box of that title, which is
// then closed as a window manager would.
void TestHandOff::RunLater(const QStringList& arguments, const QString& folder, LaterStart& out,
                           const QString& boxTitle)
{
    RootWatch watch;
    QVERIFY(watch.ok());
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& process = *processes_.back();
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(folder);
    process.start(program_, arguments);
    QVERIFY(process.waitForStarted(kWaitMs));
    if (!boxTitle.isEmpty()) {
        std::vector<Window> boxes;
        QTRY_VERIFY_WITH_TIMEOUT(!(boxes = watch.ForeignShown(boxTitle)).empty() ||
                                     process.state() == QProcess::NotRunning,
                                 kWaitMs);
        QVERIFY2(!boxes.empty(), qPrintable(QStringLiteral("no box titled ") + boxTitle));
        watch.RequestClose(boxes.front());
    }
    // The running instance goes on taking events meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, kWaitMs);
    out.exitCode = process.exitCode();
    out.status = process.exitStatus();
    out.windows = watch.ForeignMapped();
}

// Once a later start has been taken after the ones before it, and every
// connection has ended, no hand-off of those is still on its way.
void TestHandOff::ExpectNoFurtherHandOff()
{
    SingleInstance* guard = entry_->Guard();
    QTRY_COMPARE_WITH_TIMEOUT(guard->OpenConnections(), 0, kWaitMs);
}

std::vector<std::string> TestHandOff::OpenFiles() const
{
    std::vector<std::string> files;
    for (QMdiSubWindow* sub : Frame()->ClientArea()->subWindowList()) {
        if (auto* doc = dynamic_cast<DocumentWindow*>(sub))
            files.push_back(doc->FileName());
    }
    return files;
}

// --- a later start with a file name

void TestHandOff::fileHandedOverOpensInTheRunningInstance_data()
{
    QTest::addColumn<int>("size"); // -1: no such file, kFifo, kEndlessDevice
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("afterPath");

    QTest::newRow("a message") << 40 << true << QString() << QString();
    QTest::newRow("32767 bytes") << 32767 << true << QString() << QString();
    QTest::newRow("32768 bytes") << 32768 << false << Text("Rabesko - 開く")
                                 << Text(" は32Kを超えています。");
    QTest::newRow("no such file") << -1 << false << Text("Rabesko") << Text(" を読み込めません");
    // Neither may hold the running instance up or fill its memory.
    QTest::newRow("a FIFO") << kFifo << false << Text("Rabesko") << Text(" を読み込めません");
    QTest::newRow("a link to /dev/zero")
        << kEndlessDevice << false << Text("Rabesko") << Text(" を読み込めません");
}

void TestHandOff::fileHandedOverOpensInTheRunningInstance()
{
    QFETCH(int, size);
    QFETCH(bool, opens);
    QFETCH(QString, caption);
    QFETCH(QString, afterPath);

    const QString path = Work(QStringLiteral("99123101.stx"));
    CHECKED(MakeFile(path, size));
    CHECKED(StartFirst());
    CHECKED(CoverTheFrame(Frame()));

    LaterStart later;
    CHECKED(RunLater({path}, work_->path(), later));
    QCOMPARE(later.status, QProcess::NormalExit);
    QCOMPARE(later.exitCode, 0);
    QVERIFY(later.windows.empty());
    QCOMPARE(settings_->ReadLastOpen(), Native(path));

    if (opens) {
        QTRY_COMPARE_WITH_TIMEOUT(OpenFiles().size(), std::size_t{1}, kWaitMs);
        QCOMPARE(OpenFiles().front(), Native(path));
        QVERIFY(prompts_.asked.empty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(prompts_.asked.size(), std::size_t{1}, kWaitMs);
        QCOMPARE(prompts_.asked[0].caption, caption);
        QCOMPARE(prompts_.asked[0].text, path + afterPath);
        QCOMPARE(prompts_.asked[0].icon, MessageIcon::Error);
        QVERIFY(OpenFiles().empty());
    }
    CHECKED(ExpectFrameInFront());
    QCOMPARE(handOffs_->count(), 1);
}

void TestHandOff::withoutFileTheFrameOnlyComesToTheFront()
{
    CHECKED(StartFirst());
    CHECKED(CoverTheFrame(Frame()));

    LaterStart later;
    CHECKED(RunLater({}, work_->path(), later));
    QCOMPARE(later.status, QProcess::NormalExit);
    QCOMPARE(later.exitCode, 0);
    QVERIFY(later.windows.empty());
    QCOMPARE(settings_->ReadLastOpen(), std::string());

    CHECKED(ExpectFrameInFront());
    QCOMPARE(handOffs_->count(), 1);
    QVERIFY(OpenFiles().empty());
    QVERIFY(prompts_.asked.empty());
}

void TestHandOff::relativeNameMeansTheLaterStartsFolder()
{
    // The running instance's own folder has a file of the same relative name.
    QTemporaryDir elsewhere;
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(WriteFile(elsewhere.filePath(QStringLiteral("sub/b.txt")), "elsewhere\r\n"));
    QVERIFY(QDir(work_->path()).mkpath(QStringLiteral("sub")));
    QVERIFY(WriteFile(Work(QStringLiteral("sub/b.txt")), "here\r\n"));
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    CHECKED(StartFirst());

    LaterStart later;
    CHECKED(RunLater({QStringLiteral("sub/b.txt")}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    QVERIFY(later.windows.empty());
    QCOMPARE(settings_->ReadLastOpen(), Native(Work(QStringLiteral("sub/b.txt"))));

    QTRY_COMPARE_WITH_TIMEOUT(OpenFiles().size(), std::size_t{1}, kWaitMs);
    QCOMPARE(OpenFiles().front(), Native(Work(QStringLiteral("sub/b.txt"))));
    QVERIFY(prompts_.asked.empty());
}

void TestHandOff::fileAlreadyOpenIsNotOpenedTwice_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("shownPath"); // relative to the work folder

    QTest::newRow("the same name") << QStringLiteral("*") << QStringLiteral("a.txt");
    QTest::newRow("relative") << QStringLiteral("a.txt") << QStringLiteral("a.txt");
    QTest::newRow("through a link") << QStringLiteral("link.txt") << QStringLiteral("link.txt");
    QTest::newRow("through ..") << QStringLiteral("sub/../a.txt") << QStringLiteral("sub/../a.txt");
}

void TestHandOff::fileAlreadyOpenIsNotOpenedTwice()
{
    QFETCH(QString, argument);
    QFETCH(QString, shownPath);

    const QString path = Work(QStringLiteral("a.txt"));
    QVERIFY(WriteFile(path, "SUB:x\r\nbody\r\n"));
    QVERIFY(QFile::link(path, Work(QStringLiteral("link.txt"))));
    QVERIFY(QDir(work_->path()).mkpath(QStringLiteral("sub")));
    CHECKED(StartFirst(Native(path)));
    QTRY_COMPARE_WITH_TIMEOUT(OpenFiles().size(), std::size_t{1}, kWaitMs);
    CHECKED(CoverTheFrame(Frame()));

    LaterStart later;
    CHECKED(RunLater({argument == QLatin1String("*") ? path : argument}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    QVERIFY(later.windows.empty());

    QTRY_COMPARE_WITH_TIMEOUT(prompts_.asked.size(), std::size_t{1}, kWaitMs);
    QCOMPARE(prompts_.asked[0].caption, Text("Rabesko - 開く"));
    QCOMPARE(prompts_.asked[0].text, Work(shownPath) + Text(" は既に開いています。"));
    QCOMPARE(prompts_.asked[0].icon, MessageIcon::Error);
    QCOMPARE(OpenFiles(), std::vector<std::string>{Native(path)});
    CHECKED(ExpectFrameInFront());
}

// --- the running instance's own file

void TestHandOff::startupFileIsTriedOnce_data()
{
    QTest::addColumn<int>("size"); // -1: no such file, kFifo, kEndlessDevice
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("afterPath");

    QTest::newRow("no such file") << -1 << Text("Rabesko") << Text(" を読み込めません");
    QTest::newRow("32768 bytes") << 32768 << Text("Rabesko - 開く")
                                 << Text(" は32Kを超えています。");
    QTest::newRow("a FIFO") << kFifo << Text("Rabesko") << Text(" を読み込めません");
    QTest::newRow("opened, then closed") << 100 << QString() << QString();
}

void TestHandOff::startupFileIsTriedOnce()
{
    QFETCH(int, size);
    QFETCH(QString, caption);
    QFETCH(QString, afterPath);

    const QString path = Work(QStringLiteral("start.txt"));
    CHECKED(MakeFile(path, size));
    // Its first activation has been handled once the frame is active.
    CHECKED(StartFirst(Native(path)));
    if (caption.isEmpty()) {
        QCOMPARE(OpenFiles(), std::vector<std::string>{Native(path)});
        QVERIFY(prompts_.asked.empty());
        Frame()->ClientArea()->subWindowList().front()->close();
        QTRY_VERIFY_WITH_TIMEOUT(OpenFiles().empty(), kWaitMs);
    } else {
        QCOMPARE(prompts_.asked.size(), std::size_t{1});
        QCOMPARE(prompts_.asked[0].caption, caption);
        QCOMPARE(prompts_.asked[0].text, path + afterPath);
        QVERIFY(OpenFiles().empty());
    }
    const std::size_t asked = prompts_.asked.size();

    // Activated again by the user, twice, and by a later start.
    for (int round = 0; round < 2; ++round) {
        CHECKED(CoverTheFrame(Frame()));
        Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Frame(), kWaitMs));
    }
    CHECKED(CoverTheFrame(Frame()));
    LaterStart later;
    CHECKED(RunLater({}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    CHECKED(ExpectFrameInFront());

    QCOMPARE(prompts_.asked.size(), asked);
    QVERIFY(OpenFiles().empty());
    QVERIFY(Frame()->StartupFile().empty());
}

// --- many at once, and a running instance that ends

void TestHandOff::laterStartsAtOnceEachOpenTheirFile()
{
    constexpr int kStarts = 10;
    CHECKED(StartFirst());
    std::vector<std::string> files;
    std::vector<int> takenBeforeExit(kStarts, -1);
    std::vector<QProcess*> starts;
    for (int i = 0; i < kStarts; ++i) {
        const QString path = Work(QStringLiteral("%1.txt").arg(i));
        QVERIFY(WriteFile(path, "SUB:x\r\nbody\r\n"));
        files.push_back(Native(path));
        processes_.push_back(std::make_unique<QProcess>());
        starts.push_back(processes_.back().get());
        // Whether the file was open when its start ended.
        connect(starts.back(), &QProcess::finished, this, [this, &files, &takenBeforeExit, i] {
            const std::vector<std::string> open = OpenFiles();
            takenBeforeExit[i] = std::count(open.begin(), open.end(), files[i]) == 1;
        });
        starts.back()->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    for (int i = 0; i < kStarts; ++i)
        starts[i]->start(program_, {QString::fromStdString(files[i])});

    for (QProcess* start : starts)
        QTRY_VERIFY_WITH_TIMEOUT(start->state() == QProcess::NotRunning, kWaitMs);
    for (int i = 0; i < kStarts; ++i) {
        QCOMPARE(starts[i]->exitStatus(), QProcess::NormalExit);
        QCOMPARE(starts[i]->exitCode(), 0);
        QCOMPARE(takenBeforeExit[i], 1);
    }
    std::vector<std::string> open = OpenFiles();
    std::sort(open.begin(), open.end());
    std::sort(files.begin(), files.end());
    QCOMPARE(open, files);
    QVERIFY(prompts_.asked.empty());
    CHECKED(ExpectNoFurtherHandOff());
    QCOMPARE(handOffs_->count(), kStarts);
}

namespace {

// The question whether to save a changed document, in a real box, so that a
// hand-off meanwhile waits as it does in the program; `whileOpen` runs in the
// box's loop before `answer` is given.
class ExitQuestion final : public UserPrompts
{
public:
    std::function<void()> whileOpen;
    MessageAnswer answer = MessageAnswer::Cancel;
    std::vector<QString> asked;

    MessageAnswer Show(QWidget* parent, const QString& caption, const QString& text, MessageIcon,
                       MessageButtons) override
    {
        asked.push_back(caption);
        QMessageBox box(QMessageBox::Warning, caption, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        QTimer::singleShot(0, &box, [this, &box] {
            if (whileOpen)
                whileOpen();
            box.done(0);
        });
        box.exec();
        return answer;
    }
};

} // namespace

void TestHandOff::handOffWhileTheRunningInstanceEnds_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<MessageAnswer>("answer");

    // The user cancels the exit: the running instance opens the file.
    QTest::newRow("exit cancelled") << true << MessageAnswer::Cancel;
    // It ends: the later start becomes the next first instance.
    QTest::newRow("ends after the question") << true << MessageAnswer::No;
    QTest::newRow("ends without a question") << false << MessageAnswer::No;
}

void TestHandOff::handOffWhileTheRunningInstanceEnds()
{
    QFETCH(bool, changed);
    QFETCH(MessageAnswer, answer);

    // Document windows open maximised, so that the frame's title names the
    // active one.
    QVERIFY(WriteFile(IniPath(), "[ChildWindow]\r\nMaximize=1\r\n"));
    const QString path = Work(QStringLiteral("a.txt"));
    QVERIFY(WriteFile(path, "SUB:x\r\nbody\r\n"));
    const QString next = Work(QStringLiteral("next.txt"));
    QVERIFY(WriteFile(next, "next\r\n"));
    CHECKED(StartFirst(Native(path)));
    QTRY_COMPARE_WITH_TIMEOUT(OpenFiles().size(), std::size_t{1}, kWaitMs);
    if (changed) {
        auto* doc = dynamic_cast<THakelEClass*>(Frame()->ClientArea()->subWindowList().front());
        QVERIFY(doc != nullptr);
        QTest::keyClick(doc->Memo1(), 'x');
    }

    RootWatch watch;
    QVERIFY(watch.ok());
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& later = *processes_.back();
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    SingleInstance* guard = entry_->Guard();
    auto startLater = [&] {
        later.start(program_, {next});
        QVERIFY(later.waitForStarted(kWaitMs));
        // It waits: its name has come and not been taken.
        QTRY_VERIFY_WITH_TIMEOUT(guard->PendingHandOffs() + guard->RefusedHandOffs() == 1, kWaitMs);
        QCOMPARE(later.state(), QProcess::Running);
    };

    ExitQuestion question;
    question.answer = answer;
    question.whileOpen = startLater;
    {
        PromptsOverride asking(question);
        Frame()->close();
    }
    if (!changed) {
        // The frame has closed; the process has not ended yet.
        QVERIFY(!Frame()->isVisible());
        CHECKED(startLater());
    }
    QCOMPARE(question.asked,
             changed ? std::vector<QString>{Text("Rabesko - 閉じる")} : std::vector<QString>{});
    if (QTest::currentTestFailed())
        return;

    if (answer == MessageAnswer::Cancel) {
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, kWaitMs);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(OpenFiles(), (std::vector<std::string>{Native(path), Native(next)}));
        QVERIFY(Frame()->isVisible());
        return;
    }

    // Refused, it waits for this instance to end, however long that takes.
    QCOMPARE(guard->PendingHandOffs(), 0);
    QCOMPARE(guard->RefusedHandOffs(), 1);
    QCOMPARE(later.state(), QProcess::Running);
    QCOMPARE(handOffs_->count(), 0);
    handOffs_.reset();
    entry_.reset();

    // Then it is the first instance, with its own file open.
    std::vector<Window> frames;
    QTRY_VERIFY_WITH_TIMEOUT(!(frames = watch.ForeignShown(Text("Rabesko - [Next.txt]"))).empty(),
                             kWaitMs);
    QCOMPARE(later.state(), QProcess::Running);
    watch.RequestClose(frames.front());
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
}

// --- hand-offs that cannot be made

void TestHandOff::failedWriteEndsTheLaterStartWithoutHandingOver()
{
    const QString path = Work(QStringLiteral("a.txt"));
    QVERIFY(WriteFile(path, "body\r\n"));
    CHECKED(StartFirst());
    // A folder in the settings file's place cannot be written (and the real
    // program's other place, the configuration folder, cannot be made).
    QVERIFY(QFile::remove(IniPath()));
    QVERIFY(QDir().mkdir(IniPath()));
    const QString cannotWrite = IniPath() + Text(" に書き込めません");

    // In this process, so that the message can be read.
    {
        ProgramEntry later(*settings_, clock_, GuardOptions());
        QCOMPARE(later.Start(Native(path)), std::optional<int>(1));
        QVERIFY(later.Frame() == nullptr);
    }
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
    QCOMPARE(prompts_.asked[0].caption, Text("Rabesko"));
    QCOMPARE(prompts_.asked[0].text, cannotWrite);
    QCOMPARE(prompts_.asked[0].icon, MessageIcon::Error);

    // The real program shows it in a box, and ends when the box is closed.
    LaterStart later;
    CHECKED(RunLater({path}, work_->path(), later, Text("Rabesko")));
    QCOMPARE(later.status, QProcess::NormalExit);
    QCOMPARE(later.exitCode, 1);
    QCOMPARE(later.windows.size(), std::size_t{1});

    // A start that can write is the first to wake the running instance.
    QVERIFY(QDir(IniPath()).removeRecursively());
    QVERIFY(WriteFile(IniPath(), {}));
    const QString next = Work(QStringLiteral("next.txt"));
    QVERIFY(WriteFile(next, "next\r\n"));
    CHECKED(RunLater({next}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(OpenFiles(), std::vector<std::string>{Native(next)}, kWaitMs);
    CHECKED(ExpectNoFurtherHandOff());
    QCOMPARE(handOffs_->count(), 1);
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
}

// A process holds the lock but its socket is gone (say, a cleaner removed it):
// the start tells so instead of ending as if its file had been taken.
void TestHandOff::runningInstanceThatNeverAnswersIsReported()
{
    const QString path = Work(QStringLiteral("a.txt"));
    QVERIFY(WriteFile(path, "body\r\n"));
    QLockFile held(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")) + QLatin1Char('/') +
                   instanceName_ + QStringLiteral(".lock"));
    QVERIFY(held.tryLock(0));

    SingleInstanceOptions options = GuardOptions();
    options.connectAttempts = 2;
    options.retryIntervalMs = 1;
    ProgramEntry later(*settings_, clock_, options);
    QCOMPARE(later.Start(Native(path)), std::optional<int>(1));
    QVERIFY(later.Frame() == nullptr);
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
    QCOMPARE(prompts_.asked[0].caption, Text("Rabesko"));
    QCOMPARE(prompts_.asked[0].text, Text("実行中の Rabesko が応答しません。"));
    QCOMPARE(prompts_.asked[0].icon, MessageIcon::Error);
}

void TestHandOff::nameThatCannotBeHandedOverIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("afterPath");
    const QString notHoldable =
        Text(" はShift_JISで表せない文字を含むため、開くことができません。");
    // No character of code page 932.
    QTest::newRow("Hangul") << Text("한국.txt") << notHoldable;
    // The codec's stand-in for a stray byte 0x81, which with the "@" after it
    // would come back as the full-width space: another file.
    QTest::newRow("stray byte before @") << Text("\uF781@.txt") << notHoldable;
    // No line of the settings file can hold it; the file itself is fine.
    QTest::newRow("line break") << Text("a\nb.txt")
                                << Text(" は改行コードを含むため、開くことができません。");
}

void TestHandOff::nameThatCannotBeHandedOverIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, afterPath);
    const QString path = Work(name);
    QVERIFY(WriteFile(path, "body\r\n"));
    CHECKED(StartFirst());
    const std::string stamp = settings_->ReadLastOpen();

    {
        // Refused before the program has an application object: the message
        // waits for Start, which shows it.
        ProgramEntry later(*settings_, clock_, GuardOptions());
        QVERIFY(!later.HandOff(Native(path)));
        QVERIFY(prompts_.asked.empty());
        QCOMPARE(later.Start(Native(path)), std::optional<int>(1));
    }
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
    QCOMPARE(prompts_.asked[0].caption, Text("Rabesko - 開く"));
    QCOMPARE(prompts_.asked[0].text, path + afterPath);
    QCOMPARE(prompts_.asked[0].icon, MessageIcon::Error);

    LaterStart later;
    CHECKED(RunLater({path}, work_->path(), later, Text("Rabesko - 開く")));
    QCOMPARE(later.status, QProcess::NormalExit);
    QCOMPARE(later.exitCode, 1);
    QCOMPARE(later.windows.size(), std::size_t{1});
    QCOMPARE(settings_->ReadLastOpen(), stamp);

    const QString next = Work(QStringLiteral("next.txt"));
    QVERIFY(WriteFile(next, "next\r\n"));
    CHECKED(RunLater({next}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(OpenFiles(), std::vector<std::string>{Native(next)}, kWaitMs);
    CHECKED(ExpectNoFurtherHandOff());
    QCOMPARE(handOffs_->count(), 1);
}

// --- the real program on both sides

void TestHandOff::realProgramAsTheRunningInstance()
{
    // Document windows open maximised, so that the frame's title names the
    // active one.
    QVERIFY(WriteFile(IniPath(), "[Window]\r\nLeft=0\r\nTop=0\r\nWidth=800\r\nHeight=600\r\n"
                                 "[ChildWindow]\r\nMaximize=1\r\n"));
    QVERIFY(WriteFile(Work(QStringLiteral("hello.txt")), "hello\r\n"));
    const QString missing = Work(QStringLiteral("missing.txt"));

    RootWatch watch;
    QVERIFY(watch.ok());
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& first = *processes_.back();
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.setWorkingDirectory(work_->path());
    first.start(program_, {missing});
    QVERIFY(first.waitForStarted(kWaitMs));

    // The frame, then the error of its start-up file over it.
    std::vector<Window> shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = watch.ForeignShown(Text("Rabesko"))).size() == 2, kWaitMs);
    const Window frame = shown[0];
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}$"))
                .match(QString::fromStdString(settings_->ReadLastOpen()))
                .hasMatch());
    watch.RequestClose(shown[1]);
    QTRY_VERIFY_WITH_TIMEOUT(!watch.IsOnScreen(shown[1]), kWaitMs);

    // A later start without a file brings the frame to the front, and the
    // start-up file's error does not come back.
    CHECKED(CoverScreen());
    QVERIFY(watch.IsAbove(static_cast<Window>(cover_->winId()), frame));
    LaterStart later;
    CHECKED(RunLater({}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    QVERIFY(later.windows.empty());
    QTRY_VERIFY_WITH_TIMEOUT(watch.IsAbove(frame, static_cast<Window>(cover_->winId())), kWaitMs);

    // A relative name opens the later start's file; a box would hold the
    // hand-off back.
    CHECKED(RunLater({QStringLiteral("hello.txt")}, work_->path(), later));
    QCOMPARE(later.exitCode, 0);
    QVERIFY(later.windows.empty());
    QTRY_COMPARE_WITH_TIMEOUT(watch.Title(frame), Text("Rabesko - [Hello.txt]"), kWaitMs);
    QCOMPARE(watch.ForeignShown(Text("Rabesko")).size(), std::size_t{0});

    // Closed as a window manager would close it, it ends with 0 and lets the
    // next start be the first.
    watch.RequestClose(frame);
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    CHECKED(StartFirst());
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kInstanceNameOption) == 0) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(SingleInstance::DefaultName()));
        return 0;
    }
    // The instances of the tests meet in a private folder of their own.
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Application app(argc, argv);
    TestHandOff test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hand_off.moc"
