// A rectangle in window pixels, as the toolbar and status bar layouts compute
// them: left and top of the parent's client area, width and height.
#pragma once

namespace rabesko {

struct PixelRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // The first column right of the rectangle.
    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace rabesko
