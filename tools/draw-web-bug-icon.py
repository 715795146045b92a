#!/usr/bin/env python3
"""Draws the visible web bug that the ad filter dialog shows as its sample: a small beetle.

Writes src/ui/settings/WebBug.ico with images at 32, 40, 48 and 64 pixels (the large-icon sizes
of 100 % to 200 % scale), using the drawing helpers of draw-tray-icons.py.

    tools/draw-web-bug-icon.py [OUTPUT_FILE]
"""
import importlib.util
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("tray_icons", here / "draw-tray-icons.py")
tray = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tray)

SIZES = [32, 40, 48, 64]
SHELL = (40, 150, 60, 255)
SHELL_LINE = (20, 80, 30, 255)
HEAD = (40, 44, 52, 255)
LEG = (60, 64, 72, 255)
SPOT = (250, 250, 252, 255)


def web_bug(c):
    # Legs and feelers first, beneath the body.
    for y, dx in ((7.2, 4.6), (9.4, 5.0), (11.6, 4.6)):
        c.stroke([(8, y), (8 - dx, y - 0.8), (8 - dx - 0.8, y + 0.6)], 0.8, LEG)
        c.stroke([(8, y), (8 + dx, y - 0.8), (8 + dx + 0.8, y + 0.6)], 0.8, LEG)
    c.stroke([(7.2, 3.6), (5.6, 1.6), (4.6, 1.2)], 0.7, LEG)
    c.stroke([(8.8, 3.6), (10.4, 1.6), (11.4, 1.2)], 0.7, LEG)
    c.disk(8, 4.4, 2.0, HEAD)
    c.shape(lambda u, v: ((u - 8) / 4.0) ** 2 + ((v - 9.6) / 5.0) ** 2 <= 1, (4, 4.6, 12, 14.6), SHELL)
    c.stroke([(8, 5.4), (8, 14.2)], 0.6, SHELL_LINE)
    for cx, cy in ((6.3, 8.4), (9.7, 8.4), (6.0, 11.4), (10.0, 11.4)):
        c.disk(cx, cy, 0.8, SPOT)


def main(argv):
    out = Path(argv[0]) if argv else here.parent / "src/ui/settings/WebBug.ico"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(tray.ico([(s, tray.dib(s, tray.render(web_bug, s))) for s in SIZES]))
    print(f"wrote {out}")


if __name__ == "__main__":
    main(sys.argv[1:])
