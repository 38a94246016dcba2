// NifTerm's reservation list, todolst2.dat in its log directory: the program
// only reads it, to reopen the messages queued for the next or for every
// sending.  Nothing of its layout is assumed beyond the entries found in it.
#pragma once

#include "core/message/open_file_registry.h"
#include "core/settings/settings.h"
#include "core/status_sink.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rabesko {

enum class ReservationScope
{
    Next,
    All
};

// The paths of the entries `scope` takes, in the order they stand in `list`
// (Shift_JIS, as NifTerm wrote them).
// An entry is a path (a run of bytes of 0x20 and above, from its first "/")
// ending in ".stx" or ".txt" in any case, followed by a status byte: 0 for the
// next sending, 1 to 9 for a later one; any other byte makes it no entry.
std::vector<std::string> ScanReservationList(std::string_view list, ReservationScope scope);

// The full path of todolst2.dat for the NifTerm log directory of `settings`,
// as Shift_JIS text like the setting itself.
std::string ReservationListPath(const Settings& settings);

// Opens the reserved message files of `scope` in list order.  A file listed
// twice in a row is looked at once; missing and already open files are
// skipped silently; a file too large is refused with its message, one that
// cannot be read (no regular file among them) with its read error in the
// application's error box, and the rest still open.  `openFile` creates a window and loads the file
// into it.  A list that cannot be opened or read (an empty one included) gives its message and
// opens nothing.  `openFile` gets the file-system name of each file.
void OpenReservations(ReservationScope scope, const Settings& settings,
                      const OpenFileRegistry& registry, StatusSink& ui,
                      const std::function<void(const std::string& path)>& openFile);

} // namespace rabesko
