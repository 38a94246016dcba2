// Where the Window menu's tile and arrange-icons commands put the child
// windows: pure geometry over the client area of the frame.
#pragma once

#include "core/pixel_rect.h"

#include <vector>

namespace rabesko {

// Horizontal tiling: `count` windows fill an area of `width` x `height`.  With
// up to three windows they lie one above another across the whole width; more
// are set in floor(sqrt(count)) columns of equal rows, the later columns taking
// one row more when the count does not divide.  Windows are numbered down each
// column, then across.  Rounding remainders go to the last row and column, so
// the tiles cover the area exactly.
std::vector<PixelRect> TileHorizontally(int count, int width, int height);

// Minimised windows of `iconWidth` x `iconHeight` in rows along the bottom of
// an area of `width` x `height`: left to right, each further row above the
// previous one.  A row holds at least one icon however narrow the area.
std::vector<PixelRect> ArrangeIcons(int count, int iconWidth, int iconHeight, int width,
                                    int height);

} // namespace rabesko
