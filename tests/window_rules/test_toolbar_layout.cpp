/*
 * Checks ArrangeToolBar, which takes the settings and the 22 speed buttons' current geometries and
 * returns which buttons show, where, and the panel height. Before supplies recognisable starting
 * rectangles; the table test runs each Case and, button by button, expects a hidden button left
 * exactly where it was and a shown one at its listed left, size + 1 wide and size high. The other
 * tests cover the paired faces, showing a hidden button again, and the size switch.
 */
#include "ui/window_rules/toolbar_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rabesko {
namespace {

using CS = Settings::CommandSection;

// Starts from the defaults and clears all 20 toolbar flags, so a case can switch on just the
// buttons it needs.
Settings AllOff()
{
    Settings s = Settings::Defaults();
    for (bool CS::*flag :
         {&CS::ToolBarNew,    &CS::ToolBarReserved, &CS::ToolBarOpen,   &CS::ToolBarSave,
          &CS::ToolBarClose,  &CS::ToolBarCheck,    &CS::ToolBarSaveAs, &CS::ToolBarExit,
          &CS::ToolBarUndo,   &CS::ToolBarCut,      &CS::ToolBarCopy,   &CS::ToolBarPaste,
          &CS::ToolBarQuotat, &CS::ToolBarForm,     &CS::ToolBarLeft,   &CS::ToolBarCenter,
          &CS::ToolBarRight,  &CS::ToolBarIndent,   &CS::ToolBarAll,    &CS::ToolBarHelp})
        s.Command.*flag = false;
    return s;
}

// Where the buttons stand before the layout: somewhere recognisable, with the
// document window's choice of faces in the paired slots (save and close in
// sight, reserve and cancel reservation out of it).
ToolButtonGeometries Before()
{
    ToolButtonGeometries g;
    // Lefts from 1000 upward and top 77 differ from anything the layout produces, so a test can
    // tell an untouched rectangle from a placed one.
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = {true, PixelRect{1000 + static_cast<int>(i), 77, 11, 12}};
    g[3].rect.top = kToolButtonHiddenTop; // reserve
    g[4].rect.top = kToolButtonTop;       // save
    g[5].rect.top = kToolButtonHiddenTop; // cancel reservation
    g[6].rect.top = kToolButtonTop;       // close
    return g;
}

struct Case
{
    std::string name;
    std::function<void(Settings&)> setup;
    // Expected panel height; in every case it is the button size plus 8, even when no button is
    // shown.
    int panelHeight;
    int size;
    std::map<int, int> lefts; // SpeedButton number -> left, for every shown button
};

class ToolBarLayoutTable : public testing::TestWithParam<Case>
{};

TEST_P(ToolBarLayoutTable, PlacesShownButtonsAndLeavesOthers)
{
    const Case& c = GetParam();
    Settings s = Settings::Defaults();
    c.setup(s);
    const ToolButtonGeometries before = Before();
    const ToolBarLayout layout = ArrangeToolBar(s, before);

    EXPECT_EQ(layout.panelHeight, c.panelHeight);
    for (int button = 1; button <= 22; ++button) {
        SCOPED_TRACE("SpeedButton" + std::to_string(button));
        const ToolButtonGeometry& got = layout.buttons[button - 1];
        const ToolButtonGeometry& old = before[button - 1];
        auto it = c.lefts.find(button);
        if (it == c.lefts.end()) {
            EXPECT_FALSE(got.visible);
            EXPECT_EQ(got.rect, old.rect); // a hidden button is not moved
            continue;
        }
        EXPECT_TRUE(got.visible);
        EXPECT_EQ(got.rect.left, it->second);
        // Buttons are one pixel wider than the step between them (35 wide, 34 apart when big), so
        // neighbours overlap by one pixel.
        EXPECT_EQ(got.rect.width, c.size + 1);
        EXPECT_EQ(got.rect.height, c.size);
        // SpeedButtons 4 and 5 share one slot and 6 and 7 another; the layout gives both faces the
        // same left and keeps their tops, which decide which face is in sight.
        const bool paired = button >= 4 && button <= 7;
        EXPECT_EQ(got.rect.top, paired ? old.rect.top : kToolButtonTop);
    }
}

// The lefts follow one rule: the first shown button at 8, each next one a size further, and 12
// more when big or 8 more when small where a group ends; the groups are buttons 1–3, 4–10, 11–15,
// 16–21 and 22. In DefaultFlagsBig, button 2 stands at 8 and the save slot at 8 + 34 + 12 = 54.
const Case kCases[] = {
    {"DefaultFlagsBig",
     [](Settings&) {},
     42,
     34,
     {{2, 8},
      {4, 54},
      {5, 54},
      {6, 88},
      {7, 88},
      {8, 122},
      {11, 168},
      {12, 202},
      {13, 236},
      {14, 270},
      {15, 304},
      {16, 350},
      {19, 384},
      {21, 418},
      {22, 464}}},
    {"DefaultFlagsSmall",
     [](Settings& s) { s.Environment.ButtonSize = 1; },
     34,
     26,
     {{2, 8},
      {4, 42},
      {5, 42},
      {6, 68},
      {7, 68},
      {8, 94},
      {11, 128},
      {12, 154},
      {13, 180},
      {14, 206},
      {15, 232},
      {16, 266},
      {19, 292},
      {21, 318},
      {22, 352}}},
    {"AllOffKeepsPanelHeight", [](Settings& s) { s = AllOff(); }, 42, 34, {}},
    {"AllOffSmall",
     [](Settings& s) {
         s = AllOff();
         s.Environment.ButtonSize = 1;
     },
     34,
     26,
     {}},
    {"OnlyHelp",
     [](Settings& s) {
         s = AllOff();
         s.Command.ToolBarHelp = true;
     },
     42,
     34,
     {{22, 8}}},
    {"EmptyFirstGroupThenExitBig",
     [](Settings& s) {
         // An empty first group puts no gap before the first shown button, so Exit starts at 8.
         s = AllOff();
         s.Command.ToolBarExit = true;
         s.Command.ToolBarUndo = true;
     },
     42,
     34,
     {{10, 8}, {11, 8 + 34 + 12}}},
    {"EmptyFirstGroupThenExitSmall",
     [](Settings& s) {
         s = AllOff();
         s.Command.ToolBarExit = true;
         s.Command.ToolBarUndo = true;
         s.Environment.ButtonSize = 1;
     },
     34,
     26,
     {{10, 8}, {11, 8 + 26 + 8}}},
    {"EmptyGroupsInTheMiddleAddNoGap",
     [](Settings& s) {
         // Only one gap separates New in the first group from Help in the last, although three
         // empty groups lie between.
         s = AllOff();
         s.Command.ToolBarNew = true;
         s.Command.ToolBarHelp = true;
     },
     42,
     34,
     {{1, 8}, {22, 8 + 34 + 12}}},
    {"EveryButtonBig",
     [](Settings& s) {
         // With every flag on, 22 buttons fill 20 slots: 8, 42, 76, then a gap to 122, and gaps
         // again before button 11 at 304, 16 at 486 and 22 at 702.
         s = AllOff();
         for (bool CS::*flag :
              {&CS::ToolBarNew,    &CS::ToolBarReserved, &CS::ToolBarOpen,   &CS::ToolBarSave,
               &CS::ToolBarClose,  &CS::ToolBarCheck,    &CS::ToolBarSaveAs, &CS::ToolBarExit,
               &CS::ToolBarUndo,   &CS::ToolBarCut,      &CS::ToolBarCopy,   &CS::ToolBarPaste,
               &CS::ToolBarQuotat, &CS::ToolBarForm,     &CS::ToolBarLeft,   &CS::ToolBarCenter,
               &CS::ToolBarRight,  &CS::ToolBarIndent,   &CS::ToolBarAll,    &CS::ToolBarHelp})
             s.Command.*flag = true;
     },
     42,
     34,
     {{1, 8},    {2, 42},   {3, 76},   {4, 122},  {5, 122},  {6, 156},  {7, 156},  {8, 190},
      {9, 224},  {10, 258}, {11, 304}, {12, 338}, {13, 372}, {14, 406}, {15, 440}, {16, 486},
      {17, 520}, {18, 554}, {19, 588}, {20, 622}, {21, 656}, {22, 702}}},
    {"SaveSlotOffHidesBothFaces",
     [](Settings& s) { s.Command.ToolBarSave = false; },
     42,
     34,
     {{2, 8},
      {6, 54},
      {7, 54},
      {8, 88},
      {11, 134},
      {12, 168},
      {13, 202},
      {14, 236},
      {15, 270},
      {16, 316},
      {19, 350},
      {21, 384},
      {22, 430}}},
    {"OtherButtonSizeCountsAsBig",
     [](Settings& s) {
         // ButtonSize counts as small only at 1; 7 gives the big size.
         s = AllOff();
         s.Environment.ButtonSize = 7;
         s.Command.ToolBarNew = true;
         s.Command.ToolBarExit = true;
     },
     42,
     34,
     {{1, 8}, {10, 8 + 34 + 12}}},
    {"CustomSizes",
     [](Settings& s) {
         // BigButtonSize 255 is used as is: panel 263, Open at 8 + 255 = 263, Help at 263 + 255 +
         // 12 = 530.
         s = AllOff();
         s.Setting.BigButtonSize = 255;
         s.Command.ToolBarNew = true;
         s.Command.ToolBarOpen = true;
         s.Command.ToolBarHelp = true;
     },
     263,
     255,
     {{1, 8}, {3, 263}, {22, 530}}},
    {"ZeroSize",
     [](Settings& s) {
         s = AllOff();
         s.Setting.SmallButtonSize = 0;
         s.Environment.ButtonSize = 1;
         s.Command.ToolBarNew = true;
         s.Command.ToolBarHelp = true;
     },
     8,
     0,
     {{1, 8}, {22, 8}}}, // zero-wide buttons move nothing, so no gap either
};

// Names each instance after its Case, so a failure reads as the case name.
INSTANTIATE_TEST_SUITE_P(Cases, ToolBarLayoutTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ToolBarLayout, PairedSlotsKeepTheFaceChosenByTheDocument)
{
    Settings s = Settings::Defaults();
    ToolButtonGeometries before = Before();
    // A pending reservation: the reserve faces are in sight.
    before[3].rect.top = kToolButtonTop;
    before[4].rect.top = kToolButtonHiddenTop;
    before[5].rect.top = kToolButtonTop;
    before[6].rect.top = kToolButtonHiddenTop;

    for (int size : {0, 1}) {
        s.Environment.ButtonSize = static_cast<std::uint8_t>(size);
        const ToolBarLayout layout = ArrangeToolBar(s, before);
        EXPECT_EQ(layout.buttons[3].rect.top, kToolButtonTop);
        EXPECT_EQ(layout.buttons[4].rect.top, kToolButtonHiddenTop);
        EXPECT_EQ(layout.buttons[5].rect.top, kToolButtonTop);
        EXPECT_EQ(layout.buttons[6].rect.top, kToolButtonHiddenTop);
        EXPECT_EQ(layout.buttons[3].rect.left, layout.buttons[4].rect.left);
        EXPECT_EQ(layout.buttons[5].rect.left, layout.buttons[6].rect.left);
        // Feeding the result back in must reproduce it, so repeated layouts are stable.
        before = layout.buttons; // laying out again changes nothing
        EXPECT_EQ(ArrangeToolBar(s, before).buttons, layout.buttons);
    }
}

TEST(ToolBarLayout, HiddenButtonGetsAFreshPlaceWhenShownAgain)
{
    Settings s = Settings::Defaults();
    const ToolBarLayout first = ArrangeToolBar(s, Before());
    // Switching Reserved off hides SpeedButton 2 without moving it.
    s.Command.ToolBarReserved = false;
    const ToolBarLayout hidden = ArrangeToolBar(s, first.buttons);
    EXPECT_FALSE(hidden.buttons[1].visible);
    EXPECT_EQ(hidden.buttons[1].rect, first.buttons[1].rect);
    EXPECT_EQ(hidden.buttons[3].rect.left, 8); // the save slot moved up to the front

    // Showing it again at the small size places it afresh, 26 + 1 wide and 26 high at 8, instead
    // of reusing its old big rectangle.
    s.Environment.ButtonSize = 1;
    s.Command.ToolBarReserved = true;
    const ToolBarLayout again = ArrangeToolBar(s, hidden.buttons);
    EXPECT_TRUE(again.buttons[1].visible);
    EXPECT_EQ(again.buttons[1].rect, (PixelRect{8, kToolButtonTop, 27, 26}));
}

TEST(ToolBarLayout, ButtonSizeFollowsTheSwitch)
{
    Settings s = Settings::Defaults();
    s.Setting.BigButtonSize = 40;
    s.Setting.SmallButtonSize = 20;
    // Only ButtonSize 1 picks SmallButtonSize; 0 and 2 pick BigButtonSize.
    EXPECT_EQ(ToolButtonSize(s), 40);
    s.Environment.ButtonSize = 1;
    EXPECT_EQ(ToolButtonSize(s), 20);
    s.Environment.ButtonSize = 2;
    EXPECT_EQ(ToolButtonSize(s), 40);
}

} // namespace
} // namespace rabesko
