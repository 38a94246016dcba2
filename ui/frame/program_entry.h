// The program's start.  One Rabesko runs per user and executable: a later
// start leaves the file named on its command line in Setting/LastOpen, wakes
// the running instance and ends without a window; the first start builds the
// main frame, opens its own file at the frame's first activation and takes
// the hand-offs of later starts for as long as it runs.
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

// The file named by the first command-line argument, made absolute against
// the current directory, so that a running instance elsewhere means the same
// file (a file-system name); empty when there is none.
std::string CommandLineFile(int argc, char** argv);

// A wake-up from a later start: the frame comes to the front, then the file
// that Setting/LastOpen names opens in a new document window (with the
// already-open and size checks and their messages); an empty name opens
// nothing.
void TakeHandOff(THakelClass& frame, const SettingsFile& settings);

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

    // Decides this start's part, `file` being CommandLineFile().
    // A later start hands `file` over and gets its exit code: 0 once the
    // running instance has been woken, or when it could not be reached (it is
    // closing); 1, after a message, when Setting/LastOpen could not be written
    // or cannot hold the name (the running instance is then not woken).
    // The first start gets nothing back: the frame has been created, given
    // `file` as its StartupFile, shown and activated, and the event loop is
    // to run next.
    std::optional<int> Start(const std::string& file);

    // The first instance's frame; null on a later start.
    THakelClass* Frame() const { return frame_.get(); }
    SingleInstance* Guard() const { return guard_.get(); }

private:
    void WakeUp();

    const SettingsFile& settings_;
    const Clock& clock_;
    SingleInstanceOptions options_;
    std::unique_ptr<SingleInstance> guard_;
    std::unique_ptr<THakelClass> frame_; // destroyed before the guard
    bool wokenEarly_ = false;
};

// The whole run of the program: the application object, Qt's Japanese texts,
// the settings file beside the executable; returns the process's exit code.
int RunProgram(int& argc, char** argv);

} // namespace rabesko
