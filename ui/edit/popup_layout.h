// Which items of a document window's popup menu are shown, from the Command
// section of the settings, and which separators stand between them.
#pragma once

#include "core/settings/settings.h"

#include <array>
#include <cstddef>

namespace rabesko {

// The popup's items in menu order.
enum class PopUpItem
{
    EU, // undo
    ET, // cut
    EC, // copy
    EP, // paste
    EQ, // paste with quotation marks
    EF, // format
    EL, // align left
    EE, // centre
    ER, // align right
    EI, // indent
    EA, // select all
    FN, // new (submenu)
    FR, // open reservations (submenu)
    FO, // open
    FS, // save / reserve
    FZ, // close / cancel reservation
    FC, // check
    FA, // save as
    FX, // exit
};
inline constexpr std::size_t kPopUpItemCount = 19;
// The separators popS1 to popS6 stand in front of groups 2 to 7.
inline constexpr std::size_t kPopUpSeparatorCount = 6;

// The group (1 to 7) an item belongs to.
int PopUpGroup(PopUpItem item);

// Whether the Command setting shows the item.
bool PopUpShown(const Settings::CommandSection& command, PopUpItem item);

struct PopUpLayout
{
    std::array<bool, kPopUpItemCount> items{};
    // A separator shows when its group has a shown item and an earlier group
    // has one too, so none stands first, last or next to another.
    std::array<bool, kPopUpSeparatorCount> separators{};
};

PopUpLayout LayOutPopUp(const Settings::CommandSection& command);

} // namespace rabesko
