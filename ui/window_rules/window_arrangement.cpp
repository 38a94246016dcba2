/*
 * Three independent layouts that each return one rectangle per window in the order the windows are
 * numbered, or an empty vector when count is zero or negative.
 */
#include "ui/window_rules/window_arrangement.h"

#include <algorithm>
#include <cmath>

namespace rabesko {

std::vector<PixelRect> Cascade(int count, int width, int height, int step, int areaWidth,
                               int areaHeight)
{
    std::vector<PixelRect> windows;
    if (count <= 0)
        return windows;
    windows.reserve(static_cast<std::size_t>(count));
    // Areas and step below 1 are raised to 1, so the divisions below never divide by zero.
    areaWidth = std::max(areaWidth, 1);
    areaHeight = std::max(areaHeight, 1);
    step = std::max(step, 1);
    int w = std::clamp(width, 1, areaWidth);
    int h = std::clamp(height, 1, areaHeight);

    // Places for as many windows as the size leaves room for, and at least
    // as many as a third of the area holds, given that many.
    const int fit = std::min(areaWidth - w, areaHeight - h) / step + 1;
    const int deepest = std::min(areaWidth, areaHeight) / (3 * step) + 1;
    const int depth = std::min(count, std::max(fit, deepest));
    w = std::max(std::min(w, areaWidth - (depth - 1) * step), 1);
    h = std::max(std::min(h, areaHeight - (depth - 1) * step), 1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % depth) * step;
        windows.push_back({offset, offset, w, h});
    }
    return windows;
}

std::vector<PixelRect> TileHorizontally(int count, int width, int height)
{
    std::vector<PixelRect> tiles;
    if (count <= 0)
        return tiles;
    tiles.reserve(static_cast<std::size_t>(count));

    // columns ends as floor(sqrt(count)), at least 1 for any positive count: 7 windows give 2
    // columns, 3 and 4 rows high.
    int columns = static_cast<int>(std::sqrt(static_cast<double>(count)));
    // Guard against the floating-point root landing just off a square.
    while ((columns + 1) * (columns + 1) <= count)
        ++columns;
    while (columns * columns > count)
        --columns;
    const int rowsBase = count / columns;
    const int longer = count % columns; // the last columns take one row more

    const int columnWidth = width / columns;
    for (int c = 0; c < columns; ++c) {
        const int rows = rowsBase + (c >= columns - longer ? 1 : 0);
        const int left = c * columnWidth;
        // The last column and the last row take the division's remainder, so 1000 wide in 3
        // columns gives 333, 333 and 334.
        const int w = c == columns - 1 ? width - left : columnWidth;
        const int rowHeight = height / rows;
        for (int r = 0; r < rows; ++r) {
            const int top = r * rowHeight;
            const int h = r == rows - 1 ? height - top : rowHeight;
            tiles.push_back({left, top, w, h});
        }
    }
    return tiles;
}

std::vector<PixelRect> ArrangeIcons(int count, int iconWidth, int iconHeight, int width, int height)
{
    std::vector<PixelRect> icons;
    if (count <= 0)
        return icons;
    icons.reserve(static_cast<std::size_t>(count));
    // With a width of zero or less, all icons go in one row.
    const int perRow = iconWidth > 0 ? std::max(width / iconWidth, 1) : count;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        icons.push_back(
            {column * iconWidth, height - (row + 1) * iconHeight, iconWidth, iconHeight});
    }
    return icons;
}

} // namespace rabesko
