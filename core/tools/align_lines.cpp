/*
 * Aligns the lines a selection touches: each is trimmed of blanks, then left-aligned, centred,
 * right-aligned or given a fixed indent, with widths in bytes. AlignLines takes an undo snapshot
 * and, under a busy cursor with progress status, rebuilds the body: the text before the first
 * selected line, each selected line through AlignLine, then the rest. The caret collapses at the
 * old selection start.
 */
#include "core/tools/align_lines.h"

#include "core/message_text.h"
#include "core/messages.h"
#include "core/text/codec.h"
#include "core/text/line_range.h"
#include "core/text/sjis.h"

#include <algorithm>
#include <string>

namespace rabesko {

namespace {

bool IsHalfWidthSpace(std::string_view line, std::size_t pos, std::size_t len)
{
    return len == 1 && line[pos] == ' ';
}

// Only a whole character is a full-width space: 0x81 0x40 straddling two
// characters is not one.
bool IsFullWidthSpace(std::string_view line, std::size_t pos, std::size_t len)
{
    return len == 2 && line.substr(pos, 2) == kFullWidthSpace;
}

// In Indent mode only half-width spaces are stripped, so leading full-width spaces stay in the
// text.
bool IsLeadingBlank(std::string_view line, std::size_t pos, std::size_t len, AlignMode mode)
{
    return IsHalfWidthSpace(line, pos, len) ||
           (mode != AlignMode::Indent && IsFullWidthSpace(line, pos, len));
}

// A CR or LF byte counts only as a character of its own; after a lead byte it belongs to that
// pair.
bool IsTrailingBlank(std::string_view line, std::size_t pos, std::size_t len)
{
    return IsHalfWidthSpace(line, pos, len) || IsFullWidthSpace(line, pos, len) ||
           (len == 1 && (line[pos] == '\r' || line[pos] == '\n'));
}

} // namespace

std::optional<std::string> AlignLine(std::string_view line, AlignMode mode, std::uint8_t width,
                                     std::uint8_t indent)
{
    // One walk from the start decides both ends, so that every character is
    // read from its own first byte.
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t len = CharLength(line, ByteOffset(pos)).value();
        if (!IsLeadingBlank(line, pos, len, mode))
            break;
        pos += len;
    }
    const std::size_t begin = pos;
    std::size_t end = begin;
    // This continues from `begin` and records where the last non-blank character ends, so blanks
    // between words stay.
    while (pos < line.size()) {
        const std::size_t len = CharLength(line, ByteOffset(pos)).value();
        pos += len;
        if (!IsTrailingBlank(line, pos - len, len))
            end = pos;
    }
    const std::string_view trimmed = line.substr(begin, end - begin);
    // A blank line is left unchanged, except in Indent mode, where it becomes the indent spaces
    // alone.
    if (trimmed.empty() && mode != AlignMode::Indent)
        return std::nullopt;

    const std::size_t n = trimmed.size();
    std::size_t spaces = 0;
    switch (mode) {
    case AlignMode::Left:
        break;
    case AlignMode::Centre:
        // A two-byte character counts 2. With width 10 and a 5-byte line, centring adds 2 spaces
        // (rounded down) and right alignment adds 5; a line at least width long gets none.
        spaces = n < width ? (width - n) / 2 : 0;
        break;
    case AlignMode::Right:
        spaces = n < width ? width - n : 0;
        break;
    case AlignMode::Indent:
        spaces = indent;
        break;
    }
    std::string out;
    out.reserve(spaces + n);
    out.append(spaces, ' ');
    out.append(trimmed);
    return out;
}

EditResult AlignLines(const FocusedText& body, AlignMode mode, const Settings& settings,
                      UndoState& undo, StatusSink& sink, std::string_view fileName)
{
    BusyCursor busy(sink);
    sink.ShowStatus(Sjis(msg::kEditingStatus), fileName);

    const std::string_view text = body.text;
    const std::size_t start = body.start().value();
    TakeBodySnapshot(undo, text, start);
    const LineIndexRange range = SelectedLines(text, body.start(), body.end());
    const std::size_t count = (range.last - range.first).value() + 1;

    std::string out;
    // Each line gains at most max(Width, Indent) spaces and a CR LF, and the tail may gain one
    // more CR LF.
    out.reserve(text.size() + 2 + count * 2 +
                std::size_t{std::max(settings.Environment.Width, settings.Environment.Indent)} *
                    count);
    // Found the same way SelectedLines counts the first line, so both agree when the start lies
    // between CR and LF.
    const std::size_t firstStart = LineAt(text, start).start;
    out.append(text.substr(0, firstStart));

    std::size_t pos = firstStart;
    for (LineNumber i = range.first; i <= range.last; i += LineCount(1)) {
        sink.ShowStatus(
            ComposeMessage(msg::kEditingProgressStatus,
                           {std::to_string((i - range.first).value() + 1), std::to_string(count)}),
            fileName);
        const std::size_t brk = FindCrLf(text, pos);
        const bool last = brk == std::string_view::npos;
        const std::string_view line = text.substr(pos, (last ? text.size() : brk) - pos);
        const std::optional<std::string> aligned =
            AlignLine(line, mode, settings.Environment.Width, settings.Environment.Indent);
        const std::string_view result = aligned ? std::string_view(*aligned) : line;
        // An empty last line is where the body ends, not a line to write.
        if (!(last && result.empty())) {
            out.append(result);
            // A last line without a break gains a CR LF here.
            out.append(kCrLf);
        }
        pos = last ? text.size() : brk + 2;
    }
    const std::string_view rest = text.substr(pos);
    out.append(rest);
    if (!rest.empty() && !rest.ends_with(kCrLf))
        out.append(kCrLf);

    sink.ShowStatus("", fileName);
    EditResult r;
    // Clamped, because trimming can leave the text shorter than the old start.
    r.selectionStart = r.selectionEnd = ByteOffset(std::min(start, out.size()));
    r.text = std::move(out);
    r.markModified = true;
    return r;
}

void FormatCommand(StatusSink& sink)
{
    sink.ShowMessage(Sjis(msg::kAppCaption), Sjis(msg::kFormatNotice), MessageIcon::None,
                     MessageButtons::Ok);
}

} // namespace rabesko
