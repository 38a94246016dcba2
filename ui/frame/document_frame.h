// What a document window and the child-window standard window ask of the
// frame they stand in; DocumentWindow is the other way round.  The main frame
// (THakelClass) is the one implementation.
#pragma once

#include "core/message/message_document.h"
#include "core/message/open_file_registry.h"
#include "core/settings/settings.h"
#include "ui/frame/main_menu_items.h"
#include "ui/frame/status_bar_panels.h"

#include <cstdint>

class QFont;
class QMdiArea;
class QToolButton;
class QWidget;

namespace rabesko {

class FrameRecovery;

class DocumentFrame
{
public:
    virtual ~DocumentFrame() = default;

    // The frame's own window: the parent of the boxes and dialogs a window
    // puts up for the frame, and whether anything of the program is on screen.
    virtual QWidget* FrameWidget() = 0;

    virtual Settings& settings() = 0;
    virtual const Settings& settings() const = 0;
    // The clock offset read with the settings, for the DOS file times.
    virtual std::uint8_t FileClockOffset() const = 0;
    virtual OpenFileRegistry& Registry() = 0;
    // Numbers the captions of untitled documents.
    virtual UntitledCounter& untitledCounter() = 0;
    virtual const QFont& DocumentFont() const = 0;

    // The one-shot marker by which a new document window knows to take the
    // standard size: set by the window's factory, taken by its activation.
    virtual void SetNewWindowMarker() = 0;
    virtual bool TakeNewWindowMarker() = 0;

    // The writer of recovery copies, or null when none are made.
    virtual FrameRecovery* Recovery() const = 0;

    // Where the windows stand.
    virtual QMdiArea* ClientArea() const = 0;
    // An active window relabels and enables the frame's commands and fills
    // the status panels.
    virtual const MainMenuItems& Menus() const = 0;
    // SpeedButton1 to SpeedButton22 (n from 1).
    virtual QToolButton* SpeedButton(int n) const = 0;
    virtual const StatusBarPanels& StatusBar() const = 0;

    // The frame's commands that the popup menu offers: new of a kind, the
    // reservations, open, close, check and exit.
    virtual void menuFNRClick() = 0;
    virtual void menuFNMClick() = 0;
    virtual void menuFNHClick() = 0;
    virtual void menuFRRClick() = 0;
    virtual void menuFRAClick() = 0;
    virtual void menuFOClick() = 0;
    virtual void menuFZClick() = 0;
    virtual void menuFCClick() = 0;
    virtual void menuFXClick() = 0;
    // The switch to NifTerm, after a reservation is cancelled or completed.
    virtual void menuWNClick() = 0;
};

} // namespace rabesko
