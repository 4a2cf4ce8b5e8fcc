#!/usr/bin/python3
"""Draws the welcome picture: an 8-bit BMP with its own colour table.

The picture is our own: a band of blue shades, a small organisation chart of
boxes and connecting lines, and the program's name in a blocky 5x7 type.
Usage: welcome.py OUTPUT.bmp
"""
import struct
import sys

WIDTH, HEIGHT = 468, 250

# Colour table: 0 white, 1 black, 2..33 a ramp from deep to light blue,
# 34 orange, 35 light grey, 36 dark grey.
PALETTE = [(255, 255, 255), (0, 0, 0)]
for i in range(32):
    t = i / 31.0
    PALETTE.append((int(20 + t * 160), int(50 + t * 170), int(110 + t * 140)))
PALETTE += [(235, 140, 30), (225, 228, 235), (90, 96, 110)]
ORANGE, LIGHT, DARK = 34, 35, 36

FONT = {
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'a': ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    'l': ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    'v': ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    'n': ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    'o': ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    'r': ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    'u': ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    'm': ["00000", "00000", "11010", "10101", "10101", "10001", "10001"],
}


def main():
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            row = pixels[y]
            for x in range(max(0, x0), min(WIDTH, x1)):
                row[x] = colour

    # A band of blue shades along the top.
    for y in range(0, 96):
        rect(0, y, WIDTH, y + 1, 2 + (y * 31) // 95)

    # The name, scaled 5 times, in white with a dark shadow.
    text = "Kalvenorium"
    scale, x = 5, 40
    for ch in text:
        glyph = FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == '1':
                    px, py = x + gx * scale, 24 + gy * scale
                    rect(px + 2, py + 2, px + scale + 2, py + scale + 2, 2)
                    rect(px, py, px + scale, py + scale, 0)
        x += 6 * scale

    # An organisation chart: one box above three, joined by lines.
    def box(cx, cy, colour):
        rect(cx - 36, cy - 14, cx + 36, cy + 14, DARK)
        rect(cx - 34, cy - 12, cx + 34, cy + 12, colour)

    top = (WIDTH // 2, 128)
    children = [(WIDTH // 2 - 120, 196), (WIDTH // 2, 196), (WIDTH // 2 + 120, 196)]
    rect(top[0] - 1, top[1] + 14, top[0] + 2, 170, DARK)
    rect(children[0][0], 168, children[2][0] + 1, 171, DARK)
    for cx, cy in children:
        rect(cx - 1, 168, cx + 2, cy - 14, DARK)
    box(*top, ORANGE)
    for c in children:
        box(*c, LIGHT)

    # The file: BITMAPFILEHEADER, BITMAPINFOHEADER, colour table, rows bottom-up.
    row_size = (WIDTH + 3) & ~3
    colours = len(PALETTE)
    offset = 14 + 40 + 4 * colours
    size = offset + row_size * HEIGHT
    out = bytearray()
    out += struct.pack('<2sIHHI', b'BM', size, 0, 0, offset)
    out += struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 8, 0, row_size * HEIGHT,
                       2835, 2835, colours, colours)
    for r, g, b in PALETTE:
        out += bytes((b, g, r, 0))
    for y in range(HEIGHT - 1, -1, -1):
        out += bytes(pixels[y]) + bytes(row_size - WIDTH)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
