#!/usr/bin/env python3
"""Draws the odometer's digit strip, resources/DIGITS.png: 17 glyphs of 15 x 20 pixels stacked
from top to bottom (0-9, A-F, blank), light figures on a dark drum. Run it again after changing
a glyph; it needs nothing beyond Python's standard library."""

import os
import struct
import zlib

WIDTH, GLYPH_HEIGHT = 15, 20
SCALE = 2                      # each font pixel becomes a 2 x 2 block
LEFT, TOP = 2, 3               # where the 10 x 14 figure sits in its glyph
INK, DRUM, RIM = (240, 240, 232), (24, 24, 24), (56, 56, 56)

# A 5 x 7 font of our own.
FONT = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    " ": ["....."] * 7,
}
ORDER = "0123456789ABCDEF "


def glyph_rows(char):
    rows = []
    for y in range(GLYPH_HEIGHT):
        row = []
        for x in range(WIDTH):
            fy, fx = (y - TOP) // SCALE, (x - LEFT) // SCALE
            inside = 0 <= y - TOP < 7 * SCALE and 0 <= x - LEFT < 5 * SCALE
            if inside and FONT[char][fy][fx] == "#":
                row.append(INK)
            elif y == 0 or y == GLYPH_HEIGHT - 1:
                row.append(RIM)  # the seam between two figures on the drum
            else:
                row.append(DRUM)
        rows.append(row)
    return rows


def png(width, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    rows = [row for char in ORDER for row in glyph_rows(char)]
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "DIGITS.png")
    with open(target, "wb") as out:
        out.write(png(WIDTH, rows))


if __name__ == "__main__":
    main()
