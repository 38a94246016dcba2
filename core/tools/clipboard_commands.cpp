/*
 * Implements the editing commands as pure functions from a FocusedText and UndoState to an
 * EditResult. Each builds its new text as a fresh string, and Caret packs that text with a
 * collapsed selection and the modified flag. Commands that change text take a body or field
 * snapshot before anything else, so the next Undo restores the text as it stood before the
 * command, even when the command then changes nothing. Copy and SelectAll leave the undo state
 * alone.
 */
#include "core/tools/clipboard_commands.h"

#include "core/text/line_range.h"
#include "core/text/sjis.h"

namespace rabesko {

namespace {

// A new text with an empty selection at `caret`; `modified` becomes markModified and the clipboard
// stays empty.
EditResult Caret(std::string text, std::size_t caret, bool modified)
{
    EditResult r;
    r.text = std::move(text);
    r.selectionStart = r.selectionEnd = ByteOffset(caret);
    r.markModified = modified;
    return r;
}

// Callers keep start <= end <= text.size(). For example, "abcdef" with 2, 4 and "X" gives "ab" +
// "X" + "ef" = "abXef".
std::string Replaced(std::string_view text, std::size_t start, std::size_t end,
                     std::string_view insert)
{
    std::string out;
    out.reserve(text.size() - (end - start) + insert.size());
    out.append(text.substr(0, start));
    out.append(insert);
    out.append(text.substr(end));
    return out;
}

// CR LF is appended even when the line has no break of its own, so the body's last line still
// copies as a whole line.
std::string CurrentLineWithBreak(std::string_view body, const LineSpan& line)
{
    std::string out(body.substr(line.start, line.end - line.start));
    out.append(kCrLf);
    return out;
}

} // namespace

EditResult Undo(const FocusedText& target, UndoState& undo)
{
    const bool available = target.isBody ? BodyUndoAvailable(undo)
                                         : FieldUndoAvailable(undo, target.input, target.text);
    if (!available)
        return EditResult::Unchanged(target);
    std::string text(target.text);
    // UndoBody and UndoField rewrite `text` in place and give back the caret; the current
    // selection start is what they are handed.
    const std::size_t caret = target.isBody
                                  ? UndoBody(undo, text, target.start().value())
                                  : UndoField(undo, target.input, text, target.start().value());
    return Caret(std::move(text), caret, true);
}

// Only the body's availability is checked; a header input's backup is restored without asking. The
// early {} carries no text and no clipboard.
EditResult UndoUnholdable(bool isBody, HeaderInput input, UndoState& undo)
{
    if (isBody && !BodyUndoAvailable(undo))
        return {};
    std::string text;
    // Starts from an empty string, which the restore call fills from the stored state.
    const std::size_t caret = isBody ? RestoreBody(undo, text) : RestoreField(undo, input, text);
    return Caret(std::move(text), caret, true);
}

EditResult Cut(const FocusedText& target, UndoState& undo)
{
    std::size_t start = target.start().value();
    std::size_t end = target.end().value();
    if (target.isBody) {
        TakeBodySnapshot(undo, target.text, start);
        if (start == end) {
            // The whole line, however long, and its break: nothing of it may
            // be lost between the body and the clipboard.
            const LineSpan line = LineAt(target.text, start);
            // line.end stops before the break, so +2 takes the CR LF too. For body "ab\r\ncd" with
            // the caret at 1: the line is 0..2 with a break, so cutEnd is 4 and the result is "cd"
            // with the caret at 0.
            const std::size_t cutEnd = line.hasBreak ? line.end + 2 : line.end;
            // An empty last line without a break has nothing to delete, but the clipboard still
            // receives a bare CR LF below.
            EditResult r =
                cutEnd == line.start
                    ? EditResult::Unchanged(target)
                    : Caret(Replaced(target.text, line.start, cutEnd, ""), line.start, true);
            r.clipboard = CurrentLineWithBreak(target.text, line);
            return r;
        }
    } else {
        TakeFieldSnapshot(undo, target.input, target.text, start);
        // With no selection the field's whole text is the range; an empty field returns unchanged,
        // after its snapshot, with no clipboard.
        if (start == end) {
            start = 0;
            end = target.text.size();
            if (start == end)
                return EditResult::Unchanged(target);
        }
    }
    // A selection in either kind of text: the caret goes to where the removed bytes began.
    EditResult r = Caret(Replaced(target.text, start, end, ""), start, true);
    // The clipboard is read from target.text, which still holds the removed bytes.
    r.clipboard = std::string(target.text.substr(start, end - start));
    return r;
}

EditResult Copy(const FocusedText& target)
{
    EditResult r = EditResult::Unchanged(target);
    const std::size_t start = target.start().value();
    const std::size_t end = target.end().value();
    if (start != end)
        r.clipboard = std::string(target.text.substr(start, end - start));
    else if (target.isBody)
        r.clipboard = CurrentLineWithBreak(target.text, LineAt(target.text, start));
    else if (!target.text.empty())
        r.clipboard = std::string(target.text);
    return r;
}

EditResult Paste(const FocusedText& target, std::string_view clipboard, UndoState& undo)
{
    const std::size_t start = target.start().value();
    if (target.isBody)
        TakeBodySnapshot(undo, target.text, start);
    else
        TakeFieldSnapshot(undo, target.input, target.text, start);
    // The snapshot above is taken even when nothing is inserted.
    if (clipboard.empty())
        return EditResult::Unchanged(target);
    std::string text = Replaced(target.text, start, target.end().value(), clipboard);
    std::size_t caret = start + clipboard.size();
    // Only a CR LF at the very end of the new field text is cut, which moves the caret to the end;
    // breaks elsewhere stay.
    if (!target.isBody)
        caret = DropFinalLineBreak(text, caret, kCrLf);
    return Caret(std::move(text), caret, true);
}

EditResult QuotedPaste(const FocusedText& body, std::string_view clipboard,
                       const Settings& settings, UndoState& undo)
{
    const std::size_t start = body.start().value();
    TakeBodySnapshot(undo, body.text, start);
    const std::string insert =
        QuotedLines(clipboard, std::string_view(settings.Environment.Quotation), kCrLf);
    // An empty clipboard gives an empty insertion, and nothing changes.
    if (insert.empty())
        return EditResult::Unchanged(body);
    return Caret(Replaced(body.text, start, body.end().value(), insert), start + insert.size(),
                 true);
}

// The text stays empty, so the control keeps its own text and markModified stays false.
EditResult SelectAll(const FocusedText& target)
{
    EditResult r;
    r.selectionStart = ByteOffset(0);
    r.selectionEnd = ByteOffset(target.text.size());
    return r;
}

} // namespace rabesko
