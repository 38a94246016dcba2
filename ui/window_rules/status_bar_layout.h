// Geometry of the status bar: the status text on the left, then the modified
// marker, caret position, line count, Num Lock and Caps Lock panels, and the
// icon at the right end.  The panels are sized in character cells of the
// document font.
#pragma once

#include "ui/window_rules/pixel_rect.h"

#include <cstdint>

namespace rabesko {

struct StatusBarMetrics
{
    int barWidth = 0;
    int cellWidth = 0; // one character cell of the document font
    int cellHeight = 0;
    int imageWidth = 32;
    int imageHeight = 32;
    std::uint16_t statusBarEnd = 0; // Setting/StatusBarEnd: moves the right-hand panels left
};

struct StatusBarLayout
{
    int barHeight = 0;
    PixelRect panel4; // status text
    PixelRect panel9; // modified marker
    PixelRect panel5; // caret position
    PixelRect panel6; // line count
    PixelRect panel7; // Num Lock
    PixelRect panel8; // Caps Lock
    PixelRect image1; // icon

    friend bool operator==(const StatusBarLayout&, const StatusBarLayout&) = default;
};

// The bar is one cell plus 6 pixels high.  With StatusBarEnd 14 the Caps Lock
// panel ends at the icon's left edge; with 0 it reaches 14 pixels into it.
StatusBarLayout LayoutStatusBar(const StatusBarMetrics& m);

} // namespace rabesko
