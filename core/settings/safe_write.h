// Replacing a file so that a crash or a full disk never leaves it truncated:
// the new contents go to a temporary file in the same folder, are flushed to
// disk and renamed over the target, which keeps its permissions (a symbolic
// link is followed, so the link stays a link).  Only where the folder refuses
// new files but the file itself is writable is the file written in place, and
// then only after its full size is allocated, and never when it has a second
// name (a hard-linked backup).  A file without any write permission counts as
// read-only, also for root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

// Writes `contents` as the whole of the file `path` (a file-system name, see
// paths.h).  Throws PlatformError with CannotWriteMessage(shownPath) when the
// file cannot be written; the old file is then left as it was.  `shownPath`
// defaults to `path`.
// The temporary file is "." + `tempStem` + "." + six random characters, short
// whatever the target's name.  With `fileMode` the file gets exactly those
// permission bits, new or replaced, whatever the umask (a private file in a
// folder others may read); without it a new file gets the umask's and a
// replaced one keeps its own.
inline constexpr std::string_view kDefaultTempStem = "rabesko";
void SafeWriteFile(const std::string& path, std::string_view contents);
void SafeWriteFile(const std::string& path, std::string_view contents, std::string_view shownPath,
                   std::string_view tempStem = kDefaultTempStem,
                   std::optional<unsigned> fileMode = std::nullopt);

// Removes the temporary files of `tempStem` in the folder of `path` that a
// killed writer left behind.  Only for a stem that no other writer can be
// using at the time (one whose writers hold a lock).
void RemoveStaleTempFiles(const std::string& path, std::string_view tempStem);

// "%s に書き込めません" in Shift_JIS with `path` in place of %s.
std::string CannotWriteMessage(std::string_view path);

} // namespace rabesko
