// The program's start.  One Rabesko runs per user and executable: a later
// start hands the file named on its command line to the running instance
// (leaving it in Setting/LastOpen for the record) and ends without a window
// once it has been taken; the first start builds the main frame, opens its own
// file as the frame is shown and takes the hand-offs of later starts until it
// begins to end.
#pragma once

#include "core/settings/dos_time.h"
#include "core/settings/settings_file.h"
#include "ui/frame/single_instance.h"

#include <functional>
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
    // `file` as its StartupFile, shown and activated, the file has been
    // opened before the frame's first paint, and the event loop is to run
    // next.  So does a later start whose running instance was ending: it has
    // waited for it to end.
    // Needs the application object, unless HandOff has already decided.
    std::optional<int> Start(const std::string& file);
    // A later start's hand-off, before the program builds its application
    // object (only the frame and the messages need one): true when the
    // running instance has taken `file` (the start ends with 0).  Otherwise
    // Start is to follow: it reports what went wrong here, or decides again
    // where no instance was running.
    bool HandOff(const std::string& file);

    // The first instance's frame; null on a later start.
    THakelClass* Frame() const { return frame_.get(); }
    SingleInstance* Guard() const { return guard_.get(); }

private:
    // A start's part: the role, or the message that ends the start with 1.
    struct Decision
    {
        SingleInstance::Role role = SingleInstance::Role::Unguarded;
        std::function<void()> report;
    };
    Decision Decide(SingleInstance& guard, const std::string& file, bool keep);

    const SettingsFile& settings_;
    const Clock& clock_;
    SingleInstanceOptions options_;
    std::unique_ptr<SingleInstance> guard_;
    std::unique_ptr<THakelClass> frame_; // destroyed before the guard
    // What HandOff decided, when Start has only to report it.
    std::optional<Decision> decided_;
};

// The whole run of the program: the command line, the application object,
// Qt's Japanese texts, the settings file; returns the process's exit code (2
// for a command line in error, 1 when there is no display to open).
int RunProgram(int argc, char** argv);

} // namespace rabesko
