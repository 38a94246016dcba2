#!/usr/bin/env python3
"""Draws Rabesko's 32 x 32 program icon and writes it as PNG to stdout.

    tools/make_icon.py > resources/rabesko.png

A message page on a blue tile with a pen across it.  Plain pixels, no
anti-aliasing, so the picture stays the same wherever it is regenerated.
"""

import sys

from png_file import png_bytes

SIZE = 32
PALETTE = {
    " ": "None",
    ".": "#1F3A5F",  # outline
    "b": "#3C78B4",  # tile
    "B": "#5A96D2",  # tile, upper light
    "w": "#FFFFFF",  # page
    "g": "#C8D2DC",  # folded corner
    "l": "#7890A8",  # text lines
    "r": "#C83C32",  # pen body
    "R": "#8C2820",  # pen edge
    "y": "#F0C850",  # pen collar
    "k": "#202020",  # pen point
}


def in_rounded_square(x, y, lo, hi, radius):
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def main():
    px = [[" "] * SIZE for _ in range(SIZE)]

    # The tile, lighter in its upper part, with a one-pixel outline.
    for y in range(SIZE):
        for x in range(SIZE):
            if in_rounded_square(x, y, 1, 30, 5):
                px[y][x] = "B" if y < 12 else "b"
    for y in range(SIZE):
        for x in range(SIZE):
            if px[y][x] != " " and any(
                not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE) or px[y + dy][x + dx] == " "
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            ):
                px[y][x] = "."

    # The page with its top right corner folded down.
    left, top, right, bottom, fold = 7, 5, 22, 26, 5
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            px[y][x] = "." if edge else "w"
    for y in range(top, top + fold + 1):
        for x in range(right - fold, right + 1):
            dx, dy = x - (right - fold), y - top
            if dx > dy:
                px[y][x] = "b" if y >= 12 else "B"
            elif dx == dy or x == right - fold or y == top + fold:
                px[y][x] = "."
            else:
                px[y][x] = "g"
    for x in range(right - fold, right + 1):
        px[top + fold][x] = "."

    # Lines of text.
    for y, end in ((13, 19), (16, 20), (19, 15), (22, 18)):
        for x in range(left + 3, end + 1):
            px[y][x] = "l"
    for x in range(left + 3, right - fold - 1):
        px[10][x] = "l"

    # The pen, from the upper right down to its point on the page: pixels near
    # its axis, the point narrowing to nothing.
    ax, ay, bx, by = 26.0, 5.0, 14.0, 17.0
    length2 = (bx - ax) ** 2 + (by - ay) ** 2
    for y in range(SIZE):
        for x in range(SIZE):
            t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2
            if not 0.0 <= t <= 1.0:
                continue
            d = abs((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / length2 ** 0.5
            if t > 0.82:
                width = 1.6 * (1.0 - t) / 0.18
                if d <= width:
                    px[y][x] = "k"
            elif d <= 1.0:
                px[y][x] = "y" if 0.70 <= t <= 0.80 else "r"
            elif d <= 1.9:
                px[y][x] = "R"

    def rgba(c):
        colour = PALETTE[c]
        if colour == "None":
            return (0, 0, 0, 0)
        return tuple(int(colour[i : i + 2], 16) for i in (1, 3, 5)) + (255,)

    rows = [bytes(v for c in row for v in rgba(c)) for row in px]
    sys.stdout.buffer.write(png_bytes(SIZE, SIZE, rows))

if __name__ == "__main__":
    main()
