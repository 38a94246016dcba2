// The binding between the document window's text controls and the message's
// bytes: reading a control as Shift_JIS with its selection as byte offsets,
// writing bytes back, selecting by byte offsets.  The UTF-16 indices the
// controls count in stay in here.  One adapter for the body, one for a header
// input; the window only routes its commands to them.
#pragma once

#include "core/message/undo_state.h"
#include "core/text/offsets.h"
#include "core/tools/text_edit.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace rabesko {

class BodyEditor;
class HeaderInputEdit;

// A character that Shift_JIS cannot hold, found in a control.
struct Unholdable
{
    QWidget* control;
    Utf16Index index;
    Utf16Count length;
};

// The text of a control as bytes, with its selection as byte offsets.  The
// body's bytes are the document's own, not a copy.
struct ControlText
{
    QWidget* control = nullptr;
    bool isBody = true;
    HeaderInput input = HeaderInput::ForumTitle;
    const std::string* body = nullptr; // the document's body, when isBody
    std::string field;                 // a header input's bytes
    ByteOffset selectionStart;
    ByteOffset selectionEnd;

    std::string_view bytes() const
    {
        return body != nullptr ? std::string_view(*body) : std::string_view(field);
    }
    FocusedText Focused() const
    {
        return isBody ? FocusedText::Body(bytes(), selectionStart, selectionEnd)
                      : FocusedText::Field(input, bytes(), selectionStart, selectionEnd);
    }
};

// The body editor and the document's body bytes.  The bytes are read from the
// editor again only after the user changed its text.
class BodyBinding
{
public:
    BodyBinding(BodyEditor& editor, std::string& bytes) : editor_(editor), bytes_(bytes) {}

    // True while the binding writes into the editor: its change is no edit.
    bool Writing() const { return writing_; }
    // The user changed the editor's text.
    void Edited() { dirty_ = true; }

    // Brings the bytes up to date; a character that cannot be held leaves
    // them as they were and is reported.
    std::optional<Unholdable> Sync();
    // The bytes and the editor's selection.
    std::optional<Unholdable> Read(ControlText& target);
    // Writes the bytes into the editor, replacing only the part that differs
    // so that the view keeps its place.
    void Write(const std::string& bytes);
    // Selects [start, end) of `bytes`, the text the editor shows.
    void Select(std::string_view bytes, ByteOffset start, ByteOffset end);
    // Selects the character and gives it.
    QString SelectUnholdable(const Unholdable& bad);

private:
    BodyEditor& editor_;
    std::string& bytes_;
    bool dirty_ = false;
    bool writing_ = false;
};

// A header input, read and written whole each time (its text is short).
class InputBinding
{
public:
    InputBinding(HeaderInputEdit& edit, HeaderInput input) : edit_(edit), input_(input) {}

    // The input's bytes into `bytes`; a character that cannot be held leaves
    // `bytes` as it was and is reported.
    std::optional<Unholdable> Bytes(std::string& bytes) const;
    // The bytes and the selection (the caret when nothing is selected).
    std::optional<Unholdable> Read(ControlText& target) const;
    // The caret as a byte offset into `bytes`, the input's text.
    ByteOffset Caret(std::string_view bytes) const;
    void Write(std::string_view bytes) const;
    void Select(std::string_view bytes, ByteOffset start, ByteOffset end) const;
    QString SelectUnholdable(const Unholdable& bad) const;

private:
    HeaderInputEdit& edit_;
    HeaderInput input_;
};

} // namespace rabesko
