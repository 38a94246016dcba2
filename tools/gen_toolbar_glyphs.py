#!/usr/bin/env python3
"""Draws the toolbar glyphs and the status-bar icon of Rabesko as PNG files.

Every picture is built here from rectangles, lines, discs and small pixel
patterns, so the files in resources/toolbar/ can be remade at any time.  The
toolbar glyphs go side by side into one sheet, glyphs.png, whose "Glyphs"
text names them in order: the program reads one picture at start-up, not
twenty-two.

    tools/gen_toolbar_glyphs.py [output-folder]

Only the Python standard library is used (zlib for the PNG stream).
"""

import math
import os
import sys

from png_file import png_bytes

# --- colours (RGBA)
CLEAR = (0, 0, 0, 0)
INK = (32, 32, 40, 255)
PAPER = (255, 255, 255, 255)
SHADE = (200, 200, 208, 255)
GREY = (128, 128, 136, 255)
FOLDER = (236, 196, 72, 255)
FOLDER_DARK = (168, 120, 24, 255)
FOLDER_LIGHT = (252, 228, 140, 255)
BLUE = (40, 96, 200, 255)
BLUE_DARK = (20, 52, 128, 255)
BLUE_LIGHT = (170, 200, 240, 255)
RED = (208, 40, 40, 255)
GREEN = (32, 148, 64, 255)
BROWN = (150, 96, 48, 255)
BROWN_DARK = (96, 56, 24, 255)
TEXT = (72, 84, 112, 255)
WOOD = (196, 140, 80, 255)


class Canvas:
    def __init__(self, size):
        self.w = self.h = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Filled rectangle, corners inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, c):
        """Rectangle outline, corners inclusive."""
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        """Bresenham line; width 2 doubles it to the right and below."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            for ox in range(width):
                for oy in range(width):
                    self.put(x0 + ox, y0 + oy, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, c):
        """Filled polygon by scanlines through pixel centres."""
        ys = [p[1] for p in points]
        for y in range(max(0, min(ys)), min(self.h, max(ys) + 1)):
            cy = y + 0.5
            xs = []
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(math.ceil(xs[i] - 0.5), math.floor(xs[i + 1] - 0.5) + 1):
                    self.put(x, y, c)

    def outline(self, points, c):
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            self.line(ax, ay, bx, by, c)

    def disc(self, cx, cy, r, c):
        """Filled disc centred on pixel centre (cx + .5, cy + .5) or between pixels."""
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, c, thickness=1.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - thickness < d <= r:
                    self.put(x, y, c)

    def pattern(self, x0, y0, rows, colours):
        """Pixel pattern: one string per row, '.' transparent."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != '.':
                    self.put(x0 + dx, y0 + dy, colours[ch])

    def png(self):
        return png_bytes(self.w, self.h, pixel_rows(self.px))


def pixel_rows(px):
    return [bytes(v for p in row for v in p) for row in px]


def sheet(glyphs):
    """The glyphs side by side, left to right in the order given."""
    canvases = [draw() for draw in glyphs.values()]
    height = canvases[0].h
    rows = pixel_rows([[p for c in canvases for p in c.px[y]] for y in range(height)])
    return png_bytes(sum(c.w for c in canvases), height, rows,
                     {'Glyphs': ','.join(glyphs)})


# --- shared pieces

def page(c, x0, y0, x1, y1, fold=4, lines=True):
    """A sheet of paper with a folded top-right corner and text lines."""
    shape = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    c.polygon([(x0, y0), (x1 - fold + 1, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1),
               (x0, y1 + 1)], PAPER)
    c.outline(shape, INK)
    c.polygon([(x1 - fold, y0), (x1 - fold + 1, y0 + fold), (x1, y0 + fold)], SHADE)
    c.vline(x1 - fold, y0, y0 + fold, INK)
    c.hline(x1 - fold, x1, y0 + fold, INK)
    if lines:
        for y in range(y0 + fold + 2, y1 - 1, 2):
            c.hline(x0 + 2, x1 - 2, y, TEXT)


def folder(c, x0, y0, x1, y1):
    """A closed folder with a tab."""
    c.fill(x0 + 1, y0, x0 + 6, y0 + 1, FOLDER)
    c.hline(x0 + 1, x0 + 6, y0 - 1 + 0, FOLDER_DARK)
    c.fill(x0, y0 + 2, x1, y1, FOLDER)
    c.box(x0, y0 + 2, x1, y1, FOLDER_DARK)
    c.hline(x0 + 1, x1 - 1, y0 + 3, FOLDER_LIGHT)


def open_folder(c, x0, y0, x1, y1):
    folder(c, x0, y0, x1 - 2, y1)
    flap = [(x0 + 3, y0 + 7), (x1 + 1, y0 + 7), (x1 - 2, y1 + 1), (x0, y1 + 1)]
    c.polygon(flap, FOLDER_LIGHT)
    c.outline([(x0 + 3, y0 + 7), (x1, y0 + 7), (x1 - 3, y1), (x0, y1)], FOLDER_DARK)


def clock(c, cx, cy, r):
    """A clock face; (cx, cy) is the centre between pixels."""
    c.disc(cx, cy, r, PAPER)
    c.ring(cx, cy, r, INK, 1.2)
    x, y = int(cx), int(cy)
    c.vline(x, y - int(r) + 2, y, INK)
    c.hline(x, x + int(r) - 2, y, INK)
    c.put(x, y, RED)


def envelope(c, x0, y0, x1, y1):
    c.fill(x0, y0, x1, y1, PAPER)
    c.box(x0, y0, x1, y1, INK)
    mid = (x0 + x1) // 2
    c.line(x0, y0, mid, y0 + (y1 - y0) // 2 + 1, INK)
    c.line(x1, y0, mid + (1 if (x1 - x0) % 2 else 0), y0 + (y1 - y0) // 2 + 1, INK)


def cross(c, x0, y0, size):
    """A red X, two pixels thick."""
    c.line(x0, y0, x0 + size - 2, y0 + size - 2, RED, 2)
    c.line(x0 + size - 2, y0, x0, y0 + size - 2, RED, 2)


def floppy(c, x0, y0, x1, y1):
    c.fill(x0, y0, x1, y1, BLUE)
    c.box(x0, y0, x1, y1, BLUE_DARK)
    c.put(x1, y0, CLEAR)
    c.fill(x0 + 3, y0 + 1, x1 - 3, y0 + 6, PAPER)      # label
    c.hline(x0 + 4, x1 - 4, y0 + 3, TEXT)
    c.hline(x0 + 4, x1 - 4, y0 + 5, TEXT)
    c.fill(x0 + 4, y1 - 5, x1 - 4, y1 - 1, SHADE)      # shutter
    c.fill(x1 - 7, y1 - 4, x1 - 6, y1 - 2, BLUE_DARK)


def text_lines(c, rows, colour=TEXT):
    """rows: (x0, x1, y) spans, each two pixels high."""
    for x0, x1, y in rows:
        c.fill(x0, y, x1, y + 1, colour)


def arrow_right(c, x0, x1, y, colour):
    """Horizontal arrow, shaft two pixels high at y, y + 1, head at x1."""
    c.fill(x0, y, x1 - 3, y + 1, colour)
    for i in range(4):
        c.vline(x1 - 3 + i, y - 3 + i, y + 4 - i, colour)


# --- the glyphs, 20 x 20

def g_new():
    c = Canvas(20)
    page(c, 4, 2, 16, 18)
    c.pattern(0, 0, [
        '..y..',
        '.yWy.',
        'yWWWy',
        '.yWy.',
        '..y..',
    ], {'y': FOLDER_DARK, 'W': FOLDER})
    return c


def g_open_reservation():
    c = Canvas(20)
    open_folder(c, 1, 4, 15, 16)
    clock(c, 14.0, 13.0, 5.5)
    return c


def g_open():
    c = Canvas(20)
    open_folder(c, 1, 4, 17, 16)
    c.fill(12, 1, 13, 4, GREEN)
    c.pattern(10, 0, ['..g..', '.ggg.', 'ggggg'], {'g': GREEN})
    return c


def g_reserve():
    c = Canvas(20)
    envelope(c, 1, 4, 15, 14)
    clock(c, 14.0, 13.0, 5.5)
    return c


def g_save():
    c = Canvas(20)
    floppy(c, 2, 2, 17, 17)
    return c


def g_cancel_reservation():
    c = Canvas(20)
    envelope(c, 1, 3, 15, 13)
    cross(c, 10, 10, 9)
    return c


def g_close():
    c = Canvas(20)
    c.fill(2, 3, 16, 16, PAPER)
    c.box(2, 3, 16, 16, INK)
    c.fill(3, 4, 15, 6, BLUE)
    c.hline(3, 15, 7, INK)
    text_lines(c, [(4, 13, 9), (4, 10, 12)])
    cross(c, 10, 10, 9)
    return c


def g_check():
    c = Canvas(20)
    page(c, 2, 1, 14, 18)
    c.pattern(6, 8, [
        '..........gg',
        '.........ggg',
        '........ggg.',
        '.......ggg..',
        'gg....ggg...',
        'ggg..ggg....',
        '.ggggggg....',
        '..ggggg.....',
        '...ggg......',
        '....g.......',
    ], {'g': GREEN})
    return c


def g_save_as():
    c = Canvas(20)
    floppy(c, 1, 4, 14, 17)
    # a pencil writing a new name
    c.polygon([(10, 11), (17, 2), (20, 5), (13, 14)], FOLDER)
    c.line(10, 11, 17, 2, FOLDER_DARK)
    c.line(13, 14, 20, 5, FOLDER_DARK)
    c.polygon([(17, 1), (20, 1), (20, 5), (17, 2)], RED)
    c.polygon([(8, 15), (10, 11), (13, 14)], FOLDER_LIGHT)
    c.put(8, 14, INK)
    c.put(9, 14, INK)
    return c


def g_exit():
    c = Canvas(20)
    c.fill(3, 2, 11, 18, BROWN_DARK)           # door frame
    c.polygon([(4, 3), (10, 5), (10, 19), (4, 18)], WOOD)
    c.outline([(4, 3), (10, 5), (10, 18), (4, 17)], BROWN_DARK)
    c.put(8, 11, INK)
    arrow_right(c, 11, 19, 9, GREEN)
    return c


def g_undo():
    c = Canvas(20)
    # an arc from the right round the top, ending in a head that points left
    for t in range(0, 181, 3):
        a = math.radians(t)
        x = 10 + 6 * math.cos(a)
        y = 12 - 6 * math.sin(a)
        c.fill(int(round(x)) - 1 + 1, int(round(y)) - 1 + 1, int(round(x)) + 1, int(round(y)) + 1,
               BLUE)
    c.fill(14, 12, 17, 16, CLEAR)
    c.polygon([(1, 12), (9, 12), (5, 17)], BLUE)
    c.fill(15, 12, 16, 15, BLUE)
    return c


def g_cut():
    c = Canvas(20)
    c.line(6, 1, 12, 12, GREY, 2)     # blades
    c.line(13, 1, 7, 12, GREY, 2)
    c.line(6, 1, 11, 11, INK)
    c.line(14, 1, 8, 12, INK)
    for cx in (5.0, 15.0):            # handles
        c.ring(cx, 15.0, 3.6, RED, 1.6)
    c.put(10, 8, INK)
    return c


def g_copy():
    c = Canvas(20)
    page(c, 1, 1, 11, 14, fold=3)
    page(c, 7, 5, 18, 19, fold=3)
    return c


def clipboard(c):
    c.fill(2, 3, 15, 19, BROWN)
    c.box(2, 3, 15, 19, BROWN_DARK)
    c.fill(6, 1, 11, 4, GREY)
    c.box(6, 1, 11, 4, INK)


def g_paste():
    c = Canvas(20)
    clipboard(c)
    page(c, 8, 7, 18, 19, fold=3)
    return c


def g_quoted_paste():
    c = Canvas(20)
    clipboard(c)
    c.fill(6, 7, 18, 19, PAPER)
    c.box(6, 7, 18, 19, INK)
    for y in (9, 13, 17):
        c.pattern(8, y - 1, ['b..', '.b.', 'b..'], {'b': BLUE})
        c.hline(11, 16, y, TEXT)
    return c


def g_format():
    c = Canvas(20)
    text_lines(c, [(1, 14, 2), (1, 14, 6), (1, 14, 10), (1, 8, 14)])
    # the wrap arrow: down the right side and back into the next line
    c.fill(16, 3, 17, 12, BLUE)
    c.fill(11, 11, 17, 12, BLUE)
    c.pattern(8, 9, ['...b', '..bb', '.bbb', '.bbb', '..bb', '...b'], {'b': BLUE})
    return c


def align(rows):
    c = Canvas(20)
    text_lines(c, rows)
    return c


def g_align_left():
    return align([(1, 18, 2), (1, 12, 6), (1, 16, 10), (1, 10, 14), (1, 14, 17)])


def g_align_centre():
    return align([(1, 18, 2), (4, 15, 6), (2, 17, 10), (5, 14, 14), (3, 16, 17)])


def g_align_right():
    return align([(1, 18, 2), (7, 18, 6), (3, 18, 10), (9, 18, 14), (5, 18, 17)])


def g_indent():
    c = align([(1, 18, 2), (9, 18, 7), (9, 18, 11), (1, 18, 16)])
    arrow_right(c, 1, 7, 8, BLUE)
    return c


def g_select_all():
    c = Canvas(20)
    c.fill(1, 1, 18, 18, BLUE_LIGHT)
    for i in range(1, 19):             # dashed border
        if i % 3 != 0:
            for x, y in ((i, 1), (i, 18), (1, i), (18, i)):
                c.put(x, y, BLUE_DARK)
    text_lines(c, [(4, 15, 5), (4, 12, 9), (4, 14, 13)], BLUE_DARK)
    return c


def g_help():
    c = Canvas(20)
    c.disc(10.0, 10.0, 9.0, BLUE)
    c.ring(10.0, 10.0, 9.0, BLUE_DARK, 1.0)
    c.pattern(6, 4, [
        '.WWWWW.',
        'WW...WW',
        '.....WW',
        '....WW.',
        '...WW..',
        '...WW..',
        '.......',
        '...WW..',
        '...WW..',
    ], {'W': PAPER})
    return c


# --- the status-bar icon, 32 x 32.  The bar may show only its lower part,
# so the pen and the lines sit low.

def status_icon():
    c = Canvas(32)
    page(c, 3, 4, 24, 30, fold=6, lines=False)
    text_lines(c, [(6, 19, 13), (6, 21, 17), (6, 16, 21), (6, 19, 25)])
    # a pen across the sheet, nib down to the left
    c.polygon([(14, 26), (27, 12), (31, 16), (18, 30)], BLUE)
    c.line(14, 26, 27, 13, BLUE_DARK)
    c.line(18, 30, 30, 17, BLUE_DARK)
    c.line(27, 13, 30, 16, BLUE_DARK)
    c.polygon([(11, 32), (14, 26), (18, 30)], FOLDER_LIGHT)
    c.put(11, 31, INK)
    c.put(12, 31, INK)
    c.put(11, 30, INK)
    return c


GLYPHS = {
    'new': g_new,
    'open_reservation': g_open_reservation,
    'open': g_open,
    'reserve': g_reserve,
    'save': g_save,
    'cancel_reservation': g_cancel_reservation,
    'close': g_close,
    'check': g_check,
    'save_as': g_save_as,
    'exit': g_exit,
    'undo': g_undo,
    'cut': g_cut,
    'copy': g_copy,
    'paste': g_paste,
    'quoted_paste': g_quoted_paste,
    'format': g_format,
    'align_left': g_align_left,
    'align_centre': g_align_centre,
    'align_right': g_align_right,
    'indent': g_indent,
    'select_all': g_select_all,
    'help': g_help,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'resources', 'toolbar')
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'glyphs.png'), 'wb') as f:
        f.write(sheet(GLYPHS))
    with open(os.path.join(out, 'status_icon.png'), 'wb') as f:
        f.write(status_icon().png())

if __name__ == '__main__':
    main()
