// The frame's commands that open document windows: a message file by name,
// New of each kind, and the next or all reservations of NifTerm's list.
#include "ui/frame/main_frame.h"

#include "core/message/message_file.h"
#include "core/message/open_file_registry.h"
#include "core/message/reservation_list.h"
#include "core/messages.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/reporting_errors.h"
#include "ui/edit/message_window.h"
#include "ui/edit/window_status.h"

#include <exception>

namespace rabesko {

namespace {

// Next and All differ only in the scope; each path the reservation code yields goes to
// OpenDocumentWindow, all inside ReportingErrors with the frame as parent, and WindowStatus lets
// that code report through the frame.
void OpenReserved(THakelClass& frame, ReservationScope scope)
{
    ReportingErrors(&frame, [&frame, scope] {
        WindowStatus ui(frame, &frame);
        OpenReservations(scope, frame.settings(), frame.Registry(), ui,
                         [&frame](const std::string& path) { OpenDocumentWindow(frame, path); });
    });
}

} // namespace

// The checks run in order and either can stop the open: AlreadyOpenCheck against the registry
// first, then FileSizeCheck; only a path that passes both gets a window.
void THakelClass::OpenMessageFile(const std::string& path)
{
    ReportingErrors(this, [this, &path] {
        WindowStatus ui(*this, this);
        if (!AlreadyOpenCheck(registry_, path, false, ui))
            return;
        if (!FileSizeCheck(path, ui))
            return;
        OpenDocumentWindow(*this, path);
    });
}

// The three New commands differ only in the TemplateKind handed to NewDocumentWindow: Forum here,
// then Mail and WebBoard below.
void THakelClass::menuFNRClick()
{
    ReportingErrors(this, [this] { NewDocumentWindow(*this, TemplateKind::Forum); });
}

void THakelClass::menuFNMClick()
{
    ReportingErrors(this, [this] { NewDocumentWindow(*this, TemplateKind::Mail); });
}

void THakelClass::menuFNHClick()
{
    ReportingErrors(this, [this] { NewDocumentWindow(*this, TemplateKind::WebBoard); });
}

void THakelClass::menuFRRClick()
{
    OpenReserved(*this, ReservationScope::Next);
}

void THakelClass::menuFRAClick()
{
    OpenReserved(*this, ReservationScope::All);
}

} // namespace rabesko
