#include "ui/edit/control_binding.h"

#include "core/codec.h"
#include "ui/common/qt_text.h"
#include "ui/edit/document_editors.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace rabesko {

namespace {

Unholdable BadOf(QWidget* control, const EncodeResult& r)
{
    return {control, static_cast<qsizetype>(*r.badIndex), static_cast<qsizetype>(r.badLength)};
}

} // namespace

// --- the body

std::optional<Unholdable> BodyBinding::Sync()
{
    if (!dirty_)
        return std::nullopt;
    EncodeResult r = BodyToSjis(editor_.Text());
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
    target.selectionStart =
        BodyByteOffsetFromUtf16Index(bytes_, static_cast<std::size_t>(cursor.selectionStart()));
    target.selectionEnd =
        BodyByteOffsetFromUtf16Index(bytes_, static_cast<std::size_t>(cursor.selectionEnd()));
    return std::nullopt;
}

void BodyBinding::Write(const std::string& bytes)
{
    const QString next = BodyFromSjis(bytes);
    const QString current = editor_.Text();
    if (next != current) {
        const qsizetype shorter = std::min(current.size(), next.size());
        qsizetype prefix = 0;
        while (prefix < shorter && current.at(prefix) == next.at(prefix))
            ++prefix;
        if (prefix > 0 && current.at(prefix - 1).isHighSurrogate())
            --prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               current.at(current.size() - 1 - suffix) == next.at(next.size() - 1 - suffix))
            ++suffix;
        if (suffix > 0 && current.at(current.size() - suffix).isLowSurrogate())
            --suffix;
        const bool wasWriting = std::exchange(writing_, true);
        QTextCursor cursor(editor_.document());
        cursor.beginEditBlock();
        cursor.setPosition(static_cast<int>(prefix));
        cursor.setPosition(static_cast<int>(current.size() - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(next.mid(prefix, next.size() - suffix - prefix));
        cursor.endEditBlock();
        writing_ = wasWriting;
    }
    if (&bytes != &bytes_)
        bytes_ = bytes;
    dirty_ = false;
}

void BodyBinding::Select(std::string_view bytes, std::size_t start, std::size_t end)
{
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(static_cast<int>(BodyUtf16IndexFromByteOffset(bytes, start)));
    cursor.setPosition(static_cast<int>(BodyUtf16IndexFromByteOffset(bytes, end)),
                       QTextCursor::KeepAnchor);
    editor_.setTextCursor(cursor);
}

QString BodyBinding::SelectUnholdable(const Unholdable& bad)
{
    const QString character = editor_.Text().mid(bad.index, bad.length);
    editor_.setFocus();
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(static_cast<int>(bad.index));
    cursor.setPosition(static_cast<int>(bad.index + bad.length), QTextCursor::KeepAnchor);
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
    if (std::optional<Unholdable> bad = Bytes(target.field))
        return bad;
    target.control = &edit_;
    target.isBody = false;
    target.input = input_;
    target.body = nullptr;
    const int start = edit_.hasSelectedText() ? edit_.selectionStart() : edit_.cursorPosition();
    const int end = edit_.hasSelectedText() ? edit_.selectionEnd() : start;
    target.selectionStart = ByteOffsetFromUtf16Index(target.field, static_cast<std::size_t>(start));
    target.selectionEnd = ByteOffsetFromUtf16Index(target.field, static_cast<std::size_t>(end));
    return std::nullopt;
}

std::size_t InputBinding::Caret(std::string_view bytes) const
{
    return ByteOffsetFromUtf16Index(bytes, static_cast<std::size_t>(edit_.cursorPosition()));
}

void InputBinding::Write(std::string_view bytes) const
{
    const QString text = FromSjis(bytes);
    if (edit_.text() != text)
        edit_.setText(text);
}

void InputBinding::Select(std::string_view bytes, std::size_t start, std::size_t end) const
{
    const auto from = static_cast<int>(Utf16IndexFromByteOffset(bytes, start));
    const auto to = static_cast<int>(Utf16IndexFromByteOffset(bytes, end));
    if (from == to)
        edit_.setCursorPosition(from);
    else
        edit_.setSelection(from, to - from);
}

QString InputBinding::SelectUnholdable(const Unholdable& bad) const
{
    const QString character = edit_.text().mid(bad.index, bad.length);
    edit_.setFocus();
    edit_.setSelection(static_cast<int>(bad.index), static_cast<int>(bad.length));
    return character;
}

} // namespace rabesko
