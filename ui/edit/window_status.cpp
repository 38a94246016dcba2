#include "ui/edit/window_status.h"

#include "core/paths.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/frame/main_frame.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>

namespace rabesko {

namespace {

// Status texts of an operation are painted no more often than this, and not
// before it has run this long: one that ends sooner shows only its last text,
// which the event loop paints next anyway.  Painting after every line made a
// 400-line command spend nine tenths of its time repainting the status bar.
constexpr qint64 kStatusPaintIntervalMs = 100;

// Since the operation began or its status was last painted; one for all
// windows, as there is one operation at a time.
QElapsedTimer& StatusClock()
{
    static QElapsedTimer clock;
    return clock;
}

} // namespace

WindowStatus::WindowStatus(THakelClass& frame, QWidget* owner) : frame_(frame), owner_(owner) {}

void WindowStatus::ShowStatus(std::string_view label, std::string_view fileName)
{
    const QString text = FromSjis(label) + FromSjis(PathText(fileName));
    QLabel* panel = frame_.StatusBar().Panel4;
    if (panel->text() != text)
        panel->setText(text);
    QElapsedTimer& clock = StatusClock();
    if (clock.isValid() && !clock.hasExpired(kStatusPaintIntervalMs))
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    clock.restart();
}

void WindowStatus::BeginBusy()
{
    // The outermost busy cursor marks the start of an operation.
    if (QApplication::overrideCursor() == nullptr)
        StatusClock().restart();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WindowStatus::EndBusy()
{
    QApplication::restoreOverrideCursor();
}

MessageAnswer WindowStatus::ShowMessage(std::string_view caption, std::string_view text,
                                        MessageIcon icon, MessageButtons buttons)
{
    return Prompts().ShowSjis(owner_ != nullptr ? owner_ : &frame_, caption, text, icon, buttons);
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
