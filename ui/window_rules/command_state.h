// The status panels and the enabled state of the document commands, computed
// afresh from what the frame and its active child window show.  The frame
// gathers an IdleSnapshot each time its event queue has run dry and applies
// the CommandState it gives; no command has to announce a change.
#pragma once

#include "core/message/undo_state.h"
#include "ui/window_rules/toolbar_layout.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace rabesko {

// Caps Lock and Num Lock as the keyboard has them.  A lamp is lit only while
// its lock is on and its key is up.
struct LockKeys
{
    bool capsLockOn = false;
    bool capsLockDown = false;
    bool numLockOn = false;
    bool numLockDown = false;
};

// Where the input focus lies within a document window.
enum class IdleFocus
{
    Body,
    Header,    // one of the five header inputs
    Elsewhere, // none of the six text inputs
};

// What a document window tells the refresh about itself.  Offsets and lengths
// are Shift_JIS byte counts; rows are the rows the body editor displays, each
// piece of a wrapped line a row of its own.
struct DocumentIdleState
{
    IdleFocus focus = IdleFocus::Elsewhere;
    // Any of the six inputs (body and five header inputs) modified.
    bool modified = false;
    // The document's undo state; undo is offered by its rules.  Null: never.
    const UndoState* undo = nullptr;

    // The body, whatever has the focus: every displayed row, the last one
    // included (an empty body displays one empty row).
    std::size_t bodyRows = 1;
    bool lastRowEmpty = true;

    // With the focus on the body: the row that holds the selection start
    // (0-based), the bytes from that row's start to the selection start,
    // whether that row holds no text, and whether anything is selected.
    std::size_t caretRow = 0;
    std::size_t caretColumn = 0;
    bool caretRowEmpty = true;
    bool bodySelection = false;

    // With the focus on a header input: which, its text and its selection
    // (in either order).
    HeaderInput input = HeaderInput::ForumTitle;
    std::string inputText;
    std::size_t inputSelectionStart = 0;
    std::size_t inputSelectionEnd = 0;
};

enum class ActiveChild
{
    None,     // no child window, or none of them active
    Document, // a document window
    Other,    // the child-window standard window, which sets the commands itself
};

// Index n - 1 holds the state of SpeedButtonN.
using ToolButtonStates = std::array<bool, kToolButtonCount>;

// The buttons whose state the refresh keeps; the others stay enabled.
inline constexpr std::array<int, 17> kRefreshedButtons = {4,  5,  6,  7,  8,  9,  11, 12, 13,
                                                          14, 15, 16, 17, 18, 19, 20, 21};

// The menu items that take their button's state at the end of every refresh.
enum class MirroredItem
{
    menuFS,
    menuEU,
    menuET,
    menuEC,
    menuEP,
    menuEQ,
    menuEF,
    menuEI,
    menuEA,
};
inline constexpr std::size_t kMirroredItemCount = 9;
// The button each item follows, in MirroredItem order.
inline constexpr std::array<int, kMirroredItemCount> kMirroredButton = {4,  11, 12, 13, 14,
                                                                        15, 16, 20, 21};

struct IdleSnapshot
{
    LockKeys keys;
    ActiveChild child = ActiveChild::None;
    DocumentIdleState document; // when child is Document
    bool clipboardHasText = false;
    bool autoSelect = false; // Environment/AutoSelect
    // The buttons as they stand before the refresh.
    ToolButtonStates buttons{};
};

struct CommandState
{
    // Shift_JIS texts.  Nothing: the panel keeps its text.
    std::string panel7; // Num Lock
    std::string panel8; // Caps Lock
    std::optional<std::string> panel4, panel5, panel6, panel9;
    // Every button, those the refresh leaves alone as they stood.
    ToolButtonStates buttons{};
    // The template submenu; nothing: as it is.
    std::optional<bool> menuVM;
    // In MirroredItem order.
    std::array<bool, kMirroredItemCount> mirrored{};

    bool button(int n) const { return buttons[static_cast<std::size_t>(n - 1)]; }
    bool item(MirroredItem m) const { return mirrored[static_cast<std::size_t>(m)]; }
};

CommandState ComputeCommandState(const IdleSnapshot& snapshot);

// The line count the status bar shows: the displayed rows without a last
// empty one.
std::size_t CountedLines(const DocumentIdleState& document);

} // namespace rabesko
