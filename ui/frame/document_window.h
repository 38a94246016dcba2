// What the main frame asks of the active document window.  Menu items and
// toolbar buttons that concern a document call the handler of the same name
// here; with no document window active they do nothing.
#pragma once

#include "core/message/templates.h"
#include "ui/window_rules/command_state.h"

#include <string>

namespace rabesko {

class DocumentWindow
{
public:
    virtual ~DocumentWindow() = default;

    // File
    virtual void menuFSClick() = 0; // save (reserve a pending reservation)
    virtual void menuFAClick() = 0; // save under a new name
    virtual void menuFCClick() = 0; // check, reporting each finding

    // Edit
    virtual void menuEUClick() = 0; // undo
    virtual void menuETClick() = 0; // cut
    virtual void menuECClick() = 0; // copy
    virtual void menuEPClick() = 0; // paste
    virtual void menuEQClick() = 0; // paste with quotation marks
    virtual void menuEFClick() = 0; // reformat
    virtual void menuELClick() = 0; // align left
    virtual void menuEEClick() = 0; // centre
    virtual void menuERClick() = 0; // align right
    virtual void menuEIClick() = 0; // indent
    virtual void menuEAClick() = 0; // select all

    // View: template conversions
    virtual void menuVMRClick() = 0; // forum / patio
    virtual void menuVMMClick() = 0; // mail
    virtual void menuVMHClick() = 0; // web page / board
    virtual void menuVMNClick() = 0; // none

    // The template the window shows, read from its header panels.
    virtual TemplateKind ShownTemplate() const = 0;
    virtual bool RulerShown() const = 0;
    // Shows or hides the ruler and fits the text area to the new space.
    virtual void ShowRuler(bool shown) = 0;

    // Takes the frame's DocumentFont and lays the header inputs out for it.
    virtual void FontChange() = 0;

    // The message file's absolute file-system name, exactly as the document
    // holds it; empty while the document has none.  External tools get it
    // for %1.
    virtual const std::string& FileName() const
    {
        static const std::string none;
        return none;
    }

    // What the idle refresh of the status bar and the command states needs:
    // focus, selection, displayed rows, undo and modified state.  Asked after
    // every burst of events, so it must be cheap; ReadDocumentIdleState
    // (ui/frame/document_idle_state.h) reads it from the window's widgets.
    virtual DocumentIdleState IdleState() const { return {}; }

    // The options changed (the options dialog, the View menu's check marks).
    virtual void ApplyOptions() {}

    // Whether the window may close: a modified document asks whether to save
    // (Yes, No, Cancel).  False keeps it, and the frame, open.
    virtual bool FormCloseQuery() = 0;
};

} // namespace rabesko
