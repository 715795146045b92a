#!/usr/bin/env python3
"""Draws the thirteen small pictures of the tray icon and its menu.

Writes one .ico per image key into src/ui/tray/icons/ (file name = key), each holding 32-bit
images at 16, 20, 24, 32, 40 and 48 pixels, the small-icon sizes of 100 % to 300 % scale.

Every picture is laid out on a 16-unit grid. Straight edges are snapped to whole pixels at each
size, so frames and bars stay sharp at 16 px (100 %) and 32 px (200 %); round shapes are
supersampled and averaged down. Images are stored as classic DIBs with an AND mask, which every
version of Windows and Wine reads.

    tools/draw-tray-icons.py [OUTPUT_FOLDER] [--preview SHEET.png]

The preview sheet shows every picture at 16 and 32 px, enlarged four times, for checking by eye.
Run it again after changing a drawing; the .ico files are kept in the repository.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = [16, 20, 24, 32, 40, 48]
SS = 6  # supersampling factor for round shapes

TRANSPARENT = (0, 0, 0, 0)
FRAME = (60, 72, 92, 255)
TITLE = (40, 110, 200, 255)
PAGE = (250, 250, 252, 255)
SIGHT = (120, 128, 140, 255)
RED = (214, 32, 32, 255)
WHITE = (255, 255, 255, 255)
GREEN = (30, 150, 50, 255)
GREY = (96, 100, 108, 255)
STEEL = (110, 120, 135, 255)
BLUE = (40, 110, 200, 255)
LIGHT_BLUE = (110, 170, 235, 255)
GOLD = (220, 170, 40, 255)
DARK_GOLD = (150, 110, 20, 255)


def over(dst, src, coverage):
    a = src[3] / 255.0 * coverage
    if a <= 0:
        return dst
    b = dst[3] / 255.0
    out_a = a + b * (1 - a)
    return tuple(int(round((src[i] * a + dst[i] * b * (1 - a)) / out_a)) for i in range(3)) + (
        int(round(out_a * 255)),)


class Canvas:
    """One picture at one size. Coordinates are grid units (16 to the picture's width)."""

    def __init__(self, size):
        self.size = size
        self.k = size / 16.0
        self.px = [[TRANSPARENT] * size for _ in range(size)]

    # -- pixel-snapped shapes -------------------------------------------------------------------
    def snap(self, units):
        return int(round(units * self.k))

    def width(self, units):
        return max(1, int(round(units * self.k)))

    def rect(self, x0, y0, x1, y1, color):
        """A filled rectangle, edges on whole pixels."""
        for y in range(max(0, self.snap(y0)), min(self.size, self.snap(y1))):
            for x in range(max(0, self.snap(x0)), min(self.size, self.snap(x1))):
                self.px[y][x] = over(self.px[y][x], color, 1.0)

    def line_rect(self, x0, y0, x1, y1, thickness, color):
        """A rectangle outline whose border is `thickness` units wide, at least one pixel."""
        t = self.width(thickness) / self.k
        self.rect(x0, y0, x1, y0 + t, color)
        self.rect(x0, y1 - t, x1, y1, color)
        self.rect(x0, y0, x0 + t, y1, color)
        self.rect(x1 - t, y0, x1, y1, color)

    # -- supersampled shapes --------------------------------------------------------------------
    def shape(self, inside, bbox, color):
        """Fills every pixel by the share of its samples for which inside(u, v) holds (units)."""
        x0, y0, x1, y1 = bbox
        for y in range(max(0, int(math.floor(y0 * self.k)) - 1),
                       min(self.size, int(math.ceil(y1 * self.k)) + 1)):
            for x in range(max(0, int(math.floor(x0 * self.k)) - 1),
                           min(self.size, int(math.ceil(x1 * self.k)) + 1)):
                hits = 0
                for sy in range(SS):
                    v = (y + (sy + 0.5) / SS) / self.k
                    for sx in range(SS):
                        if inside((x + (sx + 0.5) / SS) / self.k, v):
                            hits += 1
                if hits:
                    self.px[y][x] = over(self.px[y][x], color, hits / (SS * SS))

    def disk(self, cx, cy, r, color):
        self.shape(lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r, thickness, color, arc=None):
        """A circle line of the given thickness; arc = (from, to) in degrees, y pointing up."""
        inner = r - thickness

        def inside(u, v):
            d2 = (u - cx) ** 2 + (v - cy) ** 2
            if not inner * inner <= d2 <= r * r:
                return False
            if arc is None:
                return True
            angle = math.degrees(math.atan2(cy - v, u - cx)) % 360
            lo, hi = arc[0] % 360, arc[1] % 360
            return lo <= angle <= hi if lo <= hi else angle >= lo or angle <= hi

        self.shape(inside, (cx - r, cy - r, cx + r, cy + r), color)

    def stroke(self, points, thickness, color):
        """A polyline with round caps and joints."""
        h = thickness / 2.0
        segments = list(zip(points, points[1:])) or [(points[0], points[0])]

        def inside(u, v):
            for (ax, ay), (bx, by) in segments:
                dx, dy = bx - ax, by - ay
                length2 = dx * dx + dy * dy
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / length2))
                if (u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2 <= h * h:
                    return True
            return False

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h), color)

    def polygon(self, points, color):
        def inside(u, v):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), color)


# -- the pictures --------------------------------------------------------------------------------
def browser_window(c):
    """The browser-window outline shared by the three state pictures: frame, title bar, page.

    On the 16 grid the page spans x 2..15 and y 5..14, so the sight's centre (8.5, 9.5) lies in
    the middle of a pixel at 16 px and on a pixel corner at 32 px, where 2-pixel lines centre on it.
    """
    c.rect(1, 1, 16, 15, FRAME)
    c.rect(2, 2, 15, 4, TITLE)
    c.rect(2, 5, 15, 14, PAGE)


def scope_off(c):
    browser_window(c)


def scope_on(c):
    browser_window(c)
    c.ring(8.5, 9.5, 3.5, 1.0, SIGHT)
    c.rect(3, 9, 7, 10, SIGHT)     # the cross hairs, with a gap around the centre
    c.rect(10, 9, 14, 10, SIGHT)
    c.rect(8, 5, 9, 8, SIGHT)
    c.rect(8, 11, 9, 14, SIGHT)


def ban_circle(c):
    browser_window(c)
    cx, cy, r = 8.5, 9.3, 5.0
    c.disk(cx, cy, r + 0.6, WHITE)
    c.ring(cx, cy, r, 1.6, RED)
    d = (r - 1.0) / math.sqrt(2)
    c.stroke([(cx - d, cy - d), (cx + d, cy + d)], 1.6, RED)


def close(c):
    c.disk(8, 8, 7.2, RED)
    c.stroke([(5, 5), (11, 11)], 2.0, WHITE)
    c.stroke([(11, 5), (5, 11)], 2.0, WHITE)


def settings(c):
    cx, cy = 8, 8

    def gear(u, v):
        r = math.hypot(u - cx, v - cy)
        if r < 2.4:
            return False
        angle = math.atan2(v - cy, u - cx)
        tooth = math.cos(8 * angle) > 0.15
        return r <= (7.4 if tooth else 5.6)

    c.shape(gear, (0, 0, 16, 16), STEEL)
    c.ring(cx, cy, 4.0, 0.9, (80, 88, 100, 255))


def open_pop(c):
    c.line_rect(1, 5, 12, 15, 1, FRAME)
    c.rect(2, 6, 11, 8, TITLE)
    c.rect(2, 8, 11, 14, PAGE)
    c.stroke([(5.5, 11.5), (12.5, 3.5)], 2.0, GREEN)
    c.polygon([(15.5, 0.5), (15.5, 7.5), (8.5, 0.5)], GREEN)


def history(c):
    c.disk(8, 8, 7.4, FRAME)
    c.disk(8, 8, 6.2, WHITE)
    for hour in range(12):
        a = math.radians(hour * 30)
        c.stroke([(8 + 5.3 * math.sin(a), 8 - 5.3 * math.cos(a))] * 2, 0.9, GREY)
    c.stroke([(8, 8), (8, 3.6)], 1.4, FRAME)
    c.stroke([(8, 8), (11.2, 9.8)], 1.4, FRAME)
    c.disk(8, 8, 1.0, RED)


SHIELD = [(8, 0.6), (14.6, 2.8), (14.4, 8.6), (12.4, 12.4), (8, 15.4), (3.6, 12.4), (1.6, 8.6),
          (1.4, 2.8)]


def shield(c):
    c.polygon(SHIELD, BLUE)
    c.polygon([(8, 2.2), (8, 13.6), (4.7, 11.4), (3.1, 8.2), (3.0, 3.9)], LIGHT_BLUE)


def protected_sites(c):
    cx, cy, r = 7, 7, 6.4
    c.disk(cx, cy, r, BLUE)
    lines = (190, 220, 250, 255)
    c.ring(cx, cy, r, 0.8, (30, 80, 150, 255))
    c.shape(lambda u, v: abs((u - cx) ** 2 / 2.8 ** 2 + (v - cy) ** 2 / r ** 2 - 1) < 0.18
            and (u - cx) ** 2 + (v - cy) ** 2 < r * r, (0, 0, 14, 14), lines)
    c.shape(lambda u, v: abs(v - cy) < 0.45 and abs(u - cx) < r - 0.6, (0, 0, 14, 14), lines)
    c.shape(lambda u, v: abs(u - cx) < 0.45 and abs(v - cy) < r - 0.6, (0, 0, 14, 14), lines)
    # padlock, lower right
    c.ring(12, 9.6, 2.4, 1.1, DARK_GOLD, arc=(0, 180))
    c.rect(12 - 2.4, 9.6, 12 + 2.4, 9.6 + 0.5, DARK_GOLD)
    c.rect(8.5, 10, 16, 16, DARK_GOLD)
    c.rect(9.5, 11, 15, 15, GOLD)
    c.rect(12, 12, 13, 14, DARK_GOLD)


def minus(c):
    c.rect(3, 7, 14, 10, GREY)


def pop_up(c):
    c.rect(0, 1, 11, 11, (130, 138, 150, 255))
    c.rect(1, 2, 10, 4, (150, 175, 205, 255))
    c.rect(1, 4, 10, 10, (228, 230, 234, 255))
    c.rect(5, 6, 16, 16, FRAME)
    c.rect(6, 7, 15, 9, TITLE)
    c.rect(6, 9, 15, 15, PAGE)


def check(c):
    c.stroke([(2.8, 8.6), (6.4, 12.2), (13.4, 3.8)], 2.6, GREEN)


def help_(c):
    c.disk(8, 8, 7.4, BLUE)
    c.ring(8, 6.2, 3.2, 1.7, WHITE, arc=(-50, 200))
    hook_end = (8 + 2.35 * math.cos(math.radians(-50)), 6.2 + 2.35 * math.sin(math.radians(50)))
    c.stroke([hook_end, (8, 9.2), (8, 9.8)], 1.7, WHITE)
    c.disk(8, 12.4, 1.1, WHITE)


PICTURES = {
    "Close": close,
    "Settings": settings,
    "OpenPop": open_pop,
    "History": history,
    "Sheild": shield,
    "ProtectedSites": protected_sites,
    "BanCircle": ban_circle,
    "Minus": minus,
    "ScopeOff": scope_off,
    "ScopeOn": scope_on,
    "PopUp": pop_up,
    "Check": check,
    "Help": help_,
}


def render(draw, size):
    c = Canvas(size)
    draw(c)
    return c.px


# -- files ---------------------------------------------------------------------------------------
def dib(size, px):
    """One icon image: BITMAPINFOHEADER (height doubled), BGRA rows bottom-up, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(px) for p in row)
    stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(px):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def png(width, height, rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(rendered, path, zoom=4):
    """Each key in a row: its 16 px and 32 px pictures enlarged, on a light and a dark backdrop."""
    cell = 32 * zoom + 8
    width, height = cell * 4, cell * len(rendered)
    rows = [[(255, 255, 255, 255)] * width for _ in range(height)]
    for i, (key, by_size) in enumerate(rendered.items()):
        for j, (size, backdrop) in enumerate([(16, (240, 240, 240)), (32, (240, 240, 240)),
                                              (16, (40, 44, 52)), (32, (40, 44, 52))]):
            px = by_size[size]
            scale = zoom * (32 // size) if size == 16 else zoom
            for y in range(size * scale):
                for x in range(size * scale):
                    p = over(backdrop + (255,), px[y // scale][x // scale], 1.0)
                    rows[i * cell + 4 + y][j * cell + 4 + x] = p
    path.write_bytes(png(width, height, rows))


def main(argv):
    out = Path(__file__).resolve().parent.parent / "src/ui/tray/icons"
    sheet = None
    args = list(argv)
    if "--preview" in args:
        at = args.index("--preview")
        sheet = Path(args[at + 1])
        del args[at:at + 2]
    if args:
        out = Path(args[0])
    out.mkdir(parents=True, exist_ok=True)
    rendered = {}
    for key, draw in PICTURES.items():
        by_size = {size: render(draw, size) for size in SIZES}
        rendered[key] = by_size
        (out / f"{key}.ico").write_bytes(ico([(s, dib(s, by_size[s])) for s in SIZES]))
    print(f"wrote {len(PICTURES)} icons to {out}")
    if sheet:
        preview(rendered, sheet)
        print(f"wrote {sheet}")


if __name__ == "__main__":
    main(sys.argv[1:])
