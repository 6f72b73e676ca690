#!/usr/bin/env python3
"""Draws the more-games panel's icons: a coloured tile per game with its entry number on it.

The icons are committed under assets/MoreGameIcon/<channel>/<company>/<n>.png; run this again after
changing the list below:  python3 tools/more_game_icons/make_icons.py assets
"""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 128

# (channel, company, tile colours of entries 1, 2, ...), matching assets/Json/<channel>/MoreInfo<company>.json.
SETS = [
    ("HuaWei", "CpD", [(222, 76, 54), (46, 134, 222), (62, 170, 90), (150, 84, 200)]),
    ("HaiWai", "CpD", [(230, 140, 30), (40, 160, 170), (200, 60, 120), (90, 110, 130)]),
]

# 5 x 7 bitmaps of the digits.
DIGITS = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
}


def tile(colour, number):
    """RGBA rows of one icon: a vertical shade of colour, a white rounded panel and the number in colour."""
    cell = 10
    digit = DIGITS[str(number)]
    left = (SIZE - 5 * cell) // 2
    top = (SIZE - 7 * cell) // 2
    rows = []
    for y in range(SIZE):
        shade = 1.15 - 0.3 * y / SIZE
        base = tuple(min(255, int(c * shade)) for c in colour)
        row = bytearray()
        for x in range(SIZE):
            inset = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
            corner = min(x, SIZE - 1 - x) < 12 and min(y, SIZE - 1 - y) < 12
            if corner and (min(x, SIZE - 1 - x) - 12) ** 2 + (min(y, SIZE - 1 - y) - 12) ** 2 > 144:
                row += bytes((0, 0, 0, 0))
                continue
            pixel = base
            if 14 <= inset:
                pixel = (250, 250, 245)
                gx, gy = (x - left) // cell, (y - top) // cell
                if 0 <= gx < 5 and 0 <= gy < 7 and x >= left and y >= top and digit[gy][gx] == "#":
                    pixel = colour
            row += bytes((*pixel, 255))
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else "assets")
    for channel, company, colours in SETS:
        folder = assets / "MoreGameIcon" / channel / company
        folder.mkdir(parents=True, exist_ok=True)
        for number, colour in enumerate(colours, start=1):
            (folder / f"{number}.png").write_bytes(png(tile(colour, number)))


if __name__ == "__main__":
    main()
