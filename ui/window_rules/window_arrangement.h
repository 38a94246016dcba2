// Where the Window menu's cascade, tile and arrange-icons commands put the
// child windows: pure geometry over the client area of the frame.
#pragma once

#include "ui/window_rules/pixel_rect.h"

#include <vector>

namespace rabesko {

// Cascading: `count` windows of `width` x `height` (the child-window
// standard size) stepped right and down by `step` (a title bar) from the
// top-left of an area of `areaWidth` x `areaHeight`, bottom-most window first,
// so that each one's title bar shows below the next.  The size is never more
// than the area.  Where the stack at that size would run out of the area, the
// windows are made smaller so that it fits, but a stack goes no deeper than a
// third of the area's smaller side; further windows start a new stack at the
// top-left.  All windows take the same size.
std::vector<PixelRect> Cascade(int count, int width, int height, int step, int areaWidth,
                               int areaHeight);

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
