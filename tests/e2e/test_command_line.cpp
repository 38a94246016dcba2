// The command line of the real program: what it prints, how it ends, and
// that it opens a file whose name starts with "-".  Help, the version and
// errors need no display and never reach a running instance.
//
// The program runs from a copy in a temporary folder (Rabesko.ini is kept
// beside it) and its instances meet in a temporary folder of this test's own:
// with no runtime folder set, the one under $TMPDIR.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

// Xlib (through the watch) last: its macros clash with names in Qt's headers.
#include "root_window_watch.h"

using rabesko::test::RootWatch;

namespace {

constexpr int kWaitMs = 20000;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void withoutADisplay_data();
    void withoutADisplay();
    void besideARunningInstance();

private:
    QProcessEnvironment Environment(bool display) const;
    Run RunToEnd(const QStringList& arguments, const QProcessEnvironment& environment);

    QTemporaryDir programFolder_;
    QTemporaryDir temp_;
    QString program_;
    QString display_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(programFolder_.isValid() && temp_.isValid());
    display_ = qEnvironmentVariable("DISPLAY");
    QVERIFY2(!display_.isEmpty(), "needs an X server");
    program_ = programFolder_.filePath(QStringLiteral("rabesko"));
    QVERIFY(QFile::copy(QStringLiteral(RABESKO_BINARY), program_));
    QVERIFY(
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Document windows open maximised, so that the frame's title names the
    // active one.
    QVERIFY(WriteFile(programFolder_.filePath(QStringLiteral("Rabesko.ini")),
                      "[ChildWindow]\r\nMaximize=1\r\n"));
}

void TestCommandLine::cleanup()
{
    for (auto& process : processes_) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kWaitMs);
        }
    }
    processes_.clear();
}

// As a desktop session may have it, without a runtime folder.
QProcessEnvironment TestCommandLine::Environment(bool display) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("TMPDIR"), temp_.path());
    if (display)
        environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
}

Run TestCommandLine::RunToEnd(const QStringList& arguments, const QProcessEnvironment& environment)
{
    Run run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(temp_.path());
    process.start(program_, arguments);
    if (!process.waitForFinished(kWaitMs))
        return run;
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void TestCommandLine::withoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // set as DISPLAY when not empty
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern
    QTest::addColumn<QString>("err");

    const QString tryHelp = QStringLiteral("Try 'rabesko --help' for more information.\n");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QString() << 0
                               << QStringLiteral("^rabesko " RABESKO_VERSION "\n$") << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QString() << 0
                            << QStringLiteral(
                                   "^Usage: rabesko \\[OPTION\\]... \\[--\\] \\[FILE\\]\n")
                            << QString();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("-x"), QStringLiteral("a.txt")} << QString() << 2
        << QStringLiteral("^$") << QStringLiteral("rabesko: unknown option '-x'\n") + tryHelp;
    QTest::newRow("option without its value")
        << QStringList{QStringLiteral("-display")} << QString() << 2 << QStringLiteral("^$")
        << QStringLiteral("rabesko: option '-display' needs a value\n") + tryHelp;
    QTest::newRow("no display") << QStringList{QStringLiteral("a.txt")} << QString() << 1
                                << QStringLiteral("^$")
                                << QStringLiteral(
                                       "rabesko: no display to open (DISPLAY is not set)\n");
    QTest::newRow("a display that is not there")
        << QStringList{} << QStringLiteral(":987") << 1 << QStringLiteral("^$")
        << QStringLiteral("rabesko: cannot open display ':987'\n");
    QTest::newRow("-display that is not there")
        << QStringList{QStringLiteral("-display"), QStringLiteral(":986"), QStringLiteral("a.txt")}
        << QString() << 1 << QStringLiteral("^$")
        << QStringLiteral("rabesko: cannot open display ':986'\n");
}

void TestCommandLine::withoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment environment = Environment(false);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    const Run run = RunToEnd(arguments, environment);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QRegularExpression(out).match(QString::fromUtf8(run.out)).hasMatch(),
             run.out.constData());
    QCOMPARE(QString::fromUtf8(run.err), err);
    // Nothing of the program was left behind to meet in.
    QVERIFY(QDir(temp_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestCommandLine::besideARunningInstance()
{
    const QString dashed = temp_.filePath(QStringLiteral("-a.txt"));
    QVERIFY(WriteFile(dashed, "dashed\r\n"));
    const QString plain = temp_.filePath(QStringLiteral("b.txt"));
    QVERIFY(WriteFile(plain, "plain\r\n"));

    RootWatch watch;
    QVERIFY(watch.ok());
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& first = *processes_.back();
    // A Wayland session: X11 is preferred all the same, through XWayland.
    QProcessEnvironment session = Environment(true);
    session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-rabesko-test"));
    first.setProcessEnvironment(session);
    first.setWorkingDirectory(temp_.path());
    first.start(program_, {});
    QVERIFY(first.waitForStarted(kWaitMs));
    Window frame = 0;
    QTRY_VERIFY_WITH_TIMEOUT((frame = watch.ForeignTopLevel(QStringLiteral("Rabesko"))) != 0,
                             kWaitMs);

    // Asking for the version or the help reaches it not at all.
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("--help")}) {
        const Run run = RunToEnd({option}, Environment(true));
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.out.isEmpty());
        QCOMPARE(run.err, QByteArray());
    }
    // A name after "--" is a file, and Qt's -display is Qt's: the running
    // instance opens it (a box of its own would hold the hand-off back).
    Run run = RunToEnd(
        {QStringLiteral("-display"), display_, QStringLiteral("--"), QStringLiteral("-a.txt")},
        Environment(false));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(watch.Title(frame), QStringLiteral("Rabesko - [-a.txt]"), kWaitMs);
    // A platform the user chose is used as it is: no display is asked for.
    QProcessEnvironment offscreen = Environment(false);
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run = RunToEnd({plain}, offscreen);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(watch.Title(frame), QStringLiteral("Rabesko - [B.txt]"), kWaitMs);
    QCOMPARE(watch.ForeignShown(QStringLiteral("Rabesko")).size(), std::size_t{0});

    watch.RequestClose(frame);
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    // An ordinary run says nothing on stderr, even without a runtime folder.
    QCOMPARE(first.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
