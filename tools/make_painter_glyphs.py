#!/usr/bin/env python3
"""Writes the painters' small pictures (grid indicators, Office-2003 expand buttons and submenu glyph) as 24-bit
BMP files into resources/cx/, from the letter drawings below. Run it after changing a drawing."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'resources', 'cx')

# Letter -> (R, G, B). White is the indicators' transparent colour.
COLORS = {
    '.': (255, 255, 255), '#': (0, 0, 0),
    'B': (120, 152, 181), 'l': (255, 255, 255), 'm': (236, 241, 246), 'd': (214, 223, 233), 'g': (0, 0, 0),
    'x': (255, 0, 255),
}

PICTURES = {
    # Grid indicators, 8 by 9: the current row, editing, inserting, several selected, current
    # among several selected, and a filtered row.
    'CX_ARROWBITMAP': ['........', '.#......', '.##.....', '.###....', '.####...', '.###....', '.##.....',
                       '.#......', '........'],
    'CX_EDITBITMAP': ['........', '.##.##..', '...#....', '...#....', '...#....', '...#....', '...#....',
                      '.##.##..', '........'],
    'CX_INSERTBITMAP': ['........', '...#....', '.#.#.#..', '..###...', '.##.##..', '..###...', '.#.#.#..',
                        '...#....', '........'],
    'CX_MULTIDOTBITMAP': ['........', '........', '...##...', '...##...', '........', '...##...', '...##...',
                          '........', '........'],
    'CX_MULTIARROWBITMAP': ['........', '#.......', '##......', '###..##.', '####.##.', '###.....', '##......',
                            '#.......', '........'],
    'CX_FILTERBITMAP': ['........', '#######.', '.#####..', '..###...', '...#....', '...#....', '...#....',
                        '...#....', '........'],
    # Office-2003 expand buttons, 11 by 11: a framed light face with a minus or a plus.
    'DXEXPANDBUTTON_MINUS': ['BBBBBBBBBBB', 'Blllllllllb', 'Bllllllllmb', 'Bllllllmmmb', 'Blllllmmmmb',
                             'Bllgggggmmb', 'Bllmmmmmddb', 'Blmmmmmmddb', 'Bmmmmmddddb', 'Bmmdddddddb',
                             'BBBBBBBBBBB'],
    'DXEXPANDBUTTON_PLUS': ['BBBBBBBBBBB', 'Blllllllllb', 'Bllllllllmb', 'Bllllglmmmb', 'Bllllgmmmmb',
                            'Bllgggggmmb', 'Bllmmgmmddb', 'Blmmmgmmddb', 'Bmmmmmddddb', 'Bmmdddddddb',
                            'BBBBBBBBBBB'],
    # Office-2003 menu expand glyph, 9 by 8: two chevrons shaded light to dark towards black tips on
    # a magenta ground; the colour set recolours the shades by their red value.
    'DXSUBMENUEXPAND': ['xxxxxxxxx', 'xlxxxxxlx', 'xxmxxxmxx', 'xxxdxdxxx', 'xlxx#xxlx', 'xxmxxxmxx',
                        'xxxdxdxxx', 'xxxx#xxxx'],
}
COLORS['b'] = COLORS['B']


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for ch in row:
            r, g, b = COLORS[ch]
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, rows in PICTURES.items():
        assert all(len(r) == len(rows[0]) for r in rows), name
        write_bmp(os.path.join(OUT, name + '.bmp'), rows)
    with open(os.path.join(HERE, '..', 'resources', 'cx_core.qrc'), 'w') as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/">\n')
        for name in PICTURES:
            f.write(f'    <file alias="{name}.bmp">cx/{name}.bmp</file>\n')
        f.write('  </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
