// Message files: reading one into a document, the header scan that picks its
// template, writing it back, the backup copy, the pending-reservation test
// and the checks made before opening and before overwriting.
#pragma once

#include "core/message/message_check.h"
#include "core/message/message_document.h"
#include "core/message/open_file_registry.h"
#include "core/message/templates.h"
#include "core/settings/dos_time.h"
#include "core/settings/settings.h"
#include "core/status_sink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rabesko {

// Files of this many bytes or more are refused.
inline constexpr std::uintmax_t kMessageFileSizeLimit = 32768;

// What loading and saving ask of the window beyond status and messages.
class MessageFileUi : public StatusSink
{
public:
    // The message check in `context` (Saving, or SavingUnchecked when the
    // check is turned off); false stops the save before anything is written.
    virtual bool CheckBeforeSave(MessageDocument& doc, CheckContext context) = 0;
    // Whether to write a file larger than any message file that opens; the
    // default answer, false, writes nothing.  Caption and text are Shift_JIS.
    virtual bool AskSaveOverLimit(std::string_view caption, std::string_view text) = 0;
    // Brings NifTerm's window to the front.
    virtual void SwitchToNifTerm() = 0;
};

// What the main frame holds for every load and save.
struct MessageFileContext
{
    const Settings& settings;
    const Clock& clock;
    std::uint8_t fileClockOffset; // measured at start-up
    OpenFileRegistry& registry;
};

// --- the file format

// A file's text as the body holds it: every lone LF and lone CR becomes CR LF;
// every other byte, a NUL included, is kept.
std::string NormalizeFileText(std::string_view fileBytes);

// The template a loaded body opens as, from its first lines: a "RE:" line
// gives Forum, a "TO:" or "FROM:" line Mail, each after any number of "SUB:"
// lines; "SUB:" lines followed by anything else give WebBoard; else Plain.
TemplateKind HeaderScan(std::string_view body);

// The bytes of the message file: one line per non-empty field of the
// template, in file order, key and value with nothing between and CR LF after;
// then the body exactly as held.  Values are written whole.
std::string MessageFileBytes(const MessageDocument& doc);

// --- the pending-reservation test, in packed DOS date-time arithmetic

// 2 * (now - file - fileClockOffset), wide enough for any two dates: within
// one minute the file's age in seconds.  `filePacked` is 0xFFFFFFFF for a file
// that cannot be found (far in the future).
std::int64_t ReservationAge(std::uint32_t nowPacked, std::uint32_t filePacked,
                            std::uint8_t fileClockOffset);
std::int64_t FileReservationAge(const std::string& path, const Clock& clock,
                                std::uint8_t fileClockOffset);
// How far a file's time may lie ahead of the clock and still count as written
// just now: NifTerm's clock and this one's differ a little.
inline constexpr std::int64_t kReservationClockSlack = 10;
// Pending: written less than `reserveDelay` (signed 8-bit) seconds ago, or at
// most kReservationClockSlack seconds ahead.  Anything older, whatever its
// date, is an ordinary message.
bool IsPendingReservation(std::int8_t reserveDelay, std::int64_t age);

// --- checks

// True when the file is smaller than kMessageFileSizeLimit; otherwise shows
// the size message (also for a silent caller).  Throws PlatformError when the
// file cannot be opened or is no regular file (a FIFO or a device is never
// waited on or read).
bool FileSizeCheck(const std::string& path, StatusSink& ui);

// True, after showing its message, when the file exists and may not be
// written.
bool ReadOnlyCheck(const std::string& path, StatusSink& ui);

// Keeps the file's present contents under its backup name (BackupName).  An
// existing backup stays untouched, so it keeps the oldest version; a file that
// does not exist gets none.  Failures are ignored.
void MakeBackup(const std::string& path);

// --- loading and saving

struct LoadResult
{
    std::string caption;         // the window caption after loading
    std::int64_t reservationAge; // as the pending test saw it
};

// Loads the file at `path` into a fresh document: its file name (made
// absolute), body, pending state and template (header lines moved into the
// fields), with nothing modified; then registers the file.  Throws
// PlatformError when the file cannot be read, is no regular file or has grown
// past the size limit, leaving `doc` untouched and nothing registered.
LoadResult LoadMessageFile(MessageDocument& doc, const std::string& path,
                           MessageFileContext& context, StatusSink& ui);

enum class SaveResult
{
    Saved,       // written; no longer modified or pending
    NeedsSaveAs, // no file name, or the file may not be written: run Save As
    Stopped,     // the check before saving or the size question stopped it;
                 // nothing written
};

// Save.  A header field holding a line break stops it whatever the settings
// (the file could not hold it); bytes beyond the size limit are written only
// after the user agreed.  Throws PlatformError when the file cannot be
// written; the document then stays modified and pending, and the old file (or
// its backup) whole.  The status ends with the file name alone either way.
SaveResult SaveMessageFile(MessageDocument& doc, MessageFileContext& context, MessageFileUi& ui);

// Save As, after the dialog chose `path` (and the Save As notice was shown):
// the document takes the new name, is saved, and its registry entry follows
// it, even when the save is stopped or fails.
SaveResult SaveMessageFileAs(MessageDocument& doc, const std::string& path,
                             MessageFileContext& context, MessageFileUi& ui);

// The caption after Save As chose a new name: an untitled or Plain document
// shows the new display name; another keeps `caption`.
std::string CaptionAfterSaveAs(std::string_view caption, const MessageDocument& doc);

} // namespace rabesko
