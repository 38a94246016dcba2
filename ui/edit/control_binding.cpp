/*
 * Converts the body editor's and the header inputs' text to Shift_JIS bytes and back, and maps
 * selections between the controls' UTF-16 positions and byte offsets into those bytes. The body
 * keeps a dirty flag: Edited sets it, Sync encodes the whole body only then, and Read and Write
 * keep bytes_ equal to what the editor shows. A header input is encoded whole on every Read. A
 * character the encoder refuses comes back as an Unholdable, which SelectUnholdable later selects
 * in its control and returns.
 */
#include "ui/edit/control_binding.h"

#include "core/text/codec.h"
#include "ui/common/qt_text.h"
#include "ui/edit/document_editors.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace rabesko {

namespace {

// Reads badIndex through *, so it is called only after !r.ok(), as both callers do.
Unholdable BadOf(QWidget* control, const EncodeResult& r)
{
    return {control, Utf16Index(*r.badIndex), Utf16Count(r.badLength)};
}

// Qt counts places in a control's text as int, the one place a number turns
// into a UTF-16 index and back.
Utf16Index IndexAt(int position)
{
    return Utf16Index(static_cast<std::size_t>(position));
}

int PositionOf(Utf16Index index)
{
    return static_cast<int>(index.value());
}

// The characters [index, index + length) of a control's text.
QString Characters(const QString& text, const Unholdable& bad)
{
    // Both ends are converted to int and the length is their difference; an index of 5 with a
    // length of 2 gives mid(5, 2), for example a surrogate pair.
    return text.mid(PositionOf(bad.index),
                    PositionOf(bad.index + bad.length) - PositionOf(bad.index));
}

} // namespace

// --- the body

std::optional<Unholdable> BodyBinding::Sync()
{
    // No edit since the last successful encoding, so bytes_ already match the editor and the body
    // is not encoded again.
    if (!dirty_)
        return std::nullopt;
    EncodeResult r = BodyToSjis(editor_.Text());
    // dirty_ stays set and bytes_ keep their old value, so the next Sync tries again.
    if (!r.ok())
        return BadOf(&editor_, r);
    bytes_ = std::move(r.bytes);
    dirty_ = false;
    return std::nullopt;
}

std::optional<Unholdable> BodyBinding::Read(ControlText& target)
{
    if (std::optional<Unholdable> bad = Sync())
        return bad;
    target.control = &editor_;
    target.isBody = true;
    target.body = &bytes_;
    const QTextCursor cursor = editor_.textCursor();
    // The offsets are mapped through bytes_ just synced, so they match the editor's text at this
    // moment.
    target.selectionStart = BodyByteOffsetFromUtf16Index(bytes_, IndexAt(cursor.selectionStart()));
    target.selectionEnd = BodyByteOffsetFromUtf16Index(bytes_, IndexAt(cursor.selectionEnd()));
    return std::nullopt;
}

void BodyBinding::Write(const std::string& bytes)
{
    const QString next = BodyFromSjis(bytes);
    const QString current = editor_.Text();
    // Only the differing middle is replaced. For current "abcXdef" and next "abcYZdef", the prefix
    // is 3 and the suffix is 3, so [3, 4) becomes "YZ".
    if (next != current) {
        const qsizetype shorter = std::min(current.size(), next.size());
        qsizetype prefix = 0;
        while (prefix < shorter && current.at(prefix) == next.at(prefix))
            ++prefix;
        // Steps back one place so the replaced range never starts inside a surrogate pair.
        if (prefix > 0 && current.at(prefix - 1).isHighSurrogate())
            --prefix;
        qsizetype suffix = 0;
        // The bound shorter - prefix keeps the suffix from overlapping the prefix in either
        // string.
        while (suffix < shorter - prefix &&
               current.at(current.size() - 1 - suffix) == next.at(next.size() - 1 - suffix))
            ++suffix;
        if (suffix > 0 && current.at(current.size() - suffix).isLowSurrogate())
            --suffix;
        // While writing_ is set, the editor's change signal is not taken as the user's edit;
        // std::exchange restores the earlier value, so a nested write keeps it set.
        const bool wasWriting = std::exchange(writing_, true);
        QTextCursor cursor(editor_.document());
        // One edit block makes the replacement a single document change.
        cursor.beginEditBlock();
        cursor.setPosition(static_cast<int>(prefix));
        cursor.setPosition(static_cast<int>(current.size() - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(next.mid(prefix, next.size() - suffix - prefix));
        cursor.endEditBlock();
        writing_ = wasWriting;
    }
    // Skipped when the caller passed bytes_ itself.
    if (&bytes != &bytes_)
        bytes_ = bytes;
    // Cleared after the insert, so bytes_ count as current even if a change signal arrived during
    // it.
    dirty_ = false;
}

void BodyBinding::Select(std::string_view bytes, ByteOffset start, ByteOffset end)
{
    QTextCursor cursor = editor_.textCursor();
    // `bytes` must be the text the editor shows, or the mapped positions land elsewhere.
    cursor.setPosition(PositionOf(BodyUtf16IndexFromByteOffset(bytes, start)));
    cursor.setPosition(PositionOf(BodyUtf16IndexFromByteOffset(bytes, end)),
                       QTextCursor::KeepAnchor);
    editor_.setTextCursor(cursor);
}

QString BodyBinding::SelectUnholdable(const Unholdable& bad)
{
    const QString character = Characters(editor_.Text(), bad);
    editor_.setFocus();
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(PositionOf(bad.index));
    cursor.setPosition(PositionOf(bad.index + bad.length), QTextCursor::KeepAnchor);
    editor_.setTextCursor(cursor);
    return character;
}

// --- a header input

std::optional<Unholdable> InputBinding::Bytes(std::string& bytes) const
{
    EncodeResult r = ToSjis(edit_.text());
    if (!r.ok())
        return BadOf(&edit_, r);
    bytes = std::move(r.bytes);
    return std::nullopt;
}

std::optional<Unholdable> InputBinding::Read(ControlText& target) const
{
    // On failure, Bytes leaves target.field as it was and nothing else in target is set.
    if (std::optional<Unholdable> bad = Bytes(target.field))
        return bad;
    target.control = &edit_;
    target.isBody = false;
    target.input = input_;
    target.body = nullptr;
    // With no selection the caret is used for both ends, giving an empty range.
    const int start = edit_.hasSelectedText() ? edit_.selectionStart() : edit_.cursorPosition();
    const int end = edit_.hasSelectedText() ? edit_.selectionEnd() : start;
    target.selectionStart = ByteOffsetFromUtf16Index(target.field, IndexAt(start));
    target.selectionEnd = ByteOffsetFromUtf16Index(target.field, IndexAt(end));
    return std::nullopt;
}

ByteOffset InputBinding::Caret(std::string_view bytes) const
{
    return ByteOffsetFromUtf16Index(bytes, IndexAt(edit_.cursorPosition()));
}

void InputBinding::Write(std::string_view bytes) const
{
    const QString text = FromSjis(bytes);
    // setText runs only on a real difference, so an unchanged input keeps its caret and selection.
    if (edit_.text() != text)
        edit_.setText(text);
}

void InputBinding::Select(std::string_view bytes, ByteOffset start, ByteOffset end) const
{
    const int from = PositionOf(Utf16IndexFromByteOffset(bytes, start));
    const int to = PositionOf(Utf16IndexFromByteOffset(bytes, end));
    // Equal offsets only place the caret; setSelection takes a start and a length.
    if (from == to)
        edit_.setCursorPosition(from);
    else
        edit_.setSelection(from, to - from);
}

QString InputBinding::SelectUnholdable(const Unholdable& bad) const
{
    const QString character = Characters(edit_.text(), bad);
    edit_.setFocus();
    edit_.setSelection(PositionOf(bad.index),
                       PositionOf(bad.index + bad.length) - PositionOf(bad.index));
    return character;
}

} // namespace rabesko
