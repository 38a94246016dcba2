// Placement of the 22 toolbar buttons from the Command section and the button
// size settings.  The buttons are packed from the left in a fixed order, with
// a gap after every group that shows at least one button.
#pragma once

#include "core/settings/settings.h"
#include "ui/window_rules/pixel_rect.h"

#include <array>
#include <cstddef>

namespace rabesko {

inline constexpr std::size_t kToolButtonCount = 22;

// Top of a button in the button row, and the top that takes the unused face of
// a paired slot (reserve/save, cancel reservation/close) out of sight.
inline constexpr int kToolButtonTop = 5;
inline constexpr int kToolButtonHiddenTop = 4096;

struct ToolButtonGeometry
{
    bool visible = false;
    PixelRect rect;

    friend bool operator==(const ToolButtonGeometry&, const ToolButtonGeometry&) = default;
};

// Index 0 is SpeedButton1, index 21 SpeedButton22.
using ToolButtonGeometries = std::array<ToolButtonGeometry, kToolButtonCount>;

struct ToolBarLayout
{
    int panelHeight = 0;
    ToolButtonGeometries buttons;
};

// The edge of a button: BigButtonSize, or SmallButtonSize when ButtonSize is 1
// (any other ButtonSize counts as big).
int ToolButtonSize(const Settings& settings);

// Lays out all 22 buttons afresh.  `current` is where the buttons are now: a
// button that is not shown keeps its position and size, and the four faces of
// the paired slots keep their tops, since the document window chooses which
// face of a pair is in sight by its top.
ToolBarLayout ArrangeToolBar(const Settings& settings, const ToolButtonGeometries& current);

} // namespace rabesko
