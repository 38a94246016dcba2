// File-system path rules.  Paths are Shift_JIS bytes and are never case-mapped:
// the file system distinguishes case.  "/" is the separator.
#pragma once

#include <string>
#include <string_view>

namespace rabesko {

enum class DirectoryMode {
    // For keeping in the settings file: a trailing "/" is dropped, but the root
    // "/" stays whole.
    ForStorage,
    // For appending "/" and a file name: a trailing "/" is dropped, so the root
    // becomes "".
    ForJoining,
};

// Drops one trailing "/" from a directory path.  The last character is read as
// Shift_JIS, so the second byte of a double-byte character is never taken for
// a separator.
std::string NormalizeDirectory(std::string_view path, DirectoryMode mode);

// The directory of the running executable (from /proc/self/exe), with its
// trailing "/".  Empty when it cannot be found.
std::string ExecutableDirectory();

} // namespace rabesko
