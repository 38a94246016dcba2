// The program's start.  One Rabesko runs per user and executable: a later
// start hands the file named on its command line to the running instance
// (leaving it in Setting/LastOpen for the record) and ends without a window
// once it has been taken; the first start builds the main frame, opens its own
// file at the frame's first activation and takes the hand-offs of later starts
// until it begins to end.
#pragma once

#include "core/dos_time.h"
#include "core/settings_file.h"
#include "ui/frame/single_instance.h"

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace rabesko {

class THakelClass;

// A hand-off from a later start: the frame comes to the front, then the file
// `name` (an absolute file-system name) opens in a new document window (with
// the already-open and size checks and their messages).  An empty name opens
// nothing, nor does one that a later start would not have handed over.
void TakeHandOff(THakelClass& frame, const QByteArray& name);

// Out of the minimised state, raised and activated; a maximised frame stays
// maximised.
void BringToFront(QWidget& frame);

class ProgramEntry
{
public:
    // `settings` and `clock` must outlive the entry; `guard` chooses where the
    // instances meet (the defaults for the program).
    ProgramEntry(const SettingsFile& settings, const Clock& clock,
                 SingleInstanceOptions guard = {});
    ~ProgramEntry();
    ProgramEntry(const ProgramEntry&) = delete;
    ProgramEntry& operator=(const ProgramEntry&) = delete;

    // Decides this start's part, `file` being the command line's file made
    // absolute against the current directory (a file-system name), so that a
    // running instance elsewhere means the same file; empty for none.
    // A later start hands `file` over and gets its exit code: 0 once the
    // running instance has taken it; 1, after a message, when Setting/LastOpen
    // could not be written, when the name cannot be handed over or when the
    // running instance cannot be reached.
    // The first start gets nothing back: the frame has been created, given
    // `file` as its StartupFile, shown and activated, and the event loop is
    // to run next.  So does a later start whose running instance was ending:
    // it has waited for it to end.
    std::optional<int> Start(const std::string& file);

    // The first instance's frame; null on a later start.
    THakelClass* Frame() const { return frame_.get(); }
    SingleInstance* Guard() const { return guard_.get(); }

private:
    const SettingsFile& settings_;
    const Clock& clock_;
    SingleInstanceOptions options_;
    std::unique_ptr<SingleInstance> guard_;
    std::unique_ptr<THakelClass> frame_; // destroyed before the guard
};

// The whole run of the program: the command line, the application object,
// Qt's Japanese texts, the settings file; returns the process's exit code (2
// for a command line in error, 1 when there is no display to open).
int RunProgram(int argc, char** argv);

} // namespace rabesko
