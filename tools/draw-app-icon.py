#!/usr/bin/env python3
"""Draws the program's icon: a browser window with a red prohibition sign over it.

Writes src/resources/DavOdAveduze.ico with PNG images at the sizes Windows asks for. Each size is
drawn at 8x and averaged down, so edges stay smooth at 100 % and crisp at 200 % scale.
Run it again after changing the drawing; the .ico is kept in the repository.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
SS = 8  # supersampling factor

FRAME = (60, 72, 92, 255)
TITLE = (40, 110, 200, 255)
PAGE = (250, 250, 252, 255)
LINES = (170, 180, 195, 255)
RED = (214, 32, 32, 255)


def over(dst, src):
    a = src[3] / 255.0
    if a <= 0:
        return dst
    b = dst[3] / 255.0
    out_a = a + b * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    return tuple(int(round((src[i] * a + dst[i] * b * (1 - a)) / out_a)) for i in range(3)) + (
        int(round(out_a * 255)),)


def pixel(u, v):
    """Colour at (u, v) in a unit square, (0, 0) top left."""
    c = (0, 0, 0, 0)
    # The browser window: frame, title bar, page with a few text lines.
    left, top, right, bottom = 0.06, 0.10, 0.94, 0.86
    border = 0.055
    if left <= u <= right and top <= v <= bottom:
        c = FRAME
        if left + border <= u <= right - border and top + 0.20 <= v <= bottom - border:
            c = PAGE
            for line_v in (0.42, 0.54, 0.66):
                if line_v <= v <= line_v + 0.05 and left + 0.12 <= u <= right - 0.30:
                    c = LINES
        elif left + border <= u <= right - border and top + border <= v < top + 0.20 - 0.02:
            c = TITLE
    # The prohibition sign, lower right.
    cx, cy, r_out, r_in = 0.66, 0.64, 0.32, 0.22
    d = math.hypot(u - cx, v - cy)
    if d <= r_out + 0.035:
        # white halo keeps the sign readable on the frame
        c = over(c, (255, 255, 255, 255))
    if r_in <= d <= r_out:
        c = over(c, RED)
    elif d < r_in:
        # the bar from upper left to lower right, inside the ring
        dist = abs((u - cx) - (v - cy)) / math.sqrt(2)
        if dist <= 0.055:
            c = over(c, RED)
    return c


def render(size):
    n = size * SS
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = pixel((x * SS + sx + 0.5) / n, (y * SS + sy + 0.5) / n)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (SS * SS)
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                              round(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else
               Path(__file__).resolve().parent.parent / "src/resources/DavOdAveduze.ico")
    images = [png(s, render(s)) for s in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for s, data in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out.write_bytes(header + entries + b"".join(images))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
