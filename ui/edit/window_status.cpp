#include "ui/edit/window_status.h"

#include "core/settings/paths.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/frame/document_frame.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <utility>

namespace rabesko {

namespace {

// Status texts of an operation are painted no more often than this, and not
// before it has run this long: one that ends sooner shows only its last text,
// which the event loop paints next anyway.  Painting after every line made a
// 400-line command spend nine tenths of its time repainting the status bar.
constexpr qint64 kStatusPaintIntervalMs = 100;
// The wait cursor comes up once an operation has run this long: one that ends
// sooner is over before it could be seen, and the first wait cursor of a run
// loads the cursor theme.
constexpr qint64 kWaitCursorDelayMs = 100;

// The operation in progress; one for all windows, as there is one operation
// at a time.
struct Operation
{
    // Since the operation began.
    QElapsedTimer started;
    // Since the operation began or its status was last painted.
    QElapsedTimer painted;
    int busy = 0;
    bool cursorShown = false;
};

Operation& CurrentOperation()
{
    static Operation operation;
    return operation;
}

void ShowWaitCursorWhenDue(DocumentFrame& frame)
{
    Operation& operation = CurrentOperation();
    if (operation.busy == 0 || operation.cursorShown ||
        !operation.started.hasExpired(kWaitCursorDelayMs) || !OnScreen(frame))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    operation.cursorShown = true;
}

} // namespace

bool OnScreen(DocumentFrame& frame)
{
    const QWindow* window = frame.FrameWidget()->windowHandle();
    return window != nullptr && window->isExposed();
}

WindowStatus::WindowStatus(DocumentFrame& frame, QWidget* owner) : frame_(frame), owner_(owner) {}

void WindowStatus::ShowStatus(std::string_view label, std::string_view fileName)
{
    const QString text = FromSjis(label) + FromSjis(PathText(fileName));
    QLabel* panel = frame_.StatusBar().Panel4;
    if (panel->text() != text)
        panel->setText(text);
    ShowWaitCursorWhenDue(frame_);
    QElapsedTimer& clock = CurrentOperation().painted;
    if ((clock.isValid() && !clock.hasExpired(kStatusPaintIntervalMs)) || !OnScreen(frame_))
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    clock.restart();
}

void WindowStatus::BeginBusy()
{
    // The outermost call marks the start of an operation.
    Operation& operation = CurrentOperation();
    if (operation.busy++ == 0) {
        operation.started.restart();
        operation.painted.restart();
    }
    ShowWaitCursorWhenDue(frame_);
}

void WindowStatus::EndBusy()
{
    Operation& operation = CurrentOperation();
    if (--operation.busy > 0 || !std::exchange(operation.cursorShown, false))
        return;
    QApplication::restoreOverrideCursor();
}

MessageAnswer WindowStatus::ShowMessage(std::string_view caption, std::string_view text,
                                        MessageIcon icon, MessageButtons buttons)
{
    return Prompts().ShowSjis(owner_ != nullptr ? owner_ : frame_.FrameWidget(), caption, text,
                              icon, buttons);
}

bool WindowStatus::CheckBeforeSave(MessageDocument& doc, CheckContext context)
{
    return checkBeforeSave ? checkBeforeSave(doc, context) : true;
}

bool WindowStatus::AskSaveOverLimit(std::string_view caption, std::string_view text)
{
    return ShowMessage(caption, text, MessageIcon::Warning, MessageButtons::YesNoDefaultNo) ==
           MessageAnswer::Yes;
}

void WindowStatus::SwitchToNifTerm()
{
    frame_.menuWNClick();
}

} // namespace rabesko
