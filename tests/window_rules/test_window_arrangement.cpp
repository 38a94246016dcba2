/*
 * Checks three placement functions that each return one PixelRect per window, in order: Cascade
 * stacks windows a step apart, TileHorizontally splits an area into columns of rows, and
 * ArrangeIcons lines icons up from the bottom-left. Each has hand-worked cases; Cascade and
 * TileHorizontally also have a sweep over many counts that checks properties instead of exact
 * rectangles: staying inside the area, keeping a minimum size and stepping evenly, or covering the
 * area exactly once.
 */
#include "ui/window_rules/window_arrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace rabesko {
namespace {

struct CascadeCase
{
    std::string name;
    int count;
    int width;
    int height;
    int step;
    int areaWidth;
    int areaHeight;
    std::vector<PixelRect> windows;
};

class CascadeTest : public testing::TestWithParam<CascadeCase>
{};

TEST_P(CascadeTest, PlacesEachWindow)
{
    const CascadeCase& c = GetParam();
    // Arguments are count, standard width and height, step, then the area's width and height;
    // comparing whole vectors also checks the count and order.
    EXPECT_EQ(Cascade(c.count, c.width, c.height, c.step, c.areaWidth, c.areaHeight), c.windows);
}

// Worked: the third narrowed window starts at 44, so it is 640 − 44 = 596 wide, while 44 + 280
// fits in 330 and the height stays. In the full stack a window at 125 would end at 325, past 300,
// so the sixth goes back to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CascadeTest,
    testing::Values(
        CascadeCase{"none", 0, 400, 200, 20, 1000, 700, {}},
        CascadeCase{"standard_size_each_a_step_further",
                    3,
                    400,
                    200,
                    20,
                    1000,
                    700,
                    {{0, 0, 400, 200}, {20, 20, 400, 200}, {40, 40, 400, 200}}},
        CascadeCase{"never_larger_than_the_area", 1, 2000, 900, 20, 800, 600, {{0, 0, 800, 600}}},
        // The default standard in the default frame: a stack of three does
        // not fit at 625 wide, so all three are narrowed to end at the edge.
        CascadeCase{"narrowed_to_fit_the_stack",
                    3,
                    625,
                    280,
                    22,
                    640,
                    330,
                    {{0, 0, 596, 280}, {22, 22, 596, 280}, {44, 44, 596, 280}}},
        // 600 x 300 holds five steps of 25 at 300 x 200; the sixth starts
        // again at the top.
        CascadeCase{"a_full_stack_starts_again",
                    7,
                    300,
                    200,
                    25,
                    600,
                    300,
                    {{0, 0, 300, 200},
                     {25, 25, 300, 200},
                     {50, 50, 300, 200},
                     {75, 75, 300, 200},
                     {100, 100, 300, 200},
                     {0, 0, 300, 200},
                     {25, 25, 300, 200}}}),
    [](const testing::TestParamInfo<CascadeCase>& info) { return info.param.name; });

// However many windows and whatever the standard, every window lies inside
// the area, keeps at least two thirds of it or the standard size, and shows
// the title bar of the one behind it.
TEST(Cascade, StaysInsideTheAreaAndShowsEachTitleBar)
{
    const int areaWidth = 640;
    const int areaHeight = 330;
    const int step = 22;
    // The sizes cover a standard that nearly fits, a small one, one larger than the area both
    // ways, and a 1 × 1 one.
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{625, 280}, {200, 100}, {900, 900}, {1, 1}}) {
        for (int count = 1; count <= 30; ++count) {
            const std::vector<PixelRect> windows =
                Cascade(count, width, height, step, areaWidth, areaHeight);
            ASSERT_EQ(windows.size(), static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < windows.size(); ++i) {
                const PixelRect& w = windows[i];
                EXPECT_GE(w.left, 0);
                EXPECT_GE(w.top, 0);
                EXPECT_LE(w.right(), areaWidth) << width << " " << count;
                EXPECT_LE(w.bottom(), areaHeight) << width << " " << count;
                // For 640 × 330 the floors are 640 * 2 / 3 = 426 and 330 * 2 / 3 = 220; a standard
                // below them, such as 200 × 100, must keep its own size.
                EXPECT_GE(w.width, std::min(width, areaWidth * 2 / 3));
                EXPECT_GE(w.height, std::min(height, areaHeight * 2 / 3));
                // A window at top 0 starts a new stack, so only windows further down must sit
                // exactly one step below the previous one.
                if (i > 0 && w.top > 0) {
                    EXPECT_EQ(w.top, windows[i - 1].top + step);
                }
            }
        }
    }
}

struct TileCase
{
    std::string name;
    int count;
    int width;
    int height;
    std::vector<PixelRect> tiles;
};

class TileHorizontallyTest : public testing::TestWithParam<TileCase>
{};

TEST_P(TileHorizontallyTest, PlacesEachWindow)
{
    const TileCase& c = GetParam();
    EXPECT_EQ(TileHorizontally(c.count, c.width, c.height), c.tiles);
}

// Worked: three tiles share one column, 400 / 3 = 133 high, the last taking 400 − 266 = 134; five
// at 601 × 300 make two columns, 300 and the remaining 301 wide, the later column holding one row
// more (2 × 150, then 3 × 100).
INSTANTIATE_TEST_SUITE_P(
    Cases, TileHorizontallyTest,
    testing::Values(
        TileCase{"none", 0, 600, 400, {}},
        TileCase{"one_fills_the_area", 1, 600, 400, {{0, 0, 600, 400}}},
        TileCase{"two_one_above_the_other", 2, 600, 400, {{0, 0, 600, 200}, {0, 200, 600, 200}}},
        TileCase{"three_last_row_takes_the_remainder",
                 3,
                 600,
                 400,
                 {{0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 134}}},
        TileCase{"four_in_two_columns",
                 4,
                 600,
                 400,
                 {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}, {300, 200, 300, 200}}},
        TileCase{"five_later_column_one_row_more",
                 5,
                 601,
                 300,
                 {{0, 0, 300, 150},
                  {0, 150, 300, 150},
                  {300, 0, 301, 100},
                  {300, 100, 301, 100},
                  {300, 200, 301, 100}}},
        TileCase{"eight_two_columns_of_four",
                 8,
                 200,
                 400,
                 {{0, 0, 100, 100},
                  {0, 100, 100, 100},
                  {0, 200, 100, 100},
                  {0, 300, 100, 100},
                  {100, 0, 100, 100},
                  {100, 100, 100, 100},
                  {100, 200, 100, 100},
                  {100, 300, 100, 100}}}),
    [](const testing::TestParamInfo<TileCase>& info) { return info.param.name; });

// Whatever the count, the tiles cover the area exactly once: none overlaps
// another, none leaves the area, and their areas add up to the whole.
TEST(TileHorizontally, CoversTheAreaExactly)
{
    // 797 is prime and 533 is 13 × 41, so most counts leave remainders that some column or row
    // must absorb.
    const int width = 797;
    const int height = 533;
    for (int count = 1; count <= 50; ++count) {
        const std::vector<PixelRect> tiles = TileHorizontally(count, width, height);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(count));
        long long covered = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const PixelRect& t = tiles[i];
            EXPECT_GE(t.left, 0) << count;
            EXPECT_GE(t.top, 0) << count;
            EXPECT_LE(t.right(), width) << count;
            EXPECT_LE(t.bottom(), height) << count;
            EXPECT_GT(t.width, 0) << count;
            EXPECT_GT(t.height, 0) << count;
            // No overlap plus a total equal to the whole area together prove there is no gap
            // either; the product is taken in long long.
            covered += static_cast<long long>(t.width) * t.height;
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                const PixelRect& u = tiles[j];
                // Two rectangles are apart when one lies wholly left of, right of, above or below
                // the other; touching edges count as apart.
                const bool apart = t.right() <= u.left || u.right() <= t.left ||
                                   t.bottom() <= u.top || u.bottom() <= t.top;
                EXPECT_TRUE(apart) << count << ": tiles " << i << " and " << j;
            }
        }
        EXPECT_EQ(covered, static_cast<long long>(width) * height) << count;
    }
}

TEST(ArrangeIcons, RowsFromTheBottomLeft)
{
    // 400 wide holds two 160-wide icons per row; the first row sits at 300 − 30 = 270 and the
    // third icon opens the row above at 240.
    const std::vector<PixelRect> expected = {
        {0, 270, 160, 30}, {160, 270, 160, 30}, {0, 240, 160, 30}};
    EXPECT_EQ(ArrangeIcons(3, 160, 30, 400, 300), expected);
    EXPECT_TRUE(ArrangeIcons(0, 160, 30, 400, 300).empty());
}

TEST(ArrangeIcons, NarrowAreaHoldsOneIconPerRow)
{
    // At 100 wide not even one 160-wide icon fits, yet each row still takes one, at 70 then 40.
    const std::vector<PixelRect> expected = {{0, 70, 160, 30}, {0, 40, 160, 30}};
    EXPECT_EQ(ArrangeIcons(2, 160, 30, 100, 100), expected);
}

} // namespace
} // namespace rabesko
