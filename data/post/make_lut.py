#!/usr/bin/env python3
"""Writes a colour-grading lookup texture for color_grading.fx: a DDS volume texture of
SIZE x SIZE x SIZE 32-bit ARGB texels, texel (r, g, b) holding the graded colour of (r, g, b).

    make_lut.py LOOK OUTPUT.dds [SIZE]

LOOK is one of: identity, warm, cool, sepia, punch, mono.  SIZE defaults to 16 (2 to 64).
Copy the file into the demo's folder and load it with createVolumeTextureFromFile.
"""
import struct
import sys


def clamp(x):
    return min(max(x, 0.0), 1.0)


def luma(r, g, b):
    return 0.299 * r + 0.587 * g + 0.114 * b


def warm(r, g, b):
    return r * 1.08 + 0.03, g * 1.02 + 0.01, b * 0.86


def cool(r, g, b):
    return r * 0.88, g * 0.98 + 0.01, b * 1.08 + 0.03


def sepia(r, g, b):
    y = luma(r, g, b)
    return y * 1.07 + 0.04, y * 0.88 + 0.02, y * 0.66


def punch(r, g, b):
    # More contrast (a smooth S-curve) and more saturation.
    def curve(x):
        return x * x * (3.0 - 2.0 * x)
    y = luma(r, g, b)
    return tuple(curve(clamp(y + (c - y) * 1.35)) for c in (r, g, b))


def mono(r, g, b):
    y = luma(r, g, b)
    return y, y, y


LOOKS = {"identity": lambda r, g, b: (r, g, b), "warm": warm, "cool": cool, "sepia": sepia,
         "punch": punch, "mono": mono}


def dds_volume(size, texels):
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x800000  # caps, height, width, pitch, format, depth
    pixel_format = struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                               0xFF000000)
    header = struct.pack("<7I", 124, flags, size, size, size * 4, size, 0) + b"\0" * 44
    header += pixel_format + struct.pack("<5I", 0x1008, 0x200000, 0, 0, 0)
    return b"DDS " + header + texels


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in LOOKS:
        sys.stderr.write(__doc__)
        return 1
    size = int(argv[3]) if len(argv) == 4 else 16
    if not 2 <= size <= 64:
        sys.stderr.write("make_lut.py: SIZE must be 2 to 64\n")
        return 1
    look = LOOKS[argv[1]]
    texels = bytearray()
    for b in range(size):          # slices: blue
        for g in range(size):      # rows: green
            for r in range(size):  # columns: red
                graded = look(r / (size - 1), g / (size - 1), b / (size - 1))
                red, green, blue = (int(round(clamp(c) * 255)) for c in graded)
                texels += bytes((blue, green, red, 255))
    with open(argv[2], "wb") as out:
        out.write(dds_volume(size, bytes(texels)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
