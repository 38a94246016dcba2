// Replacing a file so that a crash or a full disk never leaves it truncated:
// the new contents go to a temporary file in the same folder, are flushed to
// disk and renamed over the target, which keeps its permissions.  Where the
// folder allows no new file but the file itself is writable, the file is
// written in place instead.
#pragma once

#include <string>
#include <string_view>

namespace rabesko {

// Writes `contents` as the whole of the file at `path` (Shift_JIS bytes).
// Throws PlatformError with the text "%s に書き込めません" (path as given) when
// the file cannot be written.
void SafeWriteFile(const std::string& path, std::string_view contents);

} // namespace rabesko
