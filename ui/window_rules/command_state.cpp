#include "ui/window_rules/command_state.h"

#include "core/messages.h"
#include "core/text/codec.h"

#include <algorithm>

namespace rabesko {

namespace {

// The panels' own words in Shift_JIS, converted once.
struct PanelTexts
{
    std::string lineCount = Sjis(msg::kLineCountLabel);
    std::string modified = Sjis(msg::kModifiedMarker);
    std::string caps = Sjis(msg::kCapsLockLamp);
    std::string num = Sjis(msg::kNumLockLamp);
};

const PanelTexts& Texts()
{
    static const PanelTexts texts;
    return texts;
}

std::string Lamp(bool on, bool down, const std::string& text)
{
    // While its key is held down a lamp is dark, whatever the lock's state.
    return on && !down ? text : std::string();
}

// Line and column as the caret panel shows them, both counted from 1.
std::string Position(std::size_t line, std::size_t column)
{
    return std::to_string(line) + ":" + std::to_string(column);
}

void SetButton(CommandState& s, int n, bool enabled)
{
    s.buttons[static_cast<std::size_t>(n - 1)] = enabled;
}

void SetButtons(CommandState& s, int first, int last, bool enabled)
{
    for (int n = first; n <= last; ++n)
        SetButton(s, n, enabled);
}

void BodyFocused(const IdleSnapshot& snap, CommandState& s)
{
    const DocumentIdleState& d = snap.document;
    const bool hasLines = CountedLines(d) > 0;
    const bool rowHasText = !d.caretRowEmpty;

    s.panel5 = Position(d.caretRow + 1, d.caretColumn + 1);
    s.panel9 = d.modified ? Texts().modified : std::string();
    SetButton(s, 11, d.undo != nullptr && BodyUndoAvailable(*d.undo));
    SetButton(s, 12, d.bodySelection);
    SetButton(s, 13, d.bodySelection);
    SetButton(s, 14, snap.clipboardHasText);
    SetButton(s, 15, snap.clipboardHasText);
    SetButton(s, 16, (hasLines && snap.autoSelect) || rowHasText);
    SetButtons(s, 17, 19, d.bodySelection || rowHasText);
    SetButton(s, 20, true);
    SetButton(s, 21, hasLines);
}

// A header input, or (focus == Elsewhere) no text input at all, taken as an
// empty input with nothing selected that nothing can be pasted into.
void InputFocused(const IdleSnapshot& snap, CommandState& s)
{
    const DocumentIdleState& d = snap.document;
    const bool isInput = d.focus == IdleFocus::Header;
    const std::size_t start =
        isInput ? std::min({d.inputSelectionStart, d.inputSelectionEnd, d.inputText.size()}) : 0;
    const std::size_t end =
        isInput ? std::min(std::max(d.inputSelectionStart, d.inputSelectionEnd), d.inputText.size())
                : 0;

    // Header inputs count as line 0.
    s.panel5 = Position(0, start + 1);
    SetButton(s, 11,
              isInput && d.undo != nullptr && FieldUndoAvailable(*d.undo, d.input, d.inputText));
    SetButton(s, 12, end > start);
    SetButton(s, 13, end > start);
    SetButton(s, 14, isInput && snap.clipboardHasText);
    SetButton(s, 15, false);
    SetButton(s, 16, CountedLines(d) > 0 && snap.autoSelect);
    SetButtons(s, 17, 20, false);
    SetButton(s, 21, isInput && !d.inputText.empty());
}

} // namespace

std::size_t CountedLines(const DocumentIdleState& document)
{
    if (document.bodyRows == 0)
        return 0;
    return document.bodyRows - (document.lastRowEmpty ? 1 : 0);
}

CommandState ComputeCommandState(const IdleSnapshot& snap)
{
    CommandState s;
    s.buttons = snap.buttons;
    s.panel8 = Lamp(snap.keys.capsLockOn, snap.keys.capsLockDown, Texts().caps);
    s.panel7 = Lamp(snap.keys.numLockOn, snap.keys.numLockDown, Texts().num);

    switch (snap.child) {
    case ActiveChild::None:
        s.panel4 = s.panel5 = s.panel6 = s.panel9 = std::string();
        for (const int n : kRefreshedButtons)
            SetButton(s, n, false);
        s.menuVM = false;
        break;
    case ActiveChild::Other:
        // That window set the commands when it was activated; they stay so.
        break;
    case ActiveChild::Document:
        s.panel6 = Texts().lineCount + std::to_string(CountedLines(snap.document));
        if (snap.document.focus == IdleFocus::Body)
            BodyFocused(snap, s);
        else
            InputFocused(snap, s);
        break;
    }

    for (std::size_t i = 0; i < kMirroredItemCount; ++i)
        s.mirrored[i] = s.button(kMirroredButton[i]);
    return s;
}

} // namespace rabesko
