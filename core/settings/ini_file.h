// The text of an INI file, read and changed the way the platform's
// private-profile functions did: section and key names compared without case,
// an existing key replaced in place, a new key put after the last key of its
// section, a new section at the end of the file.  Every other line (comments,
// unknown keys and sections, blank lines) is kept byte for byte, with its own
// line end; new lines end in CR LF.  Texts are Shift_JIS bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rabesko {

class IniFile
{
public:
    IniFile() = default;
    // Lines may end in CR LF or LF alone.
    explicit IniFile(std::string_view text);

    // The value of a key: blanks (spaces and tabs) around it trimmed, then one
    // pair of enclosing double quotes removed.  Nothing when the section or
    // the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Sets a key to `value`, written as it is unless reading it back would
    // change it (blanks at either end, enclosing double quotes, a CR at its
    // end): such a value is written inside a pair of double quotes.  Throws
    // std::invalid_argument when the value holds an LF or a name a CR or LF,
    // which would become lines of their own.  A value read from a file never
    // holds an LF.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    struct Line
    {
        std::string text;
        std::string end; // "\r\n", "\n", or "" for a last line without one
    };

    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(std::size_t sectionLine, std::string_view key) const;

    std::vector<Line> lines_;
};

} // namespace rabesko
