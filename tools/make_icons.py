#!/usr/bin/env python3
"""Draws the program's icons as 32x32 PNG images in the 16 colours of the classic palette.

MIXERICON (tray and mixer windows): a small mixing desk, three faders and a level meter.
MAINICON (the application): the card, a board with its connectors and a chip.
Run from the project's root: tools/make_icons.py  (writes src/app/res/*.png)
"""
import struct
import zlib

# The 16 colours of the classic palette, by index.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = 16  # transparent


def png(pixels, path):
    """Writes an indexed 4-bit PNG; index 16 becomes fully transparent (colour 13's slot is kept)."""
    size = len(pixels)
    # Transparent pixels use palette index 13 (fuchsia), marked transparent through tRNS.
    rows = []
    for row in pixels:
        data = bytearray([0])
        values = [FUCHSIA if v == CLEAR else v for v in row]
        for i in range(0, size, 2):
            data.append((values[i] << 4) | values[i + 1])
        rows.append(bytes(data))
    raw = b"".join(rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    trns = bytes([255] * FUCHSIA + [0])
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
                chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[CLEAR] * 32 for _ in range(32)]


def rect(p, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            p[y][x] = c


def bevel(p, x0, y0, x1, y1, light, dark):
    for x in range(x0, x1 + 1):
        p[y0][x] = light
        p[y1][x] = dark
    for y in range(y0, y1 + 1):
        p[y][x0] = light
        p[y][x1] = dark


def mixer_icon():
    p = canvas()
    rect(p, 1, 1, 30, 30, SILVER)
    bevel(p, 1, 1, 30, 30, WHITE, BLACK)
    bevel(p, 2, 2, 29, 29, SILVER, GRAY)
    # Three fader grooves with their knobs at different heights.
    for x, knob in ((6, 16), (12, 9), (18, 20)):
        rect(p, x, 5, x + 1, 26, BLACK)
        rect(p, x - 2, knob, x + 3, knob + 3, SILVER)
        bevel(p, x - 2, knob, x + 3, knob + 3, WHITE, BLACK)
        rect(p, x - 1, knob + 1, x + 2, knob + 1, GRAY)
    # A level meter: green, then yellow, then red at the top.
    rect(p, 23, 4, 27, 27, BLACK)
    for i, y in enumerate(range(25, 5, -3)):
        colour = LIME if i < 4 else (YELLOW if i < 6 else RED)
        rect(p, 24, y, 26, y + 1, colour)
    return p


def main_icon():
    p = canvas()
    # The board with its gold edge connector.
    rect(p, 2, 6, 29, 24, GREEN)
    bevel(p, 2, 6, 29, 24, LIME, BLACK)
    for x in range(5, 27, 3):
        rect(p, x, 25, x + 1, 28, YELLOW)
        p[28][x] = OLIVE
        p[28][x + 1] = OLIVE
    # The chip, with legs.
    rect(p, 11, 10, 21, 19, BLACK)
    rect(p, 12, 11, 20, 18, GRAY)
    for x in range(12, 21, 2):
        p[9][x] = SILVER
        p[20][x] = SILVER
    # A ring on the chip: the card's round mark.
    for (x, y) in ((15, 12), (16, 12), (17, 12), (14, 13), (18, 13), (14, 14), (18, 14),
                   (14, 15), (18, 15), (14, 16), (18, 16), (15, 17), (16, 17), (17, 17)):
        p[y][x] = WHITE
    # Two jacks on the bracket side.
    for y in (9, 15):
        rect(p, 3, y, 6, y + 3, BLACK)
        rect(p, 4, y + 1, 5, y + 2, SILVER)
    return p


if __name__ == "__main__":
    png(mixer_icon(), "src/app/res/MIXERICON.png")
    png(main_icon(), "src/app/res/MAINICON.png")


def about_logo():
    """The about box's logo, 119 x 33: a sound wave of bars between two rules."""
    w, h = 119, 33
    p = [[SILVER] * (w + 1) for _ in range(h)]  # one spare column keeps the row length even
    import math
    for x in range(4, w - 4):
        p[1][x] = NAVY
        p[h - 2][x] = NAVY
    for i, x in enumerate(range(6, w - 6, 3)):
        t = i / 36.0
        amp = int(12 * abs(math.sin(t * math.pi * 3)) * (0.35 + 0.65 * math.sin(t * math.pi)))
        amp = max(1, amp)
        colour = NAVY if amp > 6 else TEAL
        for y in range(16 - amp, 17 + amp):
            p[y][x] = colour
            p[y][x + 1] = colour
    return p


def png_rect(pixels, path):
    """As png(), for a picture that is not square (width = len(row), even)."""
    width = len(pixels[0])
    height = len(pixels)
    raw = b""
    for row in pixels:
        data = bytearray([0])
        for i in range(0, width, 2):
            data.append((row[i] << 4) | row[i + 1])
        raw += bytes(data)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    trns = bytes([255] * SILVER + [0])  # the silver background shows the panel behind it
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
                chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    png_rect(about_logo(), "src/app/res/ABOUTLOGO.png")
