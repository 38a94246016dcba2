// Loading and saving the settings record in Rabesko.ini, and the hand-off key
// Setting/LastOpen that a second start leaves for the running instance.
//
// Every access reads the file, changes its keys and writes it back whole, all
// under one exclusive lock (flock on "Rabesko.ini.lock" beside it, since the
// file itself is replaced), so that the hand-off of a second start and the
// save at exit never lose each other's keys.  Keys and lines the program does
// not know are kept as they are.  Temporary files of the file that a killed
// process left beside it are removed at the next write.  In the user's
// configuration folder, a write first creates the folder when it is missing
// (on a first start).
#pragma once

#include "core/settings/dos_time.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

// The main frame as the settings file sees it: it takes the Window section at
// load and gives it back at save.
class FrameWindow
{
public:
    virtual ~FrameWindow() = default;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual void ApplyWindowSettings(const WindowSettings& window) = 0;
    // The frame as it is now.  While Maximize is set, Left, Top, Width and
    // Height are not saved, so the normal position stays as it was.
    virtual WindowSettings CurrentWindowSettings() const = 0;
};

// What recording a start in the settings file found.
struct StartRecord
{
    // Clock minus file time stamp in packed DOS arithmetic, measured on the
    // settings file just written.
    std::uint8_t fileClockOffset = 0;
    // Set when the write failed: the Shift_JIS text to report once before
    // start-up goes on.
    std::optional<std::string> error;
};

struct SettingsLoadResult : StartRecord
{
    Settings settings;
};

// Where the settings file is, and what Environment/NifTerm's "$$$" stands for
// there.
struct SettingsLocation
{
    std::string fileName; // file-system name
    // Shift_JIS, with its trailing "/".
    std::string programDirectory;
    // The user's configuration folder is made at the first write; the
    // executable's folder never is.
    bool makeFolder = false;
};

// Rabesko.ini beside the executable when that folder holds one the user can
// write (portable use, and the tests); "$$$" is then that folder.  Otherwise
// Rabesko.ini in the user's configuration folder (NativeUserConfigDirectory),
// made at its first write, so that an installed program works for every
// account; "$$$" is then the default log folder (NativeDefaultLogDirectory).
// `nativeExecutableDirectory` has its trailing "/".
SettingsLocation LocateSettingsFile(const std::string& nativeExecutableDirectory);

class SettingsFile
{
public:
    // The settings file of the running executable (LocateSettingsFile).
    SettingsFile();
    explicit SettingsFile(const SettingsLocation& location);
    // `nativeFileName`: the file-system name of the file; `programDirectory`:
    // the path (with its trailing "/") that Environment/NifTerm takes when it
    // holds "$$$" or is missing.
    SettingsFile(std::string nativeFileName, std::string programDirectory);

    // The file's path as messages show it (Shift_JIS).
    std::string ShownPath() const;

    // Read, then RecordStart.  A failed write does not stop the load: it
    // comes back in SettingsLoadResult::error.
    SettingsLoadResult Load(FrameWindow& frame, const Clock& clock) const;
    // Reads the record, gives the Window section to the frame and fills in
    // the built-in tools; defaults where the file is missing or unreadable.
    Settings Read(FrameWindow& frame) const;
    // Writes Setting/LastOpen as the current date and time and measures the
    // clock offset on the file just written.  It touches nothing but the file
    // system and `clock`, so it may run on a thread of its own.
    StartRecord RecordStart(const Clock& clock) const;

    // Writes every key of the record and of the frame (not Setting/LastOpen).
    // Throws PlatformError "%s に書き込めません" when the file cannot be
    // written; the file is then left as it was.
    void Save(const Settings& settings, const FrameWindow& frame) const;

    // The hand-off of a second start: the file name exactly as received.
    // Throws PlatformError "%s に書き込めません" when it cannot be written
    // (also for a name holding a line break, which a line of the file cannot
    // carry).
    void WriteLastOpen(std::string_view fileName) const;
    // The running instance's side: the name left there, or "" when none.
    std::string ReadLastOpen() const;

private:
    std::string fileName_;
    std::string programDirectory_;
    bool makeFolder_ = false;
    // Makes the file's folder when it is missing and this file may make it.
    void MakeFolder() const;
};

// The record held in an INI text: every key read with its default, and
// Environment/NifTerm's "$$$" replaced by `programDirectory`.  The tool
// markers are left for ApplyToolDefaults.
Settings ReadSettings(const IniFile& ini, std::string_view programDirectory);

// The Window section; a Left or Top beyond the screen's width or height
// becomes 0.
WindowSettings ReadWindowSettings(const IniFile& ini, int screenWidth, int screenHeight);

// Sets every key of the record and the Window section, in the order of a save.
void WriteSettings(IniFile& ini, const Settings& settings, const WindowSettings& window);

// Replaces each of the first three tool entries' name and command line that
// still holds kToolDefaultMarker by the built-in tool of that place.
void ApplyToolDefaults(Settings::ToolsSection& tools);

// The third built-in tool: xdg-open with the FAQ page in the program's data
// folder (NativeDataDirectory).
std::string FaqToolCommandLine();

// Low 8 bits of (current time - file time), both packed: the file time is -1
// when the file is not found.
std::uint8_t MeasureFileClockOffset(const std::string& nativeFileName, const Clock& clock);

// The start-up stamp written to Setting/LastOpen: short date, a blank, long
// time ("2024/05/01 9:05:03").
std::string DateTimeText(std::time_t moment);

} // namespace rabesko
