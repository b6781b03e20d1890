#!/usr/bin/env python3
"""Makes the particles example's pictures: the 2 x 2 texture atlas ("atlas.png": discs in red,
green, blue and white on black, 32 x 32 pixels per cell) and the setup dialog's splash
("splash.jpg", which the player reads by content, so PNG bytes do). Standard library only.

Usage: make_assets.py [OUTPUT_FOLDER]   (default: the example's folder, beside tools/)
"""
import os
import struct
import sys
import zlib

CELL = 32
COLOURS = [(255, 64, 32), (64, 255, 96), (64, 128, 255), (255, 255, 255)]  # cells 0..3


def png_bytes(width, height, pixel):
    """PNG of 8-bit RGB rows; pixel(x, y) gives (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def atlas(x, y):
    cell = (y // CELL) * 2 + (x // CELL)
    dx, dy = x % CELL - CELL / 2 + 0.5, y % CELL - CELL / 2 + 0.5
    return COLOURS[cell] if dx * dx + dy * dy <= (CELL / 2 - 2) ** 2 else (0, 0, 0)


def splash(x, y):
    # Dots on a dark field.
    return (200, 220, 255) if (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 < 9 else (10, 12, 30)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    if out.startswith("-"):
        sys.exit(__doc__)
    os.makedirs(out, exist_ok=True)
    for name, size, pixel in (("atlas.png", (2 * CELL, 2 * CELL), atlas),
                              ("splash.jpg", (128, 96), splash)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(size[0], size[1], pixel))


if __name__ == "__main__":
    main()
