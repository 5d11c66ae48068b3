#!/usr/bin/env python3
"""Draws the toolkit's built-in images and the logo and writes builtin_images.inc: the 79 images as
image texts (run-length coded palette data, LZSS coded deep data) and the logo as a PNG file.

    python3 make_builtin_images.py > builtin_images.inc
"""
import math
import struct
import sys
import zlib

# Colour indices of the toolkit's colour table.
BLACK, DKRED, DKGREEN, DKYELLOW, DKBLUE, DKMAGENTA, DKCYAN, LTGREY = range(8)
DKGREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)
VLT3D, LT3D, DK3D, VDK3D, WINBG, WINTEXT, SUNKENBG, DISABLEDTEXT = range(16, 24)
SELTEXT, TEXT3D = 27, 36
CLEAR = 255

# ---- shapes over continuous pixel coordinates (pixel (x, y) covers [x, x+1) x [y, y+1)) ----


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in < (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def seg(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= (w / 2) ** 2
    return inside


def poly(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                result = not result
        return result
    return inside


def arc(cx, cy, r, w, a0, a1):
    """A stroke of width w along the circle, from angle a0 to a1 (degrees, clockwise from east)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def diff(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def rotated(points, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [(cx + (px - cx) * c - (py - cy) * s, cy + (px - cx) * s + (py - cy) * c) for px, py in points]


# ---- rendering ----


def render_index(w, h, layers):
    """Palette pixels: the last layer covering a pixel's centre gives its colour index."""
    out = [CLEAR] * (w * h)
    for y in range(h):
        for x in range(w):
            for shape, colour in layers:
                if shape(x + 0.5, y + 0.5):
                    out[y * w + x] = colour
    return out


def render_rgba(w, h, layers, samples=4):
    """Red, green, blue and alpha by supersampling, layers composited over one another."""
    out = []
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for shape, (cr, cg, cb) in layers:
                hits = sum(1 for oy in offsets for ox in offsets if shape(x + ox, y + oy))
                if hits:
                    cover = hits / (samples * samples)
                    r, g, b = (r * a * (1 - cover) + cr * cover), (g * a * (1 - cover) + cg * cover), \
                        (b * a * (1 - cover) + cb * cover)
                    a = a * (1 - cover) + cover
                    r, g, b = r / a, g / a, b / a
            out.append((round(r), round(g), round(b), round(a * 255)))
    return out


def outline(w, h, pixels, colour):
    """Pixels next to the picture (eight neighbours) take the colour, as a cursor's edge."""
    out = list(pixels)
    for y in range(h):
        for x in range(w):
            if pixels[y * w + x] != CLEAR:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < w and 0 <= ny < h and pixels[ny * w + nx] != CLEAR:
                        out[y * w + x] = colour
    return out


def art(rows, legend):
    """Palette pixels from rows of characters."""
    return [legend[c] for row in rows for c in row]


# ---- the image text ----


def palette_data(pixels):
    out = []
    i = 0
    while i < len(pixels):
        j = i
        while j < len(pixels) and pixels[j] == pixels[i]:
            j += 1
        run = j - i
        value = pixels[i]
        assert value <= 0xBF or value == 0xFF, value
        if run >= 3:
            n = run - 3
            while True:
                out.append(0xC0 | (n & 31))
                n >>= 5
                if n == 0:
                    break
            out.append(value)
        else:
            out.extend([value] * run)
        i = j
    return out


def lzss(data):
    out = []
    group = []
    flags = 0
    bit = 0
    heads = {}
    i = 0

    def flush():
        nonlocal group, flags, bit
        if bit:
            out.append(flags)
            out.extend(group)
        group, flags, bit = [], 0, 0

    while i < len(data):
        best, best_at = 0, 0
        key = bytes(data[i:i + 3])
        for j in reversed(heads.get(key, [])[-64:]):
            if i - j > 4096 - 18:
                break
            n = 0
            while n < 16 and i + n < len(data) and data[j + n] == data[i + n]:
                n += 1
            if n > best:
                best, best_at = n, j
        step = best if best >= 3 else 1
        if best >= 3:
            pos = (4080 + best_at) % 4096
            group.extend([pos & 0xFF, ((pos >> 4) & 0xF0) | (best - 3)])
        else:
            flags |= 1 << bit
            group.append(data[i])
        bit += 1
        if bit == 8:
            flush()
        for k in range(i, i + step):
            heads.setdefault(bytes(data[k:k + 3]), []).append(k)
        i += step
    flush()
    return out


def image_text(name, w, h, depth, pixels, hotspot=None):
    lines = ["(Image %s" % name, "    (Resources",
             "        (.Width     %d)" % w, "        (.Height    %d)" % h, "        (.Depth     %d)" % depth]
    if hotspot is not None:
        lines.append("        (.HotSpot   %d)" % (hotspot[1] * w + hotspot[0]))
    lines.append("    )")
    lines.append("    (Data")
    if depth >= 24:
        raw = []
        for p in pixels:
            raw.extend(p)
        data = lzss(raw)
    else:
        data = palette_data(pixels)
    for k in range(0, len(data), 32):
        lines.append("        " + "".join("%02X" % b for b in data[k:k + 32]))
    lines.append("    )")
    lines.append(")")
    return "\n".join(lines) + "\n"


# ---- depth 24 from colours ----


def direct(pixels):
    """Depth-24 pixels from RGBA: direct colours, transparent where alpha is below half."""
    return [(r, g, b, 1) if a >= 128 else (0, 0, 0, 3) for r, g, b, a in pixels]


# ---- cursors (32 x 32, depth 4) ----

ARROW = [(1, 1), (1, 18), (5, 14), (8, 21), (10.5, 20), (7.6, 13.2), (13, 13.2)]


def arrow_cursor(extra=None, fill=WHITE):
    layers = [(poly(ARROW), fill), (rect(1, 1, 2, 3), fill)]
    if extra:
        layers.extend(extra)
    return outline(32, 32, render_index(32, 32, layers), BLACK)


def hourglass(x0, y0, w, h):
    mid_x, mid_y = x0 + w / 2, y0 + h / 2
    glass = union(poly([(x0 + 1, y0 + 2), (x0 + w - 1, y0 + 2), (mid_x + 0.8, mid_y), (x0 + w - 1, y0 + h - 2),
                        (x0 + 1, y0 + h - 2), (mid_x - 0.8, mid_y)]),
                  rect(x0, y0, x0 + w, y0 + 2), rect(x0, y0 + h - 2, x0 + w, y0 + h))
    sand = union(poly([(x0 + 3, y0 + 3.5), (x0 + w - 3, y0 + 3.5), (mid_x, mid_y - 1)]),
                 poly([(mid_x, mid_y + 1.5), (x0 + w - 2.5, y0 + h - 2), (x0 + 2.5, y0 + h - 2)]))
    return [(glass, WHITE), (sand, DKGREY), (rect(x0, y0, x0 + w, y0 + 1), BLACK),
            (rect(x0, y0 + h - 1, x0 + w, y0 + h), BLACK)]


def double_arrow(cx, cy, degrees, half, head=5, shaft=3):
    shaft_shape = poly(rotated([(cx - half + head, cy - shaft / 2), (cx + half - head, cy - shaft / 2),
                                (cx + half - head, cy + shaft / 2), (cx - half + head, cy + shaft / 2)],
                               cx, cy, degrees))
    left = poly(rotated([(cx - half, cy), (cx - half + head + 0.5, cy - head), (cx - half + head + 0.5, cy + head)],
                        cx, cy, degrees))
    right = poly(rotated([(cx + half, cy), (cx + half - head - 0.5, cy - head), (cx + half - head - 0.5, cy + head)],
                         cx, cy, degrees))
    return union(shaft_shape, left, right)


def sash(cx, cy, vertical, bars):
    shapes = []
    if bars == 2:
        shapes += [rect(cx - 3, cy - 10, cx - 1, cy + 10), rect(cx + 1, cy - 10, cx + 3, cy + 10)]
    else:
        shapes += [rect(cx - 1, cy - 10, cx + 1, cy + 10)]
    shapes += [poly([(cx - 13, cy), (cx - 7, cy - 6), (cx - 7, cy + 6)]), rect(cx - 7, cy - 1.5, cx - 3, cy + 1.5),
               poly([(cx + 13, cy), (cx + 7, cy - 6), (cx + 7, cy + 6)]), rect(cx + 3, cy - 1.5, cx + 7, cy + 1.5)]
    shape = union(*shapes)
    if vertical:
        shape = (lambda s: lambda x, y: s(cx + (y - cy), cy + (x - cx)))(shape)
    return shape


def doc_box(dashed=False):
    box = rect(13, 19, 27, 30)
    inner = rect(14, 20, 26, 29)
    if dashed:
        edge = diff(box, inner)
        dash = lambda x, y: edge(x, y) and (int(x) + int(y)) % 2 == 0
        return [(inner, CLEAR), (dash, BLACK)]
    return [(box, BLACK), (inner, WHITE)]


def centred(shape_fn):
    return outline(32, 32, render_index(32, 32, shape_fn()), BLACK)


def cursors():
    c = 15.5
    yield "UI arrow cursor image", arrow_cursor(), (0, 0)
    yield "UI app starting cursor image", arrow_cursor(hourglass(15, 16, 11, 14)), (0, 0)
    busy = outline(32, 32, render_index(32, 32, hourglass(8, 4, 16, 24)), BLACK)
    yield "UI busy cursor image", busy, (15, 15)
    ibeam = union(rect(15, 6, 17, 26), rect(11, 5, 15, 7), rect(17, 5, 21, 7), rect(11, 25, 15, 27),
                  rect(17, 25, 21, 27))
    yield "UI ibeam cursor image", outline(32, 32, render_index(32, 32, [(ibeam, BLACK)]), WHITE), (15, 15)
    no = union(ring(16, 16, 11, 7.5), seg(9, 9, 23, 23, 4))
    yield "UI illegal cursor image", centred(lambda: [(no, RED)]), (15, 15)
    hand = union(rect(11, 5, 14, 17), circle(12.5, 5.5, 1.5), rect(11, 14, 24, 26), rect(14, 12, 17, 16),
                 rect(17, 13, 20, 16), rect(20, 14, 23, 17), poly([(11, 18), (7, 14.5), (5.5, 16), (11, 24)]),
                 rect(13, 26, 23, 29))
    creases = union(rect(14, 15, 14.6, 18), rect(17, 15, 17.6, 18), rect(20, 16, 20.6, 18))
    yield "UI link cursor image", outline(32, 32, render_index(32, 32, [(hand, WHITE), (creases, BLACK)]),
                                          BLACK), (12, 5)
    question = union(arc(19, 6.5, 3.5, 2.2, 180, 90), seg(19, 10, 19, 12.5, 2.2), rect(18, 14.5, 20.2, 16.5))
    yield "UI help cursor image", arrow_cursor([(question, BLACK)]), (0, 0)
    yield "UI drag add cursor image", arrow_cursor(doc_box() + [(rect(19, 21, 21, 28), BLACK),
                                                                (rect(16, 23.5, 24, 25.5), BLACK)]), (0, 0)
    yield "UI drag sub cursor image", arrow_cursor(doc_box() + [(rect(16, 23.5, 24, 25.5), BLACK)]), (0, 0)
    yield "UI drag move cursor image", arrow_cursor(doc_box(dashed=True)), (0, 0)
    yield "UI horz size cursor image", centred(lambda: [(double_arrow(c, c, 0, 13), WHITE)]), (15, 15)
    yield "UI vert size cursor image", centred(lambda: [(double_arrow(c, c, 90, 13), WHITE)]), (15, 15)
    yield "UI all size cursor image", centred(lambda: [(union(double_arrow(c, c, 0, 13),
                                                              double_arrow(c, c, 90, 13)), WHITE)]), (15, 15)
    yield "UI NWSE size cursor image", centred(lambda: [(double_arrow(c, c, 45, 12), WHITE)]), (15, 15)
    yield "UI NESW size cursor image", centred(lambda: [(double_arrow(c, c, -45, 12), WHITE)]), (15, 15)
    yield "UI horz sash cursor image", centred(lambda: [(sash(c, c, False, 2), WHITE)]), (15, 15)
    yield "UI vert sash cursor image", centred(lambda: [(sash(c, c, True, 2), WHITE)]), (15, 15)
    yield "UI horz header cursor image", centred(lambda: [(sash(16.5, 16.5, False, 1), WHITE)]), (16, 16)
    yield "UI vert header cursor image", centred(lambda: [(sash(16.5, 16.5, True, 1), WHITE)]), (16, 16)


# ---- small palette pictures ----

MONO = {'#': 0, '.': CLEAR, 'o': 1}


def caption_buttons():
    yield "UI close image", [
        "##.....##",
        "###...###",
        ".###.###.",
        "..#####..",
        "...###...",
        "..#####..",
        ".###.###.",
        "###...###",
        "##.....##"]
    yield "UI restore image", [
        "..#######",
        "..#######",
        "..#.....#",
        "#######.#",
        "#######.#",
        "#.....###",
        "#.....#..",
        "#.....#..",
        "#######.."]
    yield "UI minimize image", [
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".######..",
        ".######.."]
    yield "UI maximize image", [
        "#########",
        "#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########"]


SIZE_BOX = [
    ".............",
    "...........w.",
    "..........wd.",
    ".........wdd.",
    "........w....",
    ".......wd..w.",
    "......wdd.wd.",
    ".....w...wdd.",
    "....wd..w....",
    "...wdd.wd..w.",
    "......wdd.wd.",
    ".........wdd.",
    "............."]

THREE_D = {'.': CLEAR, 'w': VLT3D, 'l': LT3D, 'd': DK3D, 'k': VDK3D, ' ': WINBG, 't': WINTEXT,
           's': SUNKENBG, 'g': DISABLEDTEXT, 'x': TEXT3D, 'S': SELTEXT}

CHECK_FRAME = [
    "dddddddddddd.",
    "dkkkkkkkkkkl.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dk         l.",
    "dllllllllllll",
    "wwwwwwwwwwwww"]

CHECK_MARK = [(3, 5), (3, 6), (3, 7), (4, 6), (4, 7), (4, 8), (5, 7), (5, 8), (5, 9), (6, 6), (6, 7), (6, 8),
              (7, 5), (7, 6), (7, 7), (8, 4), (8, 5), (8, 6), (9, 3), (9, 4), (9, 5)]


def check_box(mark, fill=' ', colour='t'):
    rows = [list(r) for r in CHECK_FRAME]
    for y in range(2, 11):
        for x in range(2, 11):
            rows[y][x] = fill
    if mark:
        for x, y in CHECK_MARK:
            rows[y][x] = colour
    return ["".join(r) for r in rows]


def menu_check(kind):
    rows = [["."] * 13 for _ in range(13)]
    if kind == "sel":
        for x, y in CHECK_MARK:
            rows[y][x] = "#"
    elif kind == "mv":
        for y in range(4, 9):
            for x in range(4, 9):
                rows[y][x] = "#"
    return ["".join(r) for r in rows]


RADIO = [
    "....dddd....",
    "..ddkkkkdd..",
    ".dkk    kkw.",
    ".dk      lw.",
    "dk        lw",
    "dk        lw",
    "dk        lw",
    "dk        lw",
    ".dk      lw.",
    ".wll    llw.",
    "..wwllllww..",
    "....wwww...."]


def radio(selected):
    rows = [list(r) for r in RADIO]
    if selected:
        for y in range(4, 8):
            for x in range(4, 8):
                if not ((x in (4, 7)) and (y in (4, 7))):
                    rows[y][x] = "t"
    return ["".join(r) for r in rows]


def menu_radio(selected):
    rows = [["."] * 13 for _ in range(13)]
    if selected:
        for y in range(13):
            for x in range(13):
                if (x - 6) ** 2 + (y - 6) ** 2 <= 6.5:
                    rows[y][x] = "#"
    return ["".join(r) for r in rows]


def triangle(w, h, direction, ink):
    """A filled arrow head in a w x h box pointing up, down, left or right."""
    rows = [["."] * w for _ in range(h)]
    if direction in ("up", "down"):
        for k in range(h):
            row = k if direction == "up" else h - 1 - k
            for x in range(w // 2 - k, w // 2 + k + 1):
                if 0 <= x < w:
                    rows[row][x] = ink
    else:
        for k in range(w):
            col = k if direction == "left" else w - 1 - k
            for y in range(h // 2 - k, h // 2 + k + 1):
                if 0 <= y < h:
                    rows[y][col] = ink
    return ["".join(r) for r in rows]


def chevrons(w, h, direction):
    """Two stacked chevrons pointing the given way."""
    rows = [["."] * w for _ in range(h)]
    for first in (0, 4):
        for k in range(3):
            for d in range(-k, k + 1):
                if direction in ("up", "down"):
                    y = first + k if direction == "up" else h - 1 - first - k
                    if abs(d) == k:
                        rows[y][w // 2 + d] = "x"
                else:
                    x = first + k if direction == "left" else w - 1 - first - k
                    if abs(d) == k:
                        rows[h // 2 + d][x] = "x"
    return ["".join(r) for r in rows]


def cascade_menu():
    rows = [["."] * 13 for _ in range(13)]
    for k in range(4):
        for y in range(6 - 3 + k, 6 + 3 - k + 1):
            rows[y][5 + k] = "#"
    return ["".join(r) for r in rows]


# ---- 16 x 16 and 32 x 32 pictures in direct colour ----

INK = (40, 40, 40)
PAPER = (255, 255, 255)
FOLDER = (236, 196, 84)
FOLDER_DARK = (170, 126, 34)
FOLDER_LIGHT = (250, 226, 150)
STEEL = (170, 176, 186)
STEEL_DARK = (96, 102, 112)
SCREEN = (58, 110, 200)
LED = (40, 200, 70)


def folder(open_=False):
    layers = [(rect(1, 3, 7, 5), FOLDER_DARK), (rect(2, 4, 6, 5), FOLDER),
              (rect(1, 4, 15, 14), FOLDER_DARK), (rect(2, 5, 14, 13), FOLDER)]
    if open_:
        layers += [(rect(3, 6, 13, 10), PAPER),
                   (poly([(0, 8), (12.5, 8), (15.5, 14), (2.5, 14)]), FOLDER_DARK),
                   (poly([(1.2, 9), (12, 9), (14, 13), (3, 13)]), FOLDER_LIGHT)]
    return layers


def page(x0, y0, x1, y1, fold=3):
    body = poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    inner = poly([(x0 + 1, y0 + 1), (x1 - fold - 0.5, y0 + 1), (x1 - 1, y0 + fold + 0.5), (x1 - 1, y1 - 1),
                  (x0 + 1, y1 - 1)])
    corner = poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    return [(body, INK), (inner, PAPER), (corner, STEEL)]


def drive(x0=1, y0=5, x1=15, y1=12):
    return [(rect(x0, y0, x1, y1), STEEL_DARK), (rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1), STEEL),
            (rect(x0 + 2, y1 - 3, x0 + 8, y1 - 2), STEEL_DARK), (rect(x1 - 4, y1 - 3, x1 - 2, y1 - 2), LED)]


def monitor(x0, y0, w, h):
    return [(rect(x0, y0, x0 + w, y0 + h), INK), (rect(x0 + 1, y0 + 1, x0 + w - 1, y0 + h - 1), SCREEN),
            (rect(x0 + w / 2 - 1, y0 + h, x0 + w / 2 + 1, y0 + h + 1), INK),
            (rect(x0 + 1, y0 + h + 1, x0 + w - 1, y0 + h + 2), INK)]


def small_pictures():
    yield "UI dir open image", folder(open_=True)
    yield "UI dir closed image", folder()
    yield "UI dir current image", folder(open_=True) + [(circle(8, 11, 2.2), (40, 150, 60))]
    zipper = lambda x, y: 7 <= x < 9 and 5 <= y < 13 and (int(x) + int(y)) % 2 == 0
    yield "UI zipfile image", folder() + [(rect(7, 5, 9, 13), (90, 90, 90)), (zipper, PAPER)]
    yield "UI file image", page(3, 1, 13, 15) + [(rect(5, 6, 11, 7), STEEL), (rect(5, 8, 11, 9), STEEL),
                                                  (rect(5, 10, 10, 11), STEEL)]
    yield "UI desktop image", monitor(1, 2, 14, 10) + [(rect(3, 4, 5, 6), PAPER), (rect(3, 7, 5, 9), FOLDER)]
    yield "UI host image", [(rect(10, 2, 15, 15), STEEL_DARK), (rect(11, 3, 14, 14), STEEL),
                            (rect(11, 11, 12, 12), LED)] + monitor(0, 3, 10, 8)
    yield "UI network image", [(rect(7, 9, 9, 13), INK), (rect(2, 13, 14, 14), INK)] + monitor(3, 1, 10, 7) + \
        [(rect(1, 12, 4, 15), STEEL_DARK), (rect(12, 12, 15, 15), STEEL_DARK)]
    yield "UI floppy device image", [(rect(1, 1, 15, 15), (30, 50, 120)), (rect(4, 1, 11, 6), STEEL),
                                     (rect(8, 2, 10, 5), STEEL_DARK), (rect(3, 8, 13, 15), PAPER),
                                     (rect(4, 10, 12, 11), STEEL), (rect(4, 12, 12, 13), STEEL)]
    yield "UI fixed device image", drive()
    yield "UI cdrom device image", drive(1, 9, 15, 15) + [(circle(8, 6, 5.5), STEEL_DARK),
                                                          (circle(8, 6, 4.6), (214, 220, 232)),
                                                          (circle(8, 6, 1.5), STEEL_DARK)]
    yield "UI remote device image", drive(1, 2, 15, 9) + [(rect(7, 9, 9, 13), INK), (rect(2, 13, 14, 15), INK),
                                                          (rect(7, 13, 9, 15), LED)]
    legs = lambda x, y: (3 <= y < 5 or 11 <= y < 13) and 3 <= x < 13 and int(x) % 2 == 1
    yield "UI memory device image", [(legs, STEEL_DARK), (rect(2, 5, 14, 11), INK),
                                     (rect(3, 6, 5, 8), (90, 90, 90))]
    yield "UI removable device image", drive(1, 4, 15, 13) + [(rect(3, 6, 13, 8), INK)]
    yield "UI floppy 5.25 device image", [(rect(1, 1, 15, 15), INK), (circle(8, 8, 2.5), PAPER),
                                          (circle(8, 8, 1.2), INK), (rect(7, 11, 9, 15), STEEL),
                                          (rect(3, 2, 6, 4), PAPER)]


def file_select():
    layers = page(4, 2, 22, 28, fold=5)
    layers += [(rect(7, 9, 19, 10), STEEL), (rect(7, 12, 19, 13), STEEL), (rect(7, 15, 16, 16), STEEL)]
    layers += [(seg(22, 22, 29, 29, 3.5), STEEL_DARK), (circle(18, 18, 7), INK),
               (circle(18, 18, 5.5), (210, 230, 250)), (arc(18, 18, 4, 1.2, 200, 260), PAPER)]
    return render_rgba(32, 32, layers)


# ---- the message images ----

MESSAGE_RGB = {RED: (214, 48, 42), YELLOW: (250, 200, 32), BLUE: (38, 98, 208), WHITE: (255, 255, 255),
               BLACK: (24, 24, 24), DKRED: (140, 22, 18), DKBLUE: (20, 52, 130), DKYELLOW: (176, 128, 8)}


def message_layers(kind, s):
    """The layers of a message symbol of size s (32 or 16), colour indices standing for colours."""
    k = s / 32
    c = s / 2
    if kind == "warning":
        tri = poly([(c, 1.5 * k), (s - 1 * k, s - 3 * k), (1 * k, s - 3 * k)])
        inner = poly([(c, 4.5 * k), (s - 3.5 * k, s - 4.5 * k), (3.5 * k, s - 4.5 * k)])
        bang = union(poly([(c - 2 * k, 10 * k), (c + 2 * k, 10 * k), (c + 1.2 * k, 21 * k), (c - 1.2 * k, 21 * k)]),
                     circle(c, 24.5 * k, 1.8 * k))
        return [(tri, DKYELLOW), (inner, YELLOW), (bang, BLACK)]
    body = RED if kind == "error" else BLUE
    edge = DKRED if kind == "error" else DKBLUE
    layers = [(circle(c, c, 15 * k), edge), (circle(c, c, 13.6 * k), body)]
    if kind == "error":
        layers.append((union(seg(c - 6 * k, c - 6 * k, c + 6 * k, c + 6 * k, 3.6 * k),
                             seg(c + 6 * k, c - 6 * k, c - 6 * k, c + 6 * k, 3.6 * k)), WHITE))
    elif kind == "info":
        layers.append((union(circle(c, 8.5 * k, 2.2 * k), rect(c - 1.9 * k, 13 * k, c + 1.9 * k, 24 * k),
                             rect(c - 4 * k, 22 * k, c + 4 * k, 24.5 * k), rect(c - 4 * k, 13 * k, c, 15 * k)), WHITE))
    else:
        layers.append((union(arc(c, 12 * k, 5 * k, 3.4 * k, 170, 75), seg(c + 1.3 * k, 16.6 * k, c, 19.5 * k, 3.4 * k),
                             seg(c, 19 * k, c, 20.5 * k, 3.4 * k), circle(c, 25 * k, 2 * k)), WHITE))
    return layers


def message_images():
    for kind in ("error", "warning", "info", "question"):
        for small in (False, True):
            s = 16 if small else 32
            name = "UI %s%s image" % ("small " if small else "", kind)
            layers = message_layers(kind, s)
            classic = render_index(s, s, [(shape, {DKYELLOW: BLACK}.get(colour, colour))
                                          for shape, colour in layers])
            if kind != "warning":
                classic = render_index(s, s, [(shape, BLACK if colour in (DKRED, DKBLUE) else colour)
                                              for shape, colour in layers])
            rich = render_rgba(s, s, [(shape, MESSAGE_RGB[colour]) for shape, colour in layers])
            yield name, s, classic, rich


# ---- the logo: an elm leaf on a rounded square ----


def logo_png():
    s = 174
    c = s / 2
    square = lambda x, y: (max(abs(x - c) - 64, 0) ** 2 + max(abs(y - c) - 64, 0) ** 2) <= 20 ** 2
    leaf_points = []
    for i in range(64):
        t = i / 63 * math.pi
        leaf_points.append((c + 46 * math.sin(t) * (1 - 0.25 * math.cos(t)), c - 62 * math.cos(t)))
    for i in range(64):
        t = math.pi - i / 63 * math.pi
        leaf_points.append((c - 46 * math.sin(t) * (1 - 0.25 * math.cos(t)) - 4 * math.sin(t) ** 2, c - 62 * math.cos(t)))
    leaf = poly(rotated(leaf_points, c, c, 35))
    vein = poly(rotated([(c - 1.6, c - 56), (c + 1.6, c - 56), (c + 3, c + 74), (c - 3, c + 74)], c, c, 35))
    side = []
    for k in range(-4, 5):
        if k == 0:
            continue
        y = c + k * 11
        direction = 1 if k > 0 else -1
        side.append(poly(rotated([(c, y - 1.2), (c + 30, y - 14 - 1), (c + 30, y - 14 + 1.2), (c, y + 1.2)],
                                 c, c, 35)))
        side.append(poly(rotated([(c, y - 1.2), (c - 30, y - 14 - 1), (c - 30, y - 14 + 1.2), (c, y + 1.2)],
                                 c, c, 35)))
        del direction
    veins = union(vein, lambda x, y: leaf(x, y) and any(p(x, y) for p in side))
    layers = [(square, (28, 74, 60)), (leaf, (120, 196, 92)), (veins, (56, 128, 60))]
    pixels = render_rgba(s, s, layers, samples=2)
    raw = bytearray()
    for y in range(s):
        raw.append(0)
        for x in range(s):
            raw.extend(pixels[y * s + x])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", s, s, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---- the table ----


def rows():
    """(name, classic text, rich text) in the table's order."""
    for name, pixels, hot in cursors():
        yield name, None, image_text(name, 32, 32, 4, pixels, hot)
    for name, picture in caption_buttons():
        yield name, None, image_text(name, 9, 9, 1, art(picture, MONO))
    yield "UI size box image", None, image_text("UI size box image", 13, 13, 8, art(SIZE_BOX, THREE_D))
    yield "UI file select image", None, image_text("UI file select image", 32, 32, 24, direct(file_select()))
    for name, layers in small_pictures():
        yield name, None, image_text(name, 16, 16, 24, direct(render_rgba(16, 16, layers, samples=1)))
    for name, s, classic, rich in message_images():
        yield name, image_text(name, s, s, 4, classic), image_text(name, s, s, 32, rich)
    check = [("unsel", check_box(False)), ("sel", check_box(True)), ("mv", check_box(True, 's', 'g'))]
    for kind, picture in check:
        name = "UI CheckButton %s image" % kind
        yield name, None, image_text(name, 13, 13, 8, art(picture, THREE_D))
    for kind in ("unsel", "sel", "mv"):
        name = "UI Menu CheckButton %s image" % kind
        yield name, None, image_text(name, 13, 13, 1, art(menu_check(kind), MONO))
    for kind, selected in (("unsel", False), ("sel", True)):
        name = "UI RadioGroup %s image" % kind
        yield name, None, image_text(name, 12, 12, 8, art(radio(selected), THREE_D))
    for kind, selected in (("unsel", False), ("sel", True)):
        name = "UI Menu RadioGroup %s image" % kind
        yield name, None, image_text(name, 13, 13, 1, art(menu_radio(selected), MONO))
    for kind, ink in (("unsel", "x"), ("sel", "S")):
        name = "UI Cascade %s image" % kind
        yield name, None, image_text(name, 7, 4, 8, art(triangle(7, 4, "down", ink), THREE_D))
    for kind in ("unsel", "sel"):
        name = "UI Menu Cascade %s image" % kind
        yield name, None, image_text(name, 13, 13, 1, art(cascade_menu(), MONO))
    yield "UI SpinBox up image", None, image_text("UI SpinBox up image", 3, 2, 8,
                                                  art(triangle(3, 2, "up", "x"), THREE_D))
    yield "UI SpinBox down image", None, image_text("UI SpinBox down image", 3, 2, 8,
                                                    art(triangle(3, 2, "down", "x"), THREE_D))
    for direction in ("up", "down"):
        name = "UI ScrollBar %s image" % direction
        yield name, None, image_text(name, 7, 4, 8, art(triangle(7, 4, direction, "x"), THREE_D))
    for direction in ("left", "right"):
        name = "UI ScrollBar %s image" % direction
        yield name, None, image_text(name, 4, 7, 8, art(triangle(4, 7, direction, "x"), THREE_D))
    for direction in ("up", "down"):
        name = "UI Menu ScrollBar %s image" % direction
        yield name, None, image_text(name, 7, 4, 1, art(triangle(7, 4, direction, "#"), MONO))
    yield "UI OptionMenu image", None, image_text("UI OptionMenu image", 7, 4, 8,
                                                  art(triangle(7, 4, "down", "x"), THREE_D))
    for direction in ("up", "down"):
        name = "UI ToolBar %s image" % direction
        yield name, None, image_text(name, 5, 8, 8, art(chevrons(5, 8, direction), THREE_D))
    for direction in ("left", "right"):
        name = "UI ToolBar %s image" % direction
        yield name, None, image_text(name, 8, 5, 8, art(chevrons(8, 5, direction), THREE_D))
    for kind in ("unsel", "sel"):
        name = "UI FlyOutButton horz %s image" % kind
        yield name, None, image_text(name, 3, 5, 1, art(triangle(3, 5, "right", "#"), MONO))
    for kind in ("unsel", "sel"):
        name = "UI FlyOutButton vert %s image" % kind
        yield name, None, image_text(name, 5, 3, 1, art(triangle(5, 3, "down", "#"), MONO))


def literal(text):
    return "R\"bif(" + text + ")bif\"" if text is not None else "nullptr"


def main():
    out = sys.stdout
    out.write("// Made by make_builtin_images.py; rewrite it with that script, not by hand.\n")
    out.write("constexpr BuiltinRow kBuiltins[] = {\n")
    count = 0
    for name, classic, rich in rows():
        out.write("    {\"%s\",\n     %s,\n     %s},\n" % (name, literal(classic), literal(rich)))
        count += 1
    out.write("};\n")
    assert count == 79, count
    png = logo_png()
    out.write("constexpr unsigned char kLogoPng[] = {\n")
    for k in range(0, len(png), 20):
        out.write("    " + ", ".join("0x%02X" % b for b in png[k:k + 20]) + ",\n")
    out.write("};\n")


if __name__ == "__main__":
    main()
