#!/usr/bin/env python3
"""Draws the simulator's two header pictures into resources/: QelHeader.png (780 x 58, the
simulator window's header imager) and AberturaHeader.png (2240 x 311, the frame window's banner).
A blue gradient with a fuel-pump mark and the program's name in a block font of our own. Run it
again after changing the drawing; it needs nothing beyond Python's standard library."""

import os

# The odometer's drawing script gives the PNG writer and the block font of digits and A-F.
from make_digits import FONT as DIGIT_FONT, png

# The 5 x 7 block font, with the letters the banners use besides those of the digit strip.
FONT = dict(DIGIT_FONT)
FONT.update({
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
})

TOP, BOTTOM = (16, 40, 96), (24, 112, 160)
INK, SHADOW = (250, 250, 240), (8, 24, 56)
PUMP_BODY, PUMP_GLASS, PUMP_HOSE = (232, 184, 32), (40, 48, 56), (20, 20, 20)


class Picture:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = []
        for y in range(height):
            t = y / max(1, height - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))
            self.rows.append([colour] * width)

    def fill(self, left, top, width, height, colour):
        for y in range(max(0, top), min(self.height, top + height)):
            row = self.rows[y]
            for x in range(max(0, left), min(self.width, left + width)):
                row[x] = colour

    def text(self, left, top, scale, text, colour):
        for i, char in enumerate(text):
            glyph = FONT[char]
            for gy, line in enumerate(glyph):
                for gx, cell in enumerate(line):
                    if cell == "#":
                        self.fill(left + (i * 6 + gx) * scale, top + gy * scale, scale, scale, colour)

    def pump(self, left, top, unit):
        """A fuel pump seen from the front: body, display window, nozzle holder and hose."""
        self.fill(left, top, 6 * unit, 10 * unit, PUMP_BODY)
        self.fill(left + unit, top + unit, 4 * unit, 3 * unit, PUMP_GLASS)
        self.fill(left - unit, top + 10 * unit, 8 * unit, unit, PUMP_BODY)
        self.fill(left + 6 * unit, top + 2 * unit, unit, unit, PUMP_HOSE)
        self.fill(left + 7 * unit, top + 2 * unit, unit, 6 * unit, PUMP_HOSE)

    def png(self):
        return png(self.width, self.rows)


def banner(width, height, title, subtitle):
    picture = Picture(width, height)
    unit = height // 14
    picture.pump(unit * 2, unit * 2, unit)
    scale = height // 11 if not subtitle else height // 14
    left = unit * 13
    top = (height - 7 * scale) // 2 if not subtitle else height // 10
    shadow = max(1, scale // 4)
    picture.text(left + shadow, top + shadow, scale, title, SHADOW)
    picture.text(left, top, scale, title, INK)
    if subtitle:
        small = max(1, scale // 2)
        picture.text(left, top + 9 * scale, small, subtitle, INK)
    return picture


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "QelHeader.png": banner(780, 58, "ZARIZUZUZ QEL", ""),
        "AberturaHeader.png": banner(2240, 311, "ZARIZUZUZ", "BOMBAS DE COMBUSTIVEIS"),
    }
    for name, picture in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(picture.png())


if __name__ == "__main__":
    main()
