// Path rules of message files.  Paths are file-system names, bytes as the file
// system gives them (paths.h); "/" is the only separator and no case is ever
// changed.
#pragma once

#include <string>
#include <string_view>

namespace rabesko {

// The Shift_JIS text of a file-system name, for captions and messages.  A
// name that is not UTF-8, or that Shift_JIS cannot hold, is shown by its
// bytes.
std::string PathText(std::string_view path);

// The part after the last "/".
std::string_view FileNamePart(std::string_view path);

// The path made absolute against the current directory, otherwise exactly as
// given (no case change, symlinks and ".." kept).
std::string AbsolutePath(std::string_view path);

// The path with symlinks, "." and ".." resolved, so that one file has one
// name.  A path that does not exist (yet) keeps its name part under its
// resolved directory; failing that it is only made absolute.
std::string CanonicalPath(std::string_view path);

// The backup name of a message file: the extension (from the last "." of the
// name part, the dot included) replaced by "bak" with no dot before it; a name
// without one gets "bak" appended.  99123101.stx gives 99123101bak.
std::string BackupName(std::string_view path);

} // namespace rabesko
