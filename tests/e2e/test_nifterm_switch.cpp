// The switch to NifTerm on a real X server without a window manager: F2 in
// the frame raises the topmost window of another program whose title is
// NifTerm's, as the root window's stacking order (XQueryTree) shows.
//
// The windows of "other programs" are this executable started again with
// --window, and the NifTerm stand-in from tools/.
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/nifterm_switch.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// Xlib last: its macros clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace rabesko;

namespace {

// Uses Qt's own connection, so stacking read here reflects requests Qt has sent for the frame;
// null when not on X11, which initTestCase turns into a failure.
Display* XDisplay()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// The root's children from the bottom of the stack to its top.
std::vector<Window> Stack()
{
    Display* d = XDisplay();
    // Applies every request still queued on this connection, the switch's raise included, before
    // the tree is read.
    XSync(d, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    // XQueryTree lists children bottom first; when it fails or there are no children the result
    // stays empty. Xlib allocates the list, so it is copied and then released with XFree.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0 &&
        children != nullptr)
        out.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return out;
}

// Gives -1 when `w` is not a direct child of the root.
std::ptrdiff_t StackIndex(const std::vector<Window>& stack, Window w)
{
    const auto it = std::find(stack.begin(), stack.end(), w);
    return it == stack.end() ? -1 : it - stack.begin();
}

bool IsAbove(Window upper, Window lower)
{
    const std::vector<Window> stack = Stack();
    const auto u = StackIndex(stack, upper);
    const auto l = StackIndex(stack, lower);
    // A window missing from the stack never counts as above or below another, so both being
    // present is required.
    return u >= 0 && l >= 0 && u > l;
}

// The topmost mapped window.
Window Topmost()
{
    Display* d = XDisplay();
    const std::vector<Window> stack = Stack();
    // Walks from the top down and returns the first viewable window, so unmapped windows still in
    // the stack are skipped; 0 when none is viewable.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(d, *it, &attributes) != 0 && attributes.map_state == IsViewable)
            return *it;
    }
    return 0;
}

QString NetWmName(Window w)
{
    Display* d = XDisplay();
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    // Asks for up to 1024 32-bit units of UTF8_STRING; when the property is absent or has another
    // type, `type` differs from utf8 and the title stays empty. For 8-bit data, `count` is the
    // byte count.
    if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == utf8)
        title =
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data != nullptr)
        XFree(data);
    return title;
}

Window FindByTitle(const QString& title)
{
    // Scans bottom to top, so among windows with the same title the lowest is returned; 0 when
    // none matches.
    for (Window w : Stack()) {
        if (NetWmName(w) == title)
            return w;
    }
    return 0;
}

// A window of another program: this executable started with --window.
struct Helper
{
    std::unique_ptr<QProcess> process;
    Window window = 0;
};

QString StandinPath()
{
    QDir build = QFileInfo(QStringLiteral(RABESKO_BINARY)).dir(); // <build>/ui
    build.cdUp();
    return build.filePath(QStringLiteral("tools/nifterm-standin/nifterm-standin"));
}

// Helper mode: shows one plain window and tells its id once it is on screen.
int ShowHelperWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    bool hide = false;
    // argv[1] is --window and argv[2] the title, so options begin at index 3.
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bypass") == 0)
            window.setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint);
        else if (std::strcmp(argv[i], "--hide") == 0)
            hide = true;
    }
    window.setWindowTitle(QString::fromUtf8(argv[2]));
    window.resize(240, 120);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // The window is shown and exposed before it is hidden, so it has a real id and has been mapped
    // once, then stays in the stack unmapped.
    if (hide)
        window.hide();
    // StartWindow waits for this "ready <id>" line; it comes only after exposure, so the window is
    // in its final state when the id is read. fflush matters because stdout to a pipe is fully
    // buffered.
    std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class TestNifTermSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void standinRaisedAboveTheOtherWindow();
    void titlesThatMatch_data();
    void titlesThatMatch();
    void higherOfTwoMatchesIsRaised();
    void ownWindowsArePassedOver();
    void unmappedAndOverrideRedirectArePassedOver();

private:
    Window StartWindow(const QString& title, const QStringList& extra = {});
    void PressF2();

    std::unique_ptr<THakelClass> frame_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

void TestNifTermSwitch::initTestCase()
{
    QVERIFY2(XDisplay() != nullptr, "needs an X server");
    Settings settings = Settings::Defaults();
    settings.Tools = {};
    WindowSettings window;
    window.Left = 0;
    window.Top = 0;
    window.Width = 400;
    window.Height = 300;
    frame_ = std::make_unique<THakelClass>(std::move(settings), window);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void TestNifTermSwitch::cleanup()
{
    // cleanup runs after every test function and data row, so no helper window stays in the next
    // one's stack.
    for (auto& process : processes_) {
        process->kill();
        process->waitForFinished();
    }
    processes_.clear();
}

Window TestNifTermSwitch::StartWindow(const QString& title, const QStringList& extra)
{
    auto process = std::make_unique<QProcess>();
    process->start(QCoreApplication::applicationFilePath(),
                   QStringList{QStringLiteral("--window"), title} + extra);
    Window id = 0;
    // Each wait allows ten seconds for output. For "ready 12345", mid(6) gives "12345". The id
    // stays 0 when the helper exits or stays silent, and callers check for that.
    while (id == 0 && process->waitForReadyRead(10000)) {
        while (process->canReadLine()) {
            const QByteArray line = process->readLine().trimmed();
            if (line.startsWith("ready "))
                id = static_cast<Window>(line.mid(6).toULongLong());
        }
    }
    // The process is kept even when no id came, so cleanup still kills it.
    processes_.push_back(std::move(process));
    return id;
}

void TestNifTermSwitch::PressF2()
{
    // F2 reaches the switch only through the active frame; a failing QVERIFY here returns from
    // PressF2 only, and the calling test goes on to its own checks.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QTest::keyClick(frame_.get(), Qt::Key_F2);
    // The raise is flushed by the switch; the server has done it once a
    // round trip returns.
    XSync(XDisplay(), False);
}

void TestNifTermSwitch::standinRaisedAboveTheOtherWindow()
{
    const QString standin = StandinPath();
    QVERIFY2(QFileInfo(standin).isExecutable(), qPrintable(standin));
    QTemporaryDir logDirectory;
    QVERIFY(logDirectory.isValid());
    auto process = std::make_unique<QProcess>();
    process->start(standin, {QStringLiteral("--log-dir"), logDirectory.path(),
                             QStringLiteral("--editor"), QStringLiteral("/bin/true"),
                             QStringLiteral("--status"), QStringLiteral("e2e")});
    QVERIFY(process->waitForStarted());
    processes_.push_back(std::move(process));
    Window nifterm = 0;
    QTRY_VERIFY((nifterm = FindByTitle(QStringLiteral("NifTerm - e2e"))) != 0);
    const Window other = StartWindow(QStringLiteral("Other"));
    QVERIFY(other != 0);
    QVERIFY(IsAbove(other, nifterm));

    PressF2();
    QVERIFY(IsAbove(nifterm, other));
    QCOMPARE(Topmost(), nifterm);
}

void TestNifTermSwitch::titlesThatMatch_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("raised");
    // The first three titles are expected to be raised; the capitals and bare-name titles are
    // expected to stay below Other.
    QTest::newRow("status after the name") << QStringLiteral("NifTerm - x") << true;
    QTest::newRow("name at the end") << QStringLiteral("log.txt - NifTerm") << true;
    QTest::newRow("automatic mode") << QString::fromUtf8("NifTerm [自動]") << true;
    QTest::newRow("capitals") << QStringLiteral("NIFTERM - x") << false;
    QTest::newRow("bare name") << QStringLiteral("NifTerm") << false;
}

void TestNifTermSwitch::titlesThatMatch()
{
    QFETCH(QString, title);
    QFETCH(bool, raised);
    const Window candidate = StartWindow(title);
    const Window other = StartWindow(QStringLiteral("Other"));
    QVERIFY(candidate != 0 && other != 0);
    // Other, started second, is on top, so a raise is visible as the candidate moving above it.
    QVERIFY(IsAbove(other, candidate));

    PressF2();
    QCOMPARE(IsAbove(candidate, other), raised);
}

void TestNifTermSwitch::higherOfTwoMatchesIsRaised()
{
    const Window lower = StartWindow(QStringLiteral("NifTerm - lower"));
    const Window higher = StartWindow(QStringLiteral("x - NifTerm"));
    const Window other = StartWindow(QStringLiteral("Other"));
    QVERIFY(lower != 0 && higher != 0 && other != 0);

    PressF2();
    // Both titles match; only the higher one is raised, and the lower one stays under Other.
    QCOMPARE(Topmost(), higher);
    QVERIFY(IsAbove(other, lower));
}

void TestNifTermSwitch::ownWindowsArePassedOver()
{
    const Window theirs = StartWindow(QStringLiteral("NifTerm - theirs"));
    QWidget own;
    own.setWindowTitle(QStringLiteral("NifTerm - own"));
    own.resize(200, 100);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    const Window other = StartWindow(QStringLiteral("Other"));
    QVERIFY(theirs != 0 && other != 0);
    // A window of this process with a matching title sits above the helper's; the test expects the
    // switch to pass it over.
    QVERIFY(IsAbove(static_cast<Window>(own.winId()), theirs));

    PressF2();
    QCOMPARE(Topmost(), theirs);
    // Staying under Other shows the own window was not raised.
    QVERIFY(IsAbove(other, static_cast<Window>(own.winId())));
}

void TestNifTermSwitch::unmappedAndOverrideRedirectArePassedOver()
{
    const Window shown = StartWindow(QStringLiteral("NifTerm - shown"));
    const Window hidden = StartWindow(QStringLiteral("NifTerm - hidden"), {"--hide"});
    const Window popup = StartWindow(QStringLiteral("NifTerm - popup"), {"--bypass"});
    const Window other = StartWindow(QStringLiteral("Other"));
    QVERIFY(shown != 0 && hidden != 0 && popup != 0 && other != 0);
    // The hidden and bypass windows start above the shown one, so choosing the shown one shows
    // that both are skipped.
    QVERIFY(IsAbove(popup, shown) && IsAbove(hidden, shown));

    PressF2();
    QCOMPARE(Topmost(), shown);
    QVERIFY(IsAbove(other, popup));
    QVERIFY(IsAbove(other, hidden));
}

int main(int argc, char** argv)
{
    // Started with --window and a title, the executable acts as a helper window instead of running
    // the tests; QTEST_MAIN has no such branch, hence this main.
    if (argc >= 3 && std::strcmp(argv[1], "--window") == 0)
        return ShowHelperWindow(argc, argv);
    QApplication app(argc, argv);
    TestNifTermSwitch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_nifterm_switch.moc"
