/*
 * Unit tests for ComputeCommandState, which turns an IdleSnapshot into a CommandState of
 * tool-button states, status-panel texts and mirrored menu items. The snapshot holds the kind of
 * active child, the focus, the body and header input state, the clipboard, the lock keys and the
 * current buttons. Document builds a document child with every button enabled, Body adds body
 * focus with row and caret data, and Input adds a header input with its text and selection.
 * EditButtons and Bits turn buttons 11 to 21 into a 0/1 string, so each case states its expected
 * edit buttons as one spaced pattern. Panels the computation leaves alone come back as an optional
 * with no value.
 */
#include "ui/window_rules/command_state.h"

#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rabesko {
namespace {

// The states of SpeedButton11 to SpeedButton21 as '1' and '0', spaces free:
// undo, cut copy, paste quoted-paste, format, left centre right, indent, all.
std::string EditButtons(const CommandState& s)
{
    // Buttons 11 to 21 give 11 characters in button order; e.g. only indent and all on gives
    // 00000000011.
    std::string bits;
    for (int n = 11; n <= 21; ++n)
        bits += s.button(n) ? '1' : '0';
    return bits;
}

std::string Bits(std::string spaced)
{
    // Removes the grouping spaces, so "0 00 00 1 111 1 1" becomes 00000111111.
    std::erase(spaced, ' ');
    return spaced;
}

std::optional<std::string> Text(const char* utf8)
{
    // Expected panel texts are converted to Shift_JIS, the form the computed panels hold.
    return Sjis(utf8);
}

// Every button enabled, as a document window's activation leaves them.
ToolButtonStates AllEnabled()
{
    ToolButtonStates b;
    // Every button starts true, so tests see which ones the computation turns off.
    b.fill(true);
    return b;
}

IdleSnapshot Document(IdleFocus focus)
{
    IdleSnapshot s;
    s.child = ActiveChild::Document;
    s.buttons = AllEnabled();
    s.document.focus = focus;
    return s;
}

// A body of `rows` displayed rows (the last one empty or not) with the caret
// on `row` at byte `column`.
IdleSnapshot Body(std::size_t rows, bool lastRowEmpty, std::size_t row, std::size_t column,
                  bool rowEmpty)
{
    // caretRow and caretColumn count from zero; panel5 shows each plus one, so row 1 at byte 4
    // reads 2:5.
    IdleSnapshot s = Document(IdleFocus::Body);
    s.document.bodyRows = rows;
    s.document.lastRowEmpty = lastRowEmpty;
    s.document.caretRow = row;
    s.document.caretColumn = column;
    s.document.caretRowEmpty = rowEmpty;
    return s;
}

IdleSnapshot Input(HeaderInput input, const char* text, std::size_t start, std::size_t end)
{
    IdleSnapshot s = Document(IdleFocus::Header);
    s.document.input = input;
    // start may exceed end for a selection made backwards, and either may pass the text's end.
    s.document.inputText = text;
    s.document.inputSelectionStart = start;
    s.document.inputSelectionEnd = end;
    return s;
}

TEST(CommandState, NoChildWindowEmptiesThePanelsAndDisablesEveryDocumentCommand)
{
    IdleSnapshot snap;
    snap.child = ActiveChild::None;
    snap.buttons = AllEnabled();
    // Clipboard text and both locks are on, to show none of them enables a document command.
    snap.clipboardHasText = true;
    snap.keys.capsLockOn = snap.keys.numLockOn = true;

    const CommandState s = ComputeCommandState(snap);
    EXPECT_EQ(s.panel4, "");
    EXPECT_EQ(s.panel5, "");
    EXPECT_EQ(s.panel6, "");
    EXPECT_EQ(s.panel9, "");
    EXPECT_EQ(s.menuVM, false);
    for (int n = 1; n <= 22; ++n) {
        SCOPED_TRACE(n);
        // New, open reservation, open, exit and help are never touched.
        const bool kept = n <= 3 || n == 10 || n == 22;
        EXPECT_EQ(s.button(n), kept);
    }
    // No menu item stays checked or enabled when no child is open.
    for (bool item : s.mirrored)
        EXPECT_FALSE(item);
    // The lamps still show.
    EXPECT_EQ(s.panel8, "CAP");
    EXPECT_EQ(s.panel7, "NUM");
}

TEST(CommandState, StandardWindowActiveChangesNothingButLampsAndMirrors)
{
    IdleSnapshot snap;
    snap.child = ActiveChild::Other;
    snap.keys.capsLockOn = true;
    // As the standard window left them, with one odd state to see it kept.
    snap.buttons = AllEnabled();
    for (const int n : kRefreshedButtons)
        snap.buttons[static_cast<std::size_t>(n - 1)] = false;
    snap.buttons[20 - 1] = true;
    snap.document.focus = IdleFocus::Body; // not looked at
    snap.clipboardHasText = true;

    const CommandState s = ComputeCommandState(snap);
    EXPECT_EQ(s.buttons, snap.buttons);
    EXPECT_FALSE(s.panel4 || s.panel5 || s.panel6 || s.panel9);
    EXPECT_FALSE(s.menuVM.has_value());
    EXPECT_EQ(s.panel8, "CAP");
    // NumLock is off here, so its panel is empty.
    EXPECT_EQ(s.panel7, "");
    // Mirrors copy their buttons: menuEI follows the kept button 20, while menuFS and menuEA
    // follow buttons that were false.
    EXPECT_TRUE(s.item(MirroredItem::menuEI));
    EXPECT_FALSE(s.item(MirroredItem::menuFS));
    EXPECT_FALSE(s.item(MirroredItem::menuEA));
}

TEST(CommandState, LampsAreLitOnlyWhileTheLockIsOnAndTheKeyUp)
{
    struct Case
    {
        bool on, down;
        const char* caps;
    };
    // A lamp is lit only while its lock is on and its key is not held; each case runs for all
    // three kinds of child.
    for (const Case c : {Case{false, false, ""}, Case{true, false, "CAP"}, Case{true, true, ""},
                         Case{false, true, ""}}) {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.down ? " down" : " up"));
        for (ActiveChild child : {ActiveChild::None, ActiveChild::Document, ActiveChild::Other}) {
            IdleSnapshot caps;
            caps.child = child;
            caps.keys.capsLockOn = c.on;
            caps.keys.capsLockDown = c.down;
            EXPECT_EQ(ComputeCommandState(caps).panel8, c.caps);
            EXPECT_EQ(ComputeCommandState(caps).panel7, "");

            IdleSnapshot num;
            num.child = child;
            num.keys.numLockOn = c.on;
            num.keys.numLockDown = c.down;
            // The NUM lamp follows the same rule, read from whether the caps case expects a lit
            // lamp.
            EXPECT_EQ(ComputeCommandState(num).panel7, *c.caps ? "NUM" : "");
            EXPECT_EQ(ComputeCommandState(num).panel8, "");
        }
    }
}

TEST(CommandState, LineCountLeavesOutALastEmptyRow)
{
    struct Case
    {
        const char* name;
        std::size_t rows;
        bool lastRowEmpty;
        const char* panel;
    };
    // The count is rows less one when the last row is empty, and it never goes below zero; e.g. 3
    // rows with the last empty give 2.
    const Case cases[] = {
        {"empty body", 1, true, "行数:0"},
        {"one line ending in CR LF", 2, true, "行数:1"},
        {"one line without a break", 1, false, "行数:1"},
        {"a line wrapped into three rows", 3, false, "行数:3"},
        {"two empty lines", 3, true, "行数:2"},
        {"no rows reported", 0, true, "行数:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is the same whatever has focus.
        for (IdleFocus focus : {IdleFocus::Body, IdleFocus::Header, IdleFocus::Elsewhere}) {
            IdleSnapshot snap = Document(focus);
            snap.document.bodyRows = c.rows;
            snap.document.lastRowEmpty = c.lastRowEmpty;
            EXPECT_EQ(ComputeCommandState(snap).panel6, Text(c.panel));
        }
    }
}

TEST(CommandState, BodyFocusedCommandsFollowSelectionRowClipboardAndAutoSelect)
{
    struct Case
    {
        const char* name;
        IdleSnapshot snap;
        const char* position;
        const char* buttons; // EditButtons
    };
    // Copies a snapshot and applies one change to it, so a case can vary a single field.
    auto with = [](IdleSnapshot s, auto change) {
        change(s);
        return s;
    };
    // Three rows, the last empty, with the caret on row 1 at byte 4 of a line that has text.
    const IdleSnapshot textRow = Body(3, true, 1, 4, false);
    const Case cases[] = {
        {"caret at the very start of an empty body", Body(1, true, 0, 0, true), "1:1",
         "0 00 00 0 000 1 0"},
        {"caret inside a line with text", textRow, "2:5", "0 00 00 1 111 1 1"},
        {"caret after a full-width character at a line start", Body(2, false, 1, 2, false), "2:3",
         "0 00 00 1 111 1 1"},
        {"empty line, nothing selected, AutoSelect off", Body(3, true, 1, 0, true), "2:1",
         "0 00 00 0 000 1 1"},
        {"empty line, nothing selected, AutoSelect on",
         with(Body(3, true, 1, 0, true), [](IdleSnapshot& s) { s.autoSelect = true; }), "2:1",
         "0 00 00 1 000 1 1"},
        {"empty body with AutoSelect on",
         with(Body(1, true, 0, 0, true), [](IdleSnapshot& s) { s.autoSelect = true; }), "1:1",
         "0 00 00 0 000 1 0"},
        {"selection starting on an empty row",
         with(Body(3, true, 1, 0, true), [](IdleSnapshot& s) { s.document.bodySelection = true; }),
         "2:1", "0 11 00 0 111 1 1"},
        {"clipboard holds text", with(textRow, [](IdleSnapshot& s) { s.clipboardHasText = true; }),
         "2:5", "0 00 11 1 111 1 1"},
        {"the last row of many", Body(1000, false, 999, 79, false), "1000:80", "0 00 00 1 111 1 1"},
    };
    // Format needs text on the caret row, or AutoSelect with body lines; alignments need text on
    // the row or a selection; cut and copy need a selection; paste and quoted paste need clipboard
    // text; all needs at least one line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandState s = ComputeCommandState(c.snap);
        EXPECT_EQ(s.panel5, c.position);
        EXPECT_EQ(EditButtons(s), Bits(c.buttons));
        // Body focus leaves panel4 and the template menu unset.
        EXPECT_FALSE(s.panel4.has_value());
        EXPECT_FALSE(s.menuVM.has_value());
    }
}

TEST(CommandState, BodyUndoFollowsTheUndoFlag)
{
    UndoState undo;
    IdleSnapshot snap = Body(2, true, 0, 0, false);
    // Without an UndoState pointer undo is off.
    EXPECT_FALSE(ComputeCommandState(snap).button(11)); // no undo state given

    snap.document.undo = &undo;
    EXPECT_FALSE(ComputeCommandState(snap).button(11));
    undo.undoFlag = true;
    EXPECT_TRUE(ComputeCommandState(snap).button(11));
    // A header input's backup plays no part for the body.
    undo.undoFlag = false;
    // Giving a header input's backup text does not enable body undo.
    undo.field(HeaderInput::ForumTitle).text = "x";
    EXPECT_FALSE(ComputeCommandState(snap).button(11));
}

TEST(CommandState, ModifiedMarkerIsSetOnlyWithTheBodyFocused)
{
    for (bool modified : {false, true}) {
        IdleSnapshot body = Body(1, false, 0, 0, false);
        body.document.modified = modified;
        // Body focus always writes the marker, an empty text when unmodified.
        EXPECT_EQ(ComputeCommandState(body).panel9, modified ? Text("更新") : Text(""));

        // A header input leaves the marker as it was.
        IdleSnapshot input = Input(HeaderInput::MailTitle, "abc", 3, 3);
        input.document.modified = modified;
        EXPECT_FALSE(ComputeCommandState(input).panel9.has_value());
        IdleSnapshot elsewhere = Document(IdleFocus::Elsewhere);
        elsewhere.document.modified = modified;
        EXPECT_FALSE(ComputeCommandState(elsewhere).panel9.has_value());
    }
}

TEST(CommandState, HeaderInputFocusedCountsAsLineZero)
{
    UndoState undo;
    // Only Handle's backup has text, so Handle is compared with abc and every other input with a
    // backup that was never given text.
    undo.field(HeaderInput::Handle).text = "abc";
    struct Case
    {
        const char* name;
        IdleSnapshot snap;
        const char* position;
        const char* buttons;
    };
    auto with = [](IdleSnapshot s, auto change) {
        change(s);
        return s;
    };
    auto undoOf = [&undo](IdleSnapshot& s) { s.document.undo = &undo; };
    // A header position reads 0: then the lower selection offset, held to the text's length, plus
    // one; e.g. a selection from 5 back to 2 reads 0:3, and offsets of 9 in "ab" read 0:3.
    const Case cases[] = {
        {"caret after three bytes", Input(HeaderInput::ForumTitle, "abcdef", 3, 3), "0:4",
         "0 00 00 0 000 0 1"},
        {"empty input", Input(HeaderInput::CommentTo, "", 0, 0), "0:1", "0 00 00 0 000 0 0"},
        {"selection made backwards", Input(HeaderInput::DestinationId, "abcdef", 5, 2), "0:3",
         "0 11 00 0 000 0 1"},
        {"selection past a full-width character",
         Input(HeaderInput::MailTitle, "\x82\xa0\x82\xa2", 2, 4), "0:3", "0 11 00 0 000 0 1"},
        {"offsets past the text are held to its end", Input(HeaderInput::Handle, "ab", 9, 9), "0:3",
         "0 00 00 0 000 0 1"},
        {"clipboard text: paste but never quoted paste",
         with(Input(HeaderInput::ForumTitle, "a", 0, 0),
              [](IdleSnapshot& s) { s.clipboardHasText = true; }),
         "0:1", "0 00 10 0 000 0 1"},
        {"AutoSelect with body lines: format, whatever the body caret",
         with(Input(HeaderInput::ForumTitle, "a", 1, 1),
              [](IdleSnapshot& s) {
                  s.autoSelect = true;
                  s.document.bodyRows = 2;
                  s.document.lastRowEmpty = false;
                  s.document.caretRowEmpty = true;
              }),
         "0:2", "0 00 00 1 000 0 1"},
        {"AutoSelect with an empty body",
         with(Input(HeaderInput::ForumTitle, "a", 1, 1),
              [](IdleSnapshot& s) { s.autoSelect = true; }),
         "0:2", "0 00 00 0 000 0 1"},
        {"body caret row with text does not count",
         with(Input(HeaderInput::ForumTitle, "a", 1, 1),
              [](IdleSnapshot& s) {
                  s.document.bodyRows = 2;
                  s.document.caretRowEmpty = false;
                  s.document.bodySelection = true;
              }),
         "0:2", "0 00 00 0 000 0 1"},
        {"undo: text differs from its backup",
         with(Input(HeaderInput::Handle, "abcd", 4, 4), undoOf), "0:5", "1 00 00 0 000 0 1"},
        {"undo: text equals its backup", with(Input(HeaderInput::Handle, "abc", 3, 3), undoOf),
         "0:4", "0 00 00 0 000 0 1"},
        {"undo: another input's backup", with(Input(HeaderInput::MailTitle, "abc", 3, 3), undoOf),
         "0:4", "1 00 00 0 000 0 1"},
    };
    // In a header input indent is always off and all needs text; cut and copy need a non-empty
    // selection, and clipboard text enables paste without quoted paste.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandState s = ComputeCommandState(c.snap);
        EXPECT_EQ(s.panel5, Text(c.position));
        EXPECT_EQ(EditButtons(s), Bits(c.buttons));
    }
}

TEST(CommandState, BodyUndoFlagDoesNotOfferUndoInAHeaderInput)
{
    UndoState undo;
    undo.undoFlag = true;
    IdleSnapshot snap = Input(HeaderInput::ForumTitle, "", 0, 0);
    snap.document.undo = &undo;
    // The body's undo flag is ignored while a header input has focus.
    EXPECT_FALSE(ComputeCommandState(snap).button(11));
}

TEST(CommandState, FocusOnNoTextInputIsAnEmptyInputThatTakesNothing)
{
    UndoState undo;
    undo.undoFlag = true;
    undo.field(HeaderInput::ForumTitle).text = "x";
    IdleSnapshot snap = Document(IdleFocus::Elsewhere);
    snap.document.undo = &undo;
    snap.document.inputText = "left over"; // not looked at
    snap.document.inputSelectionStart = 1;
    snap.document.inputSelectionEnd = 4;
    snap.document.bodySelection = true;
    snap.document.caretRowEmpty = false;
    snap.document.bodyRows = 2;
    snap.document.lastRowEmpty = false;
    snap.clipboardHasText = true;

    // Focus elsewhere reads as an empty header input at 0:1; the leftover selection, body
    // selection and clipboard are all ignored.
    CommandState s = ComputeCommandState(snap);
    EXPECT_EQ(s.panel5, "0:1");
    EXPECT_EQ(EditButtons(s), Bits("0 00 00 0 000 0 0"));
    snap.autoSelect = true;
    s = ComputeCommandState(snap);
    // AutoSelect with two body lines still enables format, as it does from a header input.
    EXPECT_EQ(EditButtons(s), Bits("0 00 00 1 000 0 0"));
}

TEST(CommandState, DocumentLeavesFileCommandsAndTemplateMenuToItsActivation)
{
    for (bool enabled : {false, true}) {
        for (IdleFocus focus : {IdleFocus::Body, IdleFocus::Header, IdleFocus::Elsewhere}) {
            IdleSnapshot snap = Document(focus);
            // Buttons come in all false or all true, to show that document focus passes the file
            // buttons and button 22 through unchanged.
            snap.buttons.fill(enabled);
            const CommandState s = ComputeCommandState(snap);
            for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 22})
                EXPECT_EQ(s.button(n), enabled) << n;
            EXPECT_EQ(s.item(MirroredItem::menuFS), enabled);
            EXPECT_FALSE(s.menuVM.has_value());
            EXPECT_FALSE(s.panel4.has_value());
        }
    }
}

TEST(CommandState, MirroredItemsFollowTheirButtons)
{
    struct Pair
    {
        MirroredItem item;
        int button;
    };
    // Each mirrored item paired with the button it copies.
    const Pair pairs[] = {
        {MirroredItem::menuFS, 4},  {MirroredItem::menuEU, 11}, {MirroredItem::menuET, 12},
        {MirroredItem::menuEC, 13}, {MirroredItem::menuEP, 14}, {MirroredItem::menuEQ, 15},
        {MirroredItem::menuEF, 16}, {MirroredItem::menuEI, 20}, {MirroredItem::menuEA, 21}};
    // One snapshot for each kind of focus, plus a standard-window child with every third button
    // on, so items are seen in both states.
    IdleSnapshot snaps[] = {Body(2, false, 0, 1, false), Input(HeaderInput::Handle, "ab", 0, 1),
                            Document(IdleFocus::Elsewhere), IdleSnapshot{}};
    snaps[0].clipboardHasText = true;
    snaps[3].child = ActiveChild::Other;
    for (int n = 1; n <= 22; n += 3)
        snaps[3].buttons[static_cast<std::size_t>(n - 1)] = true;
    for (const IdleSnapshot& snap : snaps) {
        const CommandState s = ComputeCommandState(snap);
        for (const Pair& p : pairs)
            EXPECT_EQ(s.item(p.item), s.button(p.button)) << p.button;
    }
}

} // namespace
} // namespace rabesko
