#include "ui/window_rules/status_bar_layout.h"

#include <algorithm>

namespace rabesko {

StatusBarLayout LayoutStatusBar(const StatusBarMetrics& m)
{
    constexpr int kPanelTop = 2;
    constexpr int kSpacing = 2;

    StatusBarLayout l;
    l.barHeight = m.cellHeight + 6;
    const int panelHeight = m.cellHeight + 4;
    // The widths always follow the cell, also when a new font keeps the cell's
    // height: panels sized for the old font would cut their texts.
    auto panel = [&](int cells) {
        return PixelRect{0, kPanelTop, cells * m.cellWidth + 2, panelHeight};
    };
    l.panel8 = panel(4);
    l.panel7 = panel(4);
    l.panel6 = panel(9);
    l.panel5 = panel(8);
    l.panel9 = panel(5);
    l.panel4 = PixelRect{0, kPanelTop, 0, panelHeight};

    l.image1 = PixelRect{m.barWidth - m.imageWidth, l.barHeight - m.imageHeight, m.imageWidth,
                         m.imageHeight};

    l.panel8.left = l.image1.left - l.panel8.width + 14 - m.statusBarEnd;
    auto placeLeftOf = [&](PixelRect& p, const PixelRect& rightNeighbour) {
        p.left = rightNeighbour.left - p.width - kSpacing;
    };
    placeLeftOf(l.panel7, l.panel8);
    placeLeftOf(l.panel6, l.panel7);
    placeLeftOf(l.panel5, l.panel6);
    placeLeftOf(l.panel9, l.panel5);
    // A bar narrower than its fixed panels leaves the status text no room.
    l.panel4.width = std::max(0, l.panel9.left - l.panel4.left - kSpacing);
    return l;
}

} // namespace rabesko
