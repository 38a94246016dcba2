/*
 * Checks on an X11 display with the keyboard extension that the main frame's status bar shows
 * "CAP" and "NUM" only while Caps Lock and Num Lock are locked. Most tests set the locks directly
 * with XkbLockModifiers. One test presses keys through xdotool, because it checks the lamp while
 * the key is held. Each check spins the event loop until the panel text matches, since the refresh
 * runs only when the loop is idle. init clears both locks before every test, and cleanupTestCase
 * clears Caps Lock once more at the end.
 */
#include "ui/frame/app_idle.h"
#include "ui/frame/main_frame.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// X11 last: its macros would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

using namespace rabesko;

namespace {

// Uses the connection Qt itself uses, so lock changes made here reach the server the frame reads;
// null when Qt is not on the xcb platform, which initTestCase turns into a skip.
Display* X11Display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Runs the event loop undisturbed until `done` holds or two seconds have
// passed: the refresh runs whenever the loop has nothing left to do, and a
// change of the keyboard's state is such an event.
bool LoopUntil(const std::function<bool()>& done)
{
    // One hundred rounds of 20 ms give the two-second bound; `done` is checked before each round,
    // so a condition already met returns without running the loop at all.
    for (int i = 0; i < 100 && !done(); ++i) {
        QEventLoop loop;
        // A short nested loop, rather than a sleep, lets queued events and the idle refresh run
        // between checks.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

void LockModifiers(Display* display, unsigned mask, bool on)
{
    // The first mask names which modifiers change and the second their new state, so passing
    // `mask` locks them all and 0 unlocks them all; XSync waits until the server has applied it
    // before polling starts.
    XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(display, False);
}

bool XdoTool(const QString& action, const QString& key)
{
    // Blocks until xdotool exits; a failed start gives -2 and a crash -1, so only exit status 0
    // counts as success.
    return QProcess::execute(QStringLiteral("xdotool"), {action, key}) == 0;
}

} // namespace

class TestLockLamps : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<THakelClass> frame_;
    Display* display_ = nullptr;

    // Panel8 carries the Caps Lock lamp and Panel7 the Num Lock lamp; empty text means the lamp is
    // dark.
    QString Caps() const { return frame_->StatusBar().Panel8->text(); }
    QString Num() const { return frame_->StatusBar().Panel7->text(); }

private slots:
    void initTestCase()
    {
        display_ = X11Display();
        if (display_ == nullptr)
            QSKIP("needs an X11 display");
        // XkbQueryExtension is given the library's version in major and minor and fails when the
        // server lacks a matching keyboard extension, which every Xkb call below needs.
        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor))
            QSKIP("the X server has no keyboard extension");
        frame_ = std::make_unique<THakelClass>(Settings::Defaults(), WindowSettings{});
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }

    void init()
    {
        LockModifiers(display_, LockMask, false);
        // Num Lock has no fixed modifier bit; the keymap gives it, and 0 means no key produces
        // Num_Lock, so there is nothing to clear.
        if (const unsigned num = XkbKeysymToModifiers(display_, XK_Num_Lock))
            LockModifiers(display_, num, false);
        // Both lamps start dark, so each test's first transition is a real change.
        QVERIFY(LoopUntil([this] { return Caps().isEmpty() && Num().isEmpty(); }));
    }

    void capsLockLampFollowsTheLock()
    {
        LockModifiers(display_, LockMask, true);
        QVERIFY(LoopUntil([this] { return Caps() == QStringLiteral("CAP"); }));
        QCOMPARE(Num(), QString());
        LockModifiers(display_, LockMask, false);
        QVERIFY(LoopUntil([this] { return Caps().isEmpty(); }));
    }

    void numLockLampFollowsTheLock()
    {
        const unsigned num = XkbKeysymToModifiers(display_, XK_Num_Lock);
        // With a mask of 0 the lock calls below would change nothing.
        if (num == 0)
            QSKIP("the keymap has no Num Lock key");
        LockModifiers(display_, num, true);
        QVERIFY(LoopUntil([this] { return Num() == QStringLiteral("NUM"); }));
        QCOMPARE(Caps(), QString());
        LockModifiers(display_, num, false);
        QVERIFY(LoopUntil([this] { return Num().isEmpty(); }));
    }

    void capsLockLampIsDarkWhileTheKeyIsDown()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool to press keys");
        // Pressing the key turns the lock on at once; the lamp waits for the
        // key to come up.
        QVERIFY(XdoTool(QStringLiteral("keydown"), QStringLiteral("Caps_Lock")));
        XkbStateRec state{};
        // The comma operator re-reads the server's state before each test of locked_mods, so
        // QTRY_VERIFY polls until the key-down has locked Caps.
        QTRY_VERIFY((XkbGetState(display_, XkbUseCoreKbd, &state), state.locked_mods & LockMask));
        // Running the idle work directly, with the lock already on, shows the lamp is dark because
        // the key is held, not because no refresh has run yet.
        frame_->Idle()->Run();
        QCOMPARE(Caps(), QString());
        QVERIFY(XdoTool(QStringLiteral("keyup"), QStringLiteral("Caps_Lock")));
        QVERIFY(LoopUntil([this] { return Caps() == QStringLiteral("CAP"); }));

        // Pressed again it is dark while down, and stays dark, the lock off.
        QVERIFY(XdoTool(QStringLiteral("keydown"), QStringLiteral("Caps_Lock")));
        QVERIFY(LoopUntil([this] { return Caps().isEmpty(); }));
        QVERIFY(XdoTool(QStringLiteral("keyup"), QStringLiteral("Caps_Lock")));
        QTRY_VERIFY(
            (XkbGetState(display_, XkbUseCoreKbd, &state), !(state.locked_mods & LockMask)));
        frame_->Idle()->Run();
        QCOMPARE(Caps(), QString());
    }

    void readingTheLampsLeavesAnIdleProgramAsleep()
    {
        // Following the keyboard's state must not wake the event loop for
        // another refresh.
        QApplication::setCursorFlashTime(0);
        // A condition that never holds runs LoopUntil for its full two seconds, so startup work
        // settles before the count is taken.
        LoopUntil([] { return false; });
        const std::uint64_t runs = frame_->Idle()->Runs();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        // Over one quiet second, at most two further idle runs are allowed; the failure message
        // gives the actual count.
        QVERIFY2(frame_->Idle()->Runs() - runs <= 2,
                 qPrintable(QString::number(frame_->Idle()->Runs() - runs)));
    }

    void cleanupTestCase()
    {
        // display_ is null only when initTestCase skipped before frame_ was made; resetting an
        // empty pointer does nothing.
        if (display_ != nullptr)
            LockModifiers(display_, LockMask, false);
        frame_.reset();
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and the X11 native interface need.
QTEST_MAIN(TestLockLamps)
#include "test_lock_lamps.moc"
