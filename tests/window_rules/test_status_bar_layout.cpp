/*
 * Checks LayoutStatusBar, which turns a bar width, a cell size and a statusBarEnd offset into a
 * bar height and the rectangles of an icon and six panels. Each test either compares against
 * numbers worked by hand or lays the bar out twice with one input changed and compares the two.
 * Together they fix the rule: panels stand right to left from the icon, 2 pixels apart, each a
 * whole number of cells wide plus 2, and panel4 at the left takes what remains.
 */
#include "ui/window_rules/status_bar_layout.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

StatusBarMetrics Metrics(int barWidth, int w, int h, std::uint16_t end)
{
    StatusBarMetrics m;
    m.barWidth = barWidth;
    m.cellWidth = w;
    m.cellHeight = h;
    m.statusBarEnd = end;
    return m;
}

TEST(StatusBarLayout, WorkedBarOf640WithCell8By16)
{
    const StatusBarLayout l = LayoutStatusBar(Metrics(640, 8, 16, 0));
    // The bar is the cell height plus 6: 16 + 6 = 22, and likewise 12 gives 18 and 24 gives 30
    // further down.
    EXPECT_EQ(l.barHeight, 22);
    EXPECT_EQ(l.image1, (PixelRect{608, -10, 32, 32})); // bottom edge on the bar's bottom edge
    // Right to left: Caps Lock 34 wide reaching 14 into the icon, then 2 pixels apart.
    EXPECT_EQ(l.panel8, (PixelRect{608 - 34 + 14, 2, 34, 20}));
    // Each panel ends 2 short of its right neighbour's left edge, so panel8 at 588 puts panel7 at
    // 552; widths are cells times 8 plus 2, e.g. 4 × 8 + 2 = 34.
    EXPECT_EQ(l.panel7, (PixelRect{588 - 2 - 34, 2, 34, 20}));
    EXPECT_EQ(l.panel6, (PixelRect{552 - 2 - 74, 2, 74, 20}));
    EXPECT_EQ(l.panel5, (PixelRect{476 - 2 - 66, 2, 66, 20}));
    EXPECT_EQ(l.panel9, (PixelRect{408 - 2 - 42, 2, 42, 20}));
    // What is left runs from 0 to 2 short of panel9's left edge at 364, so it is 362 wide.
    EXPECT_EQ(l.panel4, (PixelRect{0, 2, 364 - 2, 20}));
}

TEST(StatusBarLayout, StatusBarEndMovesTheRightPanelsLeft)
{
    struct Case
    {
        std::uint16_t end;
        int capsRightMinusIconLeft;
    };
    // capsRightMinusIconLeft is 14 − end, so an end of 14 makes panel8 end exactly at the icon's
    // left edge and larger ends open a gap.
    for (const Case c : {Case{14, 0}, Case{0, 14}, Case{20, -6}, Case{100, -86}}) {
        SCOPED_TRACE(c.end);
        const StatusBarLayout base = LayoutStatusBar(Metrics(800, 7, 14, 0));
        const StatusBarLayout l = LayoutStatusBar(Metrics(800, 7, 14, c.end));
        EXPECT_EQ(l.panel8.right() - l.image1.left, c.capsRightMinusIconLeft);
        // Everything right of the status text moves together; the text panel gives way.
        for (auto p : {&StatusBarLayout::panel9, &StatusBarLayout::panel5, &StatusBarLayout::panel6,
                       &StatusBarLayout::panel7, &StatusBarLayout::panel8}) {
            EXPECT_EQ((l.*p).left, (base.*p).left - c.end);
            EXPECT_EQ((l.*p).width, (base.*p).width);
        }
        EXPECT_EQ(l.panel4.width, base.panel4.width - c.end);
        // The icon stays pinned to the right edge whatever the end.
        EXPECT_EQ(l.image1, base.image1);
    }
}

TEST(StatusBarLayout, PanelsAreTwoPixelsApart)
{
    const StatusBarLayout l = LayoutStatusBar(Metrics(1000, 9, 18, 5));
    EXPECT_EQ(l.panel4.left, 0);
    EXPECT_EQ(l.panel9.left - l.panel4.right(), 2);
    EXPECT_EQ(l.panel5.left - l.panel9.right(), 2);
    EXPECT_EQ(l.panel6.left - l.panel5.right(), 2);
    EXPECT_EQ(l.panel7.left - l.panel6.right(), 2);
    EXPECT_EQ(l.panel8.left - l.panel7.right(), 2);
}

TEST(StatusBarLayout, LargerCellMakesTheBarHigherAndThePanelsWider)
{
    const StatusBarLayout small = LayoutStatusBar(Metrics(900, 6, 12, 0));
    const StatusBarLayout large = LayoutStatusBar(Metrics(900, 12, 24, 0));
    EXPECT_EQ(small.barHeight, 18);
    EXPECT_EQ(large.barHeight, 30);
    for (auto p : {&StatusBarLayout::panel4, &StatusBarLayout::panel9, &StatusBarLayout::panel5,
                   &StatusBarLayout::panel6, &StatusBarLayout::panel7, &StatusBarLayout::panel8}) {
        EXPECT_EQ((small.*p).top, 2);
        EXPECT_EQ((small.*p).height, 16);
        EXPECT_EQ((large.*p).top, 2);
        EXPECT_EQ((large.*p).height, 28);
    }
    // Widths in cells: Caps and Num Lock 4, line count 9, caret 8, modified marker 5.
    EXPECT_EQ(large.panel8.width, 4 * 12 + 2);
    EXPECT_EQ(large.panel7.width, 4 * 12 + 2);
    EXPECT_EQ(large.panel6.width, 9 * 12 + 2);
    EXPECT_EQ(large.panel5.width, 8 * 12 + 2);
    EXPECT_EQ(large.panel9.width, 5 * 12 + 2);
    EXPECT_EQ(small.panel9.width, 5 * 6 + 2);
    // The status text shrinks by what the others grew.
    EXPECT_EQ(small.panel4.width - large.panel4.width, 30 * (12 - 6));
    EXPECT_EQ(large.image1.top, 30 - 32);
}

TEST(StatusBarLayout, WidthsFollowTheCellEvenWhenItsHeightStays)
{
    const StatusBarLayout narrow = LayoutStatusBar(Metrics(900, 7, 16, 0));
    const StatusBarLayout wide = LayoutStatusBar(Metrics(900, 9, 16, 0));
    EXPECT_EQ(narrow.barHeight, wide.barHeight);
    EXPECT_EQ(wide.panel6.width, 9 * 9 + 2);
    EXPECT_EQ(narrow.panel6.width, 9 * 7 + 2);
}

TEST(StatusBarLayout, NarrowBarLeavesTheStatusTextNoRoom)
{
    const StatusBarLayout l = LayoutStatusBar(Metrics(100, 8, 16, 0));
    // At 100 wide the right-hand panels already reach past 0 (panel9 starts at −176), and panel4's
    // width stops at 0 instead of going negative; the icon still sits at 100 − 32 = 68.
    EXPECT_EQ(l.panel4.width, 0);
    EXPECT_LT(l.panel9.left, 0);
    EXPECT_EQ(l.image1.left, 68);
}

} // namespace
} // namespace rabesko
