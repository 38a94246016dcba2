/*
 * Works out, from the Command settings, which popup items show and which of the six separators
 * show. Every item belongs to one of seven groups in menu order. LayOutPopUp asks PopUpShown about
 * each item and notes which groups have a shown item. It then turns on the separator in front of a
 * group only when that group and some earlier group both have one.
 */
#include "ui/edit/popup_layout.h"

namespace rabesko {

int PopUpGroup(PopUpItem item)
{
    switch (item) {
    case PopUpItem::EU:
        return 1;
    case PopUpItem::ET:
    case PopUpItem::EC:
    case PopUpItem::EP:
    case PopUpItem::EQ:
        return 2;
    case PopUpItem::EF:
    case PopUpItem::EL:
    case PopUpItem::EE:
    case PopUpItem::ER:
    case PopUpItem::EI:
        return 3;
    case PopUpItem::EA:
        return 4;
    case PopUpItem::FN:
    case PopUpItem::FR:
    case PopUpItem::FO:
        return 5;
    case PopUpItem::FS:
    case PopUpItem::FZ:
    case PopUpItem::FC:
    case PopUpItem::FA:
        return 6;
    case PopUpItem::FX:
        return 7;
    }
    // Reached only by a value outside the enum, which then counts as the last group.
    return 7;
}

bool PopUpShown(const Settings::CommandSection& c, PopUpItem item)
{
    switch (item) {
    case PopUpItem::EU:
        return c.PopUpUndo;
    case PopUpItem::ET:
        return c.PopUpCut;
    case PopUpItem::EC:
        return c.PopUpCopy;
    case PopUpItem::EP:
        return c.PopUpPaste;
    case PopUpItem::EQ:
        return c.PopUpQuotat;
    case PopUpItem::EF:
        return c.PopUpForm;
    case PopUpItem::EL:
        return c.PopUpLeft;
    case PopUpItem::EE:
        return c.PopUpCenter;
    case PopUpItem::ER:
        return c.PopUpRight;
    case PopUpItem::EI:
        return c.PopUpIndent;
    case PopUpItem::EA:
        return c.PopUpAll;
    case PopUpItem::FN:
        return c.PopUpNew;
    case PopUpItem::FR:
        return c.PopUpReserved;
    case PopUpItem::FO:
        return c.PopUpOpen;
    case PopUpItem::FS:
        return c.PopUpSave;
    case PopUpItem::FZ:
        return c.PopUpClose;
    case PopUpItem::FC:
        return c.PopUpCheck;
    case PopUpItem::FA:
        return c.PopUpSaveAs;
    case PopUpItem::FX:
        return c.PopUpExit;
    }
    // A value outside the enum is never shown.
    return false;
}

PopUpLayout LayOutPopUp(const Settings::CommandSection& command)
{
    PopUpLayout layout;
    // Slot 0 is unused, so a group number indexes the array directly.
    std::array<bool, 8> groupShown{}; // indexed by group, 1 to 7
    // Casting 0 to 18 to PopUpItem relies on the enum's values running in menu order with no gaps,
    // 19 in all.
    for (std::size_t i = 0; i < kPopUpItemCount; ++i) {
        const auto item = static_cast<PopUpItem>(i);
        layout.items[i] = PopUpShown(command, item);
        if (layout.items[i])
            groupShown[static_cast<std::size_t>(PopUpGroup(item))] = true;
    }
    // Example: only undo (group 1) and select all (group 4) shown. Groups 2 and 3 are empty, so
    // their separators stay off. Group 4's separator is on because group 1 came earlier. Groups 5
    // to 7 are empty, so exactly one separator remains.
    bool earlier = groupShown[1];
    for (std::size_t group = 2; group <= 7; ++group) {
        layout.separators[group - 2] = groupShown[group] && earlier;
        earlier = earlier || groupShown[group];
    }
    return layout;
}

} // namespace rabesko
