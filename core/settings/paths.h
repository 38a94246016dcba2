// File-system path rules.
//
// A file-system name is bytes as the file system gives them (UTF-8 on this
// desktop); file operations take it as it is.  The settings record and the
// texts the program composes hold paths in Shift_JIS, like every other text:
// NativePath() gives the file-system name of such a path, PathFromNative() the
// Shift_JIS path of a name.  Paths are never case-mapped: the file system
// distinguishes case.  "/" is the separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

enum class DirectoryMode
{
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

// The file-system name of a Shift_JIS path (a stray byte, which decodes to a
// private-use character, gets that character's UTF-8 form).
std::string NativePath(std::string_view path);

// The Shift_JIS path of a file-system name; nothing when the name is not UTF-8
// or Shift_JIS cannot hold it.
std::optional<std::string> PathFromNative(std::string_view native);

// The file-system name of the directory of the running executable (from
// /proc/self/exe), with its trailing "/"; empty when it cannot be read.
std::string NativeExecutableDirectory();

// The program's own data folder, share/rabesko/ beside the executable's
// folder (/usr/share/rabesko/ for /usr/bin/rabesko), whatever the prefix it
// is installed under; the build puts a copy at the same place relative to
// the built program.  Empty when the executable's folder cannot be read.
std::string NativeDataDirectory();

// --- the user's folders (file-system names, each with its trailing "/"; empty
// when the home folder is unknown)

// $HOME, else the home folder of the password database.
std::string NativeHomeDirectory();

// Where an installed program keeps its settings: $XDG_CONFIG_HOME/rabesko/
// (an absolute $XDG_CONFIG_HOME only, as the base-directory rules say), else
// ~/.config/rabesko/.
std::string NativeUserConfigDirectory();

// Where the program keeps state that is not settings (recovery copies):
// $XDG_STATE_HOME/rabesko/ (absolute only, as above), else
// ~/.local/state/rabesko/.
std::string NativeUserStateDirectory();

// NifTerm's log folder until one is set: ~/nifterm/.  The NifTerm stand-in
// uses the same folder, so the two work together on a fresh account.  Nothing
// creates it before it is used.
std::string NativeDefaultLogDirectory();

// Creates the folder and its missing parents (each new one private to the
// user, 0700); true when it exists as a folder afterwards.
bool MakeDirectories(const std::string& nativePath);

// The nearest folder that exists, walking up from the file-system name
// `nativePath`; "/" when none does.
std::string NearestExistingDirectory(std::string_view nativePath);

// --- message files and the registry of open files (file-system names)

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
