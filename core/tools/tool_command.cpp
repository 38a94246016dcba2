#include "core/tools/tool_command.h"

#include "core/settings/paths.h"
#include "core/text/sjis.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rabesko {

namespace {

constexpr int kBetweenWords = -1;

// A run of the line: blanks between words, a quote, or text of one word.
// Blanks and quotes take room in the line but are no part of an argument.
struct Segment
{
    int word = kBetweenWords; // 0 is the program
    bool syntax = false;
    ToolText source = ToolText::CommandLine;
    std::string bytes;
    std::size_t room = 0; // bytes it takes in the line
};

std::vector<Segment> SplitLine(std::string_view line)
{
    std::vector<Segment> segments;
    int word = kBetweenWords;
    bool inWord = false;
    bool inQuotes = false;
    auto append = [&segments](int w, bool syntax, std::string_view bytes) {
        const bool joins = !segments.empty() && segments.back().word == w &&
                           segments.back().syntax == syntax && (w == kBetweenWords || !syntax);
        if (!joins)
            segments.push_back({w, syntax, ToolText::CommandLine, {}, 0});
        segments.back().bytes += bytes;
        segments.back().room += bytes.size();
    };
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = CharLength(line, ByteOffset(pos)).value();
        const std::string_view ch = line.substr(pos, length);
        pos += length;
        if (!inQuotes && (ch == " " || ch == "\t")) {
            inWord = false;
            append(kBetweenWords, true, ch);
            continue;
        }
        if (!inWord) {
            inWord = true;
            ++word;
        }
        if (ch == "\"") {
            inQuotes = !inQuotes;
            append(word, true, ch);
        } else {
            append(word, false, ch);
        }
    }
    return segments;
}

// Cuts the line to kToolLineLimit bytes.
void CutLine(std::vector<Segment>& segments)
{
    std::size_t used = 0;
    std::size_t keep = 0;
    for (; keep < segments.size() && used < kToolLineLimit; ++keep) {
        Segment& s = segments[keep];
        const std::size_t room = kToolLineLimit - used;
        if (s.room <= room || s.source == ToolText::FileName) {
            used += s.room;
            continue;
        }
        // Only blanks and text are longer than one byte; text keeps whole
        // characters.
        const std::size_t cut =
            s.syntax ? room : CharStartAtOrBefore(s.bytes, ByteOffset(room)).value();
        s.bytes.resize(cut);
        s.room = cut;
        if (cut > 0)
            ++keep;
        break;
    }
    segments.resize(keep);
}

// The room a file name takes: its length as Shift_JIS text, which is what the
// line holds; a name Shift_JIS cannot hold counts by its own bytes.
std::size_t FileNameRoom(const std::string& fileName)
{
    const std::optional<std::string> sjis = PathFromNative(fileName);
    return sjis ? sjis->size() : fileName.size();
}

// Replaces the first `placeholder` written in an argument by `value`.
void Replace(std::vector<Segment>& segments, std::string_view placeholder, ToolText source,
             const std::string& value, std::size_t valueRoom)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (s.word < 1 || s.syntax || s.source != ToolText::CommandLine)
            continue;
        const std::optional<ByteOffset> found = FindOnBoundary(s.bytes, placeholder);
        if (!found)
            continue;
        const std::size_t at = found->value();
        std::string before = s.bytes.substr(0, at);
        std::string after = s.bytes.substr(at + placeholder.size());
        const int word = s.word;
        std::vector<Segment> parts;
        if (!before.empty())
            parts.push_back({word, false, ToolText::CommandLine, before, before.size()});
        if (!value.empty())
            parts.push_back({word, false, source, value, valueRoom});
        if (!after.empty())
            parts.push_back({word, false, ToolText::CommandLine, after, after.size()});
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
        segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i), parts.begin(),
                        parts.end());
        return;
    }
}

} // namespace

std::string ToolArgument::Bytes() const
{
    std::string out;
    for (const ToolPiece& piece : pieces)
        out += piece.bytes;
    return out;
}

std::optional<ToolCommand> BuildToolCommand(std::string_view commandLine, const ToolValues& values)
{
    std::vector<Segment> segments = SplitLine(commandLine);
    CutLine(segments);

    const std::string selection = std::string(CutToSettingBytes(values.selection));
    const std::string clipboard = std::string(CutToSettingBytes(values.clipboard));
    Replace(segments, "%1", ToolText::FileName, values.fileName, FileNameRoom(values.fileName));
    CutLine(segments);
    Replace(segments, "%2", ToolText::Selection, selection, selection.size());
    CutLine(segments);
    Replace(segments, "%3", ToolText::Clipboard, clipboard, clipboard.size());
    CutLine(segments);

    // Gather the words: the text pieces of each, and whether it had quotes.
    struct Word
    {
        ToolArgument argument;
        bool quoted = false;
    };
    std::vector<Word> words;
    for (Segment& s : segments) {
        if (s.word == kBetweenWords)
            continue;
        const auto index = static_cast<std::size_t>(s.word);
        if (words.size() <= index)
            words.resize(index + 1);
        Word& w = words[index];
        if (s.syntax) {
            w.quoted = true;
            continue;
        }
        std::vector<ToolPiece>& pieces = w.argument.pieces;
        if (!pieces.empty() && pieces.back().source == s.source)
            pieces.back().bytes += s.bytes;
        else
            pieces.push_back({s.source, std::move(s.bytes)});
    }

    if (words.empty() || words.front().argument.pieces.empty())
        return std::nullopt;
    ToolCommand command;
    command.program = words.front().argument.Bytes();
    for (std::size_t i = 1; i < words.size(); ++i) {
        Word& w = words[i];
        // Like an unquoted shell word, one that came out empty is no
        // argument; "" stays one.
        if (w.argument.pieces.empty() && !w.quoted)
            continue;
        command.arguments.push_back(std::move(w.argument));
    }
    return command;
}

} // namespace rabesko
