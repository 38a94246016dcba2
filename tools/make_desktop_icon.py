#!/usr/bin/env python3
"""Draws Rabesko's desktop icon: the scalable SVG and the PNG sizes of the
hicolor theme, from one set of shapes, so every size is the same picture.

    tools/make_desktop_icon.py resources/icons

writes rabesko.svg and rabesko-16.png, -32, -48 and -128 there.  The picture
is the program icon's (tools/make_icon.py) drawn smooth: a message page on a
blue tile with a pen across it.  The PNGs are rendered here, by sampling each
pixel on a fixed grid, so they come out byte for byte the same wherever the
script runs, and building needs no SVG renderer.
"""

import math
import os
import sys

from png_file import png_bytes

VIEW = 128  # the SVG's user units; shapes are given in them
SIZES = (16, 32, 48, 128)

OUTLINE = "#1F3A5F"
TILE_LIGHT = "#5A96D2"
TILE = "#3C78B4"
PAGE = "#FFFFFF"
FOLD = "#C8D2DC"
TEXT = "#7890A8"
PEN = "#C83C32"
PEN_EDGE = "#8C2820"
COLLAR = "#F0C850"
POINT = "#202020"

TILE_RECT = (6.0, 6.0, 122.0, 122.0, 20.0)  # left, top, right, bottom, radius
TILE_SPLIT = 48.0  # the tile is lighter above this
PAGE_POLY = [(28, 20), (76, 20), (92, 36), (92, 106), (28, 106)]
FOLD_POLY = [(76, 20), (76, 36), (92, 36)]
TEXT_LINES = [(40, 42, 68), (40, 54, 80), (40, 66, 84), (40, 78, 62), (40, 90, 74)]
TEXT_HEIGHT = 5.0


def pen_polygons():
    """The pen from the upper right to its point on the page: body, collar, point."""
    ax, ay, bx, by = 108.0, 18.0, 58.0, 68.0
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    nx, ny = -uy, ux
    half = 6.0

    def at(t, side):
        return (ax + ux * length * t + nx * half * side, ay + uy * length * t + ny * half * side)

    def band(t0, t1):
        return [at(t0, -1), at(t1, -1), at(t1, 1), at(t0, 1)]

    tip = (ax + ux * length, ay + uy * length)
    return band(0.0, 0.70), band(0.70, 0.80), [at(0.80, -1), tip, at(0.80, 1)]


PEN_BODY, PEN_COLLAR, PEN_POINT = pen_polygons()

# Painted in this order: (kind, geometry, fill, stroke, stroke width).
SHAPES = [
    ("tile", TILE_RECT, None, OUTLINE, 4.0),
    ("poly", PAGE_POLY, PAGE, OUTLINE, 3.0),
    ("poly", FOLD_POLY, FOLD, OUTLINE, 3.0),
] + [("poly", [(x0, y), (x1, y), (x1, y + TEXT_HEIGHT), (x0, y + TEXT_HEIGHT)], TEXT, None, 0.0)
     for x0, y, x1 in TEXT_LINES] + [
    ("poly", PEN_BODY, PEN, PEN_EDGE, 2.0),
    ("poly", PEN_COLLAR, COLLAR, PEN_EDGE, 2.0),
    ("poly", PEN_POINT, POINT, None, 0.0),
]


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def svg():
    left, top, right, bottom, radius = TILE_RECT
    split = (TILE_SPLIT - top) / (bottom - top)
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW}" height="{VIEW}" '
        f'viewBox="0 0 {VIEW} {VIEW}">',
        '  <defs>',
        '    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">',
        f'      <stop offset="{fmt(split)}" stop-color="{TILE_LIGHT}"/>',
        f'      <stop offset="{fmt(split)}" stop-color="{TILE}"/>',
        '    </linearGradient>',
        '  </defs>',
    ]
    for kind, geometry, fill, stroke, width in SHAPES:
        paint = f'fill="{fill}"' if fill else 'fill="url(#tile)"'
        if stroke:
            paint += f' stroke="{stroke}" stroke-width="{fmt(width)}" stroke-linejoin="round"'
        if kind == "tile":
            out.append(f'  <rect x="{fmt(left)}" y="{fmt(top)}" width="{fmt(right - left)}" '
                       f'height="{fmt(bottom - top)}" rx="{fmt(radius)}" {paint}/>')
        else:
            points = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in geometry)
            out.append(f'  <polygon points="{points}" {paint}/>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


# --- rendering


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def segment_distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_polygon(px, py, poly):
    inside = False
    for i in range(len(poly)):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % len(poly)]
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def tile_distance(px, py):
    """Signed distance to the tile's rounded outline, negative inside."""
    left, top, right, bottom, radius = TILE_RECT
    cx = min(max(px, left + radius), right - radius)
    cy = min(max(py, top + radius), bottom - radius)
    qx, qy = abs(px - cx), abs(py - cy)
    if (px, py) == (cx, cy):
        return -min(px - left, right - px, py - top, bottom - py)
    return math.hypot(qx, qy) - radius


def colour_at(px, py):
    """The colour and coverage (0 or 1) at one sample point."""
    colour = None
    for kind, geometry, fill, stroke, width in SHAPES:
        if kind == "tile":
            d = tile_distance(px, py)
            if d <= 0:
                colour = TILE_LIGHT if py < TILE_SPLIT else TILE
            if stroke and abs(d) <= width / 2:
                colour = stroke
            continue
        if in_polygon(px, py, geometry):
            colour = fill
        if stroke and any(segment_distance(px, py, geometry[i], geometry[(i + 1) % len(geometry)])
                          <= width / 2 for i in range(len(geometry))):
            colour = stroke
    return colour


def render(size):
    grid = max(4, 256 // size)  # samples per pixel side
    scale = VIEW / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r = g = b = a = 0
            for sy in range(grid):
                for sx in range(grid):
                    c = colour_at((x + (sx + 0.5) / grid) * scale, (y + (sy + 0.5) / grid) * scale)
                    if c:
                        cr, cg, cb = rgb(c)
                        r, g, b, a = r + cr, g + cg, b + cb, a + 1
            n = grid * grid
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png_bytes(size, size, rows)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_desktop_icon.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "rabesko.svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(folder, f"rabesko-{size}.png"), "wb") as f:
            f.write(render(size))


if __name__ == "__main__":
    main()
