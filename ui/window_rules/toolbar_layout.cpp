/*
 * Walks a fixed table of slots in group order, reads each slot's show flag from the Command
 * section through a member pointer, and packs the shown buttons left to right from x = 8. A gap
 * follows each group that showed something. Buttons that are not shown keep the geometry passed in
 * as `current`. The two faces of a paired slot share one left edge and take one button's width of
 * the row.
 */
#include "ui/window_rules/toolbar_layout.h"

#include <cstdint>

namespace rabesko {

namespace {

using Flag = bool Settings::CommandSection::*;

// One place in the row, with the group it belongs to and the Command flag that shows it.
struct Slot
{
    int group;
    int first;  // SpeedButton number
    int second; // the other face of a paired slot, or 0
    Flag flag;
};

using CS = Settings::CommandSection;

constexpr Slot kSlots[] = {
    {1, 1, 0, &CS::ToolBarNew},     {1, 2, 0, &CS::ToolBarReserved}, {1, 3, 0, &CS::ToolBarOpen},
    {2, 4, 5, &CS::ToolBarSave},    {2, 6, 7, &CS::ToolBarClose},    {2, 8, 0, &CS::ToolBarCheck},
    {2, 9, 0, &CS::ToolBarSaveAs},  {2, 10, 0, &CS::ToolBarExit},    {3, 11, 0, &CS::ToolBarUndo},
    {3, 12, 0, &CS::ToolBarCut},    {3, 13, 0, &CS::ToolBarCopy},    {3, 14, 0, &CS::ToolBarPaste},
    {3, 15, 0, &CS::ToolBarQuotat}, {4, 16, 0, &CS::ToolBarForm},    {4, 17, 0, &CS::ToolBarLeft},
    {4, 18, 0, &CS::ToolBarCenter}, {4, 19, 0, &CS::ToolBarRight},   {4, 20, 0, &CS::ToolBarIndent},
    {4, 21, 0, &CS::ToolBarAll},    {5, 22, 0, &CS::ToolBarHelp},
};

constexpr int kLastGroup = 5;

bool IsPairedFace(int button)
{
    return button >= 4 && button <= 7;
}

bool IsSmall(const Settings& settings)
{
    return settings.Environment.ButtonSize == 1;
}

} // namespace

int ToolButtonSize(const Settings& settings)
{
    return IsSmall(settings) ? settings.Setting.SmallButtonSize : settings.Setting.BigButtonSize;
}

ToolBarLayout ArrangeToolBar(const Settings& settings, const ToolButtonGeometries& current)
{
    // Pixel arithmetic is 16-bit unsigned, as the settings are; with byte-sized
    // buttons the row never reaches the wrap.
    const std::uint16_t size = static_cast<std::uint16_t>(ToolButtonSize(settings));
    const std::uint16_t gap = IsSmall(settings) ? 8 : 12;

    ToolBarLayout layout;
    layout.panelHeight = static_cast<std::uint16_t>(size + 8);
    layout.buttons = current;

    std::uint16_t x = 8;
    std::uint16_t start = x;
    int group = 1;
    auto closeGroup = [&] {
        // No gap after an empty group or after the last group. Example with size 16 and gap 8: if
        // only buttons 1 and 3 show in group 1, they sit at 8 and 24, x reaches 40, and group 2
        // starts at 48.
        if (group < kLastGroup && x > start)
            x = static_cast<std::uint16_t>(x + gap);
        start = x;
    };

    for (const Slot& slot : kSlots) {
        while (slot.group != group) {
            closeGroup();
            ++group;
        }
        const bool shown = settings.Command.*slot.flag;
        // Both faces of a pair get the same left edge, so the one whose top puts it in sight
        // appears in the slot.
        for (int button : {slot.first, slot.second}) {
            if (button == 0)
                continue;
            ToolButtonGeometry& g = layout.buttons[static_cast<std::size_t>(button - 1)];
            g.visible = shown;
            if (!shown)
                continue;
            // Faces 4 to 7 keep their current top.
            if (!IsPairedFace(button))
                g.rect.top = kToolButtonTop;
            g.rect.left = x;
            g.rect.width = size + 1; // neighbours overlap by one pixel and share a border
            g.rect.height = size;
        }
        // x advances once per shown slot, however many faces it has.
        if (shown)
            x = static_cast<std::uint16_t>(x + size);
    }
    return layout;
}

} // namespace rabesko
