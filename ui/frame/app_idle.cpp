#include "ui/frame/app_idle.h"

#include "ui/common/qt_text.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace rabesko {

namespace {

// The one place that knows Qt's private classes by name.  Qt's editors blink
// their caret by a timer of a private text control (QWidgetTextControl behind
// QTextEdit and QPlainTextEdit, QWidgetLineControl behind QLineEdit), and Qt
// offers no public way to tell that timer from others.  Should a Qt release
// rename them, their timer events count as other events: every blink then
// brings a refresh, which finds nothing to change (more work, never a wrong
// state).
bool BlinksACaret(const QObject* watched)
{
    return watched->inherits("QWidgetTextControl") || watched->inherits("QWidgetLineControl");
}

} // namespace

AppIdle::AppIdle(THakelClass& frame) : QObject(&frame), frame_(frame)
{
    readLockKeys_ = [this] { return lamps_.Read(); };
    // aboutToBlock comes from whichever loop runs, a modal dialog's included.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &AppIdle::AboutToBlock);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] {
            clipboardKnown_ = false;
            ++otherEvents_;
        });
}

bool AppIdle::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
        ++displayEvents_;
        return false;
    case QEvent::Timer:
        // The text controls' other timers only end a click sequence.
        if (BlinksACaret(watched)) {
            ++displayEvents_;
            return false;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        typed_ = true;
        break;
    default:
        break;
    }
    ++otherEvents_;
    return false;
}

void AppIdle::AboutToBlock()
{
    // The glib dispatcher is about to block once more after every repaint,
    // and a blinking caret wakes the loop for its timer and again for the
    // repaint that the timer queued.  Neither changes anything the refresh
    // reads.  A wake-up that dispatched no event at all still refreshes: the
    // window system's own work (the clipboard, the keyboard state) may lie
    // behind it.  So may a keyboard state notification, which Qt handles
    // without an event of its own.
    if (otherEvents_ == 0 && displayEvents_ > 0 && lamps_.Changes() == lampChanges_) {
        displayEvents_ = 0;
        return;
    }
    // What was typed is shown before the panels and buttons follow it, in a
    // paint of its own: the user waits for the character, not the status.
    if (typed_)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    Run();
}

void AppIdle::Run()
{
    // Reading a window never runs a loop of its own, but a refresh inside a
    // refresh would see half-applied states.
    if (running_)
        return;
    running_ = true;
    // What this refresh changes is dispatched as events too, and the refresh
    // after them finds nothing left to change.
    displayEvents_ = otherEvents_ = 0;
    typed_ = false;
    lampChanges_ = lamps_.Changes();
    ++runs_;
    changes_ += static_cast<std::uint64_t>(Apply(ComputeCommandState(Gather())));
    running_ = false;
}

IdleSnapshot AppIdle::Gather()
{
    IdleSnapshot s;
    s.keys = readLockKeys_();
    s.autoSelect = frame_.settings().Environment.AutoSelect;
    for (int n = 1; n <= static_cast<int>(kToolButtonCount); ++n)
        s.buttons[static_cast<std::size_t>(n - 1)] = frame_.SpeedButton(n)->isEnabled();

    // A child window that is being closed is no longer shown.
    const QMdiSubWindow* sub = frame_.ClientArea()->currentSubWindow();
    if (sub == nullptr || sub->isHidden()) {
        s.child = ActiveChild::None;
        return s;
    }
    const DocumentWindow* doc = frame_.ActiveDocument();
    if (doc == nullptr) {
        s.child = ActiveChild::Other;
        return s;
    }
    s.child = ActiveChild::Document;
    s.document = doc->IdleState();

    if (!clipboardKnown_) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        clipboardHasText_ = data != nullptr && data->hasText();
        clipboardKnown_ = true;
    }
    s.clipboardHasText = clipboardHasText_;
    return s;
}

namespace {

int SetText(QLabel* label, const std::optional<std::string>& sjis)
{
    if (!sjis)
        return 0;
    const QString text = FromSjis(*sjis);
    if (label->text() == text)
        return 0;
    label->setText(text);
    return 1;
}

int SetEnabled(QAction* action, bool enabled)
{
    if (action->isEnabled() == enabled)
        return 0;
    action->setEnabled(enabled);
    return 1;
}

int SetEnabled(QWidget* widget, bool enabled)
{
    if (widget->isEnabled() == enabled)
        return 0;
    widget->setEnabled(enabled);
    return 1;
}

} // namespace

int AppIdle::Apply(const CommandState& state)
{
    const StatusBarPanels& panels = frame_.StatusBar();
    int changes = SetText(panels.Panel8, state.panel8) + SetText(panels.Panel7, state.panel7) +
                  SetText(panels.Panel4, state.panel4) + SetText(panels.Panel5, state.panel5) +
                  SetText(panels.Panel6, state.panel6) + SetText(panels.Panel9, state.panel9);

    for (const int n : kRefreshedButtons)
        changes += SetEnabled(frame_.SpeedButton(n), state.button(n));

    const MainMenuItems& m = frame_.Menus();
    if (state.menuVM)
        changes += SetEnabled(m.menuVM->menuAction(), *state.menuVM);
    const std::array<QAction*, kMirroredItemCount> mirrored = {
        m.menuFS, m.menuEU, m.menuET, m.menuEC, m.menuEP, m.menuEQ, m.menuEF, m.menuEI, m.menuEA};
    for (std::size_t i = 0; i < kMirroredItemCount; ++i)
        changes += SetEnabled(mirrored[i], state.mirrored[i]);
    return changes;
}

} // namespace rabesko
