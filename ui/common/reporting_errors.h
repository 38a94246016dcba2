// The one wrapper of the program's commands: a failure stops the command
// where it happened and is reported in the application's error box; the
// program goes on.
#pragma once

#include "core/messages.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"

#include <exception>

namespace rabesko {

// Runs `command`; false when it failed and the failure was reported.
template <typename Command> bool ReportingErrors(QWidget* parent, Command&& command)
{
    QString report;
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        report = FromSjis(error.what());
    } catch (...) {
        report = UiText(msg::kUnexpectedError);
    }
    // Shown outside the handler, so that the box's own event loop does not run
    // with the exception still in flight.
    Prompts().ReportError(parent, report);
    return false;
}

} // namespace rabesko
