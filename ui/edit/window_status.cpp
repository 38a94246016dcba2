#include "ui/edit/window_status.h"

#include "core/paths.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/frame/main_frame.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>

namespace rabesko {

WindowStatus::WindowStatus(THakelClass& frame, QWidget* owner) : frame_(frame), owner_(owner) {}

void WindowStatus::ShowStatus(std::string_view label, std::string_view fileName)
{
    const QString text = FromSjis(label) + FromSjis(PathText(fileName));
    QLabel* panel = frame_.StatusBar().Panel4;
    if (panel->text() != text)
        panel->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowStatus::BeginBusy()
{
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

bool WindowStatus::CheckBeforeSave(MessageDocument& doc)
{
    return checkBeforeSave ? checkBeforeSave(doc) : true;
}

void WindowStatus::SwitchToNifTerm()
{
    frame_.menuWNClick();
}

} // namespace rabesko
