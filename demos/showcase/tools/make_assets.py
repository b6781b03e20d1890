#!/usr/bin/env python3
"""Makes the showcase's pictures for the player's start-up: the setup dialog's splash and the
loader screen's background and bar.

The player reads them under the names "splash.jpg", "loader.jpg" and "loader_bar.jpg" and
detects the picture format by content, so they are written as PNG bytes (made here with the
standard library only) under those names.

Usage: make_assets.py [OUTPUT_FOLDER]   (default: the showcase folder, beside tools/)
"""
import math
import os
import struct
import sys
import zlib


def png_bytes(width, height, pixel):
    """PNG of 8-bit RGB rows; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter type: none
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def splash(x, y):
    # A night-blue field with a quill-like diagonal stroke of light.
    u, v = x / 320.0, y / 240.0
    glow = math.exp(-((v - 0.25 - 0.5 * u) ** 2) / 0.002)
    return (20 + 200 * glow, 30 + 190 * glow, 70 + 120 * v + 60 * glow)


def loader(x, y):
    # Soft concentric rings: shows through the fading grey as the bar grows.
    r = math.hypot(x - 128, y - 128)
    ring = 0.5 + 0.5 * math.cos(r / 6.0)
    return (40 + 60 * ring, 40 + 60 * ring, 60 + 90 * ring)


def loader_bar(x, y):
    # Light left to right, so a bar cut off at the progress reads as growing.
    return (120 + 120 * x / 255.0, 200, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    os.makedirs(out, exist_ok=True)
    for name, size, pixel in (("splash.jpg", (320, 240), splash),
                              ("loader.jpg", (256, 256), loader),
                              ("loader_bar.jpg", (256, 16), loader_bar)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(size[0], size[1], pixel))
    print("make_assets: splash.jpg, loader.jpg, loader_bar.jpg in " + out)


if __name__ == "__main__":
    main()
