#!/usr/bin/env python3
"""Copies the shipped post effects this example names (bloom, colour grading and its warm lookup
texture) from the player's data/post/ into the example's post/ folder, the way a demo maker
takes them into a demo of their own.

    make_assets.py [FOLDER]    (default: the example's own folder)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SHIPPED = os.path.join(HERE, "..", "..", "..", "..", "data", "post")
FILES = ("bloom.fx", "color_grading.fx", "warm_lut.dds")


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        sys.stderr.write(__doc__)
        return 1
    folder = argv[1] if len(argv) == 2 else os.path.join(HERE, "..")
    os.makedirs(os.path.join(folder, "post"), exist_ok=True)
    for name in FILES:
        shutil.copyfile(os.path.join(SHIPPED, name), os.path.join(folder, "post", name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
