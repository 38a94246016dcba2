/*
 * Tests for the layout functions that place windows within an area. TileHorizontally splits a
 * width-by-height area into count rectangles stacked in columns, with leftover pixels going to the
 * last row and the later column. The parametrized cases pin exact layouts, and a property test
 * checks full, non-overlapping coverage for 1 to 50 windows. ArrangeIcons places fixed-size icons
 * in rows that start at the bottom-left corner and move upward.
 */
#include "core/window_arrangement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rabesko {
namespace {

// One parametrized case: the window count, the area size in pixels and the rectangles expected, in
// order.
struct TileCase
{
    // The name generator at the end of the instantiation uses this as the test's suffix.
    std::string name;
    int count;
    int width;
    int height;
    // Each rectangle is {left, top, width, height}.
    std::vector<PixelRect> tiles;
};

class TileHorizontallyTest : public testing::TestWithParam<TileCase>
{};

TEST_P(TileHorizontallyTest, PlacesEachWindow)
{
    const TileCase& c = GetParam();
    // The whole vector is compared, so the order of the tiles matters as well as their places.
    EXPECT_EQ(TileHorizontally(c.count, c.width, c.height), c.tiles);
}

// With 3 rows in 400 px each row gets 400/3 = 133 and the last gets 400 - 266 = 134. With 5
// windows in 601x300, the first column is 300 wide with two rows of 150, and the second is 301
// wide with three rows of 100.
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
    // Odd sizes make the divisions leave remainders, which exercises the pixels handed to the last
    // row and column.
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
            // The areas are summed in long long. With the bounds and the disjointness checks, a
            // total equal to width*height means no gap is left.
            covered += static_cast<long long>(t.width) * t.height;
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                const PixelRect& u = tiles[j];
                // Two tiles are apart when one lies wholly to the left of, to the right of, above
                // or below the other. Shared edges count as apart because right() and bottom() are
                // exclusive.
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
    const std::vector<PixelRect> expected = {
        {0, 270, 160, 30}, {160, 270, 160, 30}, {0, 240, 160, 30}};
    // The arguments are count, icon width and height, then area width and height. Two 160-wide
    // icons fit across 400, so icons 0 and 1 share the bottom row at 300 - 30 = 270, and icon 2
    // starts the next row up at 240.
    EXPECT_EQ(ArrangeIcons(3, 160, 30, 400, 300), expected);
    EXPECT_TRUE(ArrangeIcons(0, 160, 30, 400, 300).empty());
}

TEST(ArrangeIcons, NarrowAreaHoldsOneIconPerRow)
{
    const std::vector<PixelRect> expected = {{0, 70, 160, 30}, {0, 40, 160, 30}};
    // The 100-wide area is narrower than one icon, yet each row still takes one icon, at y = 100 -
    // 30 = 70 and then 40.
    EXPECT_EQ(ArrangeIcons(2, 160, 30, 100, 100), expected);
}

} // namespace
} // namespace rabesko
