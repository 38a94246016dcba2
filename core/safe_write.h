// Replacing a file so that a crash or a full disk never leaves it truncated:
// the new contents go to a temporary file in the same folder, are flushed to
// disk and renamed over the target, which keeps its permissions (a symbolic
// link is followed, so the link stays a link).  Where the folder allows no new
// file but the file itself is writable, the file is written in place instead.
// A file without any write permission counts as read-only, also for root.
#pragma once

#include <string>
#include <string_view>

namespace rabesko {

// Writes `contents` as the whole of the file `path` (a file-system name, see
// paths.h).  Throws PlatformError with CannotWriteMessage(shownPath) when the
// file cannot be written; the old file is then left as it was.  `shownPath`
// defaults to `path`.
void SafeWriteFile(const std::string& path, std::string_view contents);
void SafeWriteFile(const std::string& path, std::string_view contents, std::string_view shownPath);

// "%s に書き込めません" in Shift_JIS with `path` in place of %s.
std::string CannotWriteMessage(std::string_view path);

} // namespace rabesko
