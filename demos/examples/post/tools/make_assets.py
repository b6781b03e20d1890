#!/usr/bin/env python3
"""Prepares the example to be played: copies the shipped post effects (every data/post/*.fx) and
the warm lookup texture from the player's data/post/ into the example's post/ folder, the way a
demo maker takes them into a demo of their own, and writes the splash picture the player reads
from the folder it is started in.  main.demo uses bloom and colour grading; pictures.demo uses
them all.

    make_assets.py [FOLDER]    (default: the example's own folder)

Then, in FOLDER:  quill --capture out --frames 30 main.demo
"""
import glob
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHIPPED = os.path.join(HERE, "..", "..", "..", "..", "data", "post")


def black_pixel_png():
    """One black pixel as PNG: the splash is never shown in a capture, but must be there."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\0\0\0\0")) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        sys.stderr.write(__doc__)
        return 1
    folder = argv[1] if len(argv) == 2 else os.path.join(HERE, "..")
    os.makedirs(os.path.join(folder, "post"), exist_ok=True)
    for path in glob.glob(os.path.join(SHIPPED, "*.fx")) + [os.path.join(SHIPPED, "warm_lut.dds")]:
        shutil.copyfile(path, os.path.join(folder, "post", os.path.basename(path)))
    with open(os.path.join(folder, "splash.jpg"), "wb") as splash:
        splash.write(black_pixel_png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
