#include "core/settings/ini_file.h"

#include "core/text/sjis.h"

#include <stdexcept>

namespace rabesko {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && AnsiUpper(a) == AnsiUpper(b);
}

// The name of a section line ("[name]"), or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    return Trim(line.substr(0, close));
}

// The key of a "key=value" line, or nothing when the line holds no "=".
std::optional<std::string_view> KeyName(std::string_view line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, eq));
}

std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Only LF ends a line on reading; a CR stays part of the text unless it
// stands right before the LF.
bool HasLineBreak(std::string_view s)
{
    return s.find('\n') != std::string_view::npos;
}

} // namespace

IniFile::IniFile(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines_.push_back({std::string(text), ""});
            break;
        }
        const bool cr = lf > 0 && text[lf - 1] == '\r';
        lines_.push_back({std::string(text.substr(0, cr ? lf - 1 : lf)), cr ? "\r\n" : "\n"});
        text.remove_prefix(lf + 1);
    }
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].text);
        if (name && SameName(*name, section))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t sectionLine, std::string_view key) const
{
    for (std::size_t i = sectionLine + 1; i < lines_.size(); ++i) {
        if (SectionName(lines_[i].text))
            break;
        const auto name = KeyName(lines_[i].text);
        if (name && SameName(*name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const
{
    const auto sectionLine = FindSection(section);
    if (!sectionLine)
        return std::nullopt;
    const auto keyLine = FindKey(*sectionLine, key);
    if (!keyLine)
        return std::nullopt;
    const std::string_view line = lines_[*keyLine].text;
    return std::string(Unquote(Trim(line.substr(line.find('=') + 1))));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        section.find('\r') != std::string_view::npos || key.find('\r') != std::string_view::npos)
        throw std::invalid_argument("INI names and values are single lines");

    // A value that reading would change (blanks at either end, enclosing
    // quotes, a last CR that would join the line end) goes inside quotes.
    std::string stored;
    if (Unquote(Trim(value)) == value && (value.empty() || value.back() != '\r')) {
        stored = value;
    } else {
        stored.reserve(value.size() + 2);
        stored += '"';
        stored += value;
        stored += '"';
    }

    const auto sectionLine = FindSection(section);
    if (!sectionLine) {
        if (!lines_.empty() && lines_.back().end.empty())
            lines_.back().end = "\r\n";
        lines_.push_back({"[" + std::string(section) + "]", "\r\n"});
        lines_.push_back({std::string(key) + "=" + stored, "\r\n"});
        return;
    }
    if (const auto keyLine = FindKey(*sectionLine, key)) {
        std::string& line = lines_[*keyLine].text;
        // The key keeps its spelling in the file; only the value changes.
        line.replace(line.find('=') + 1, std::string::npos, stored);
        return;
    }
    std::size_t after = *sectionLine;
    for (std::size_t i = *sectionLine + 1; i < lines_.size(); ++i) {
        if (SectionName(lines_[i].text))
            break;
        if (KeyName(lines_[i].text))
            after = i;
    }
    if (lines_[after].end.empty())
        lines_[after].end = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                  Line{std::string(key) + "=" + stored, "\r\n"});
}

std::string IniFile::Text() const
{
    std::size_t size = 0;
    for (const Line& line : lines_)
        size += line.text.size() + line.end.size();
    std::string out;
    out.reserve(size);
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

} // namespace rabesko
