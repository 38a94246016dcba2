// External tools: the command line of a tool entry made into a program and
// its arguments, with the current file, selection and clipboard text put in
// for %1, %2 and %3.
//
// The line is split first and the placeholders are replaced afterwards,
// inside the arguments only, so an inserted text stays data: it can never
// become a second command, a redirection or further arguments, and a name
// with blanks reaches the tool whole.
//
// Splitting: blanks (space, TAB) separate words and double quotes group; the
// quotes themselves are dropped and nothing else is special.  The first word
// is the program, taken literally.  A word that comes out empty counts as an
// (empty) argument only when it was written with quotes.
//
// Replacing: in the order %1, %2, %3, the first occurrence of each in the
// arguments as they are written in the line, read from left to right; later
// occurrences stay as written.  Inserted texts are never searched for
// placeholders.  %2 and %3 are cut to 255 bytes, and after every replacement
// the line as a whole is cut to 255 bytes (blanks and quotes counted as
// written), which drops or shortens what lies beyond.  Cuts never split a
// character, and the file name is never shortened: a cut inside it keeps it
// whole and drops what follows it.
#pragma once

#include "core/settings/settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rabesko {

// A tool line is held to what one setting can hold.
inline constexpr std::size_t kToolLineLimit = kSettingBytes;

// Where the bytes of an argument come from.  The file name is a file-system
// name; the other texts are Shift_JIS.
enum class ToolText
{
    CommandLine,
    FileName,
    Selection,
    Clipboard
};

struct ToolPiece
{
    ToolText source = ToolText::CommandLine;
    std::string bytes;

    friend bool operator==(const ToolPiece&, const ToolPiece&) = default;
};

struct ToolArgument
{
    // Adjacent pieces always differ in their source.
    std::vector<ToolPiece> pieces;

    // The pieces' bytes, joined.
    std::string Bytes() const;
};

struct ToolCommand
{
    std::string program; // Shift_JIS, never empty
    std::vector<ToolArgument> arguments;
};

struct ToolValues
{
    // %1: the active document's file-system name; empty when there is none.
    std::string fileName;
    // %2: the selected text of the focused field, Shift_JIS.
    std::string selection;
    // %3: the clipboard text, Shift_JIS with CR LF line breaks.
    std::string clipboard;
};

// The program and arguments of `commandLine` (Shift_JIS), or nothing when the
// line names no program (empty, only blanks, or an empty first word).
std::optional<ToolCommand> BuildToolCommand(std::string_view commandLine, const ToolValues& values);

} // namespace rabesko
