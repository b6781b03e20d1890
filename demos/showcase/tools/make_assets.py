#!/usr/bin/env python3
"""Makes the showcase's generated files (standard library only):

- the pictures of the player's start-up: the setup dialog's splash and the loader screen's
  background and bar. The player reads them under the names "splash.jpg", "loader.jpg" and
  "loader_bar.jpg" and detects the picture format by content, so they are PNG bytes;
- orb.x, the mesh the build-up and the drop deform and sphere-map: a geodesic sphere of radius
  1, one vertex per normal;
- post/, the shipped post effects the showcase uses (and the grading's warm lookup), copied from the player's data/post/ the
  way a demo maker takes them into a demo of their own.

The showcase's lettering (lettering.mini and lettering.tga) is committed; --bake-font QUILL_FONT
bakes it again from the system's DejaVu Sans ExtraLight (Debian package fonts-dejavu-extra)
with the given quill-font executable.

Usage: make_assets.py [OUTPUT_FOLDER] [--bake-font QUILL_FONT]
       (default folder: the showcase folder, beside tools/)
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHIPPED_POST = os.path.join(HERE, "..", "..", "..", "data", "post")
POST_EFFECTS = ("chromatic_split.fx", "vignette.fx", "bloom.fx", "color_grading.fx", "warm_lut.dds")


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
    # The showcase's dusk: night above, violet, an amber horizon at 0.72 of the height.
    v = y / 239.0
    glow = math.exp(-((v - 0.72) / 0.07) ** 2)
    rise = min(v / 0.7, 1.0)
    return (8 + 43 * rise + 204 * glow, 5 + 15 * rise + 122 * glow, 23 + 48 * rise + 31 * glow)


def loader(x, y):
    # Soft concentric rings in violet: shows through the fading grey as the bar grows.
    r = math.hypot(x - 128, y - 128)
    ring = 0.5 + 0.5 * math.cos(r / 6.0)
    return (20 + 40 * ring, 10 + 15 * ring, 40 + 50 * ring)


def loader_bar(x, y):
    # Amber, lighter left to right, so a bar cut off at the progress reads as growing.
    return (200 + 55 * x / 255.0, 110 + 50 * x / 255.0, 40)


def orb_mesh():
    """A geodesic sphere as a text mesh file: an icosahedron whose triangles are split into four
    three times over, every new corner pushed out onto the unit sphere (642 vertices, 1280
    faces), faces clockwise seen from outside (left-handed)."""
    t = (1 + math.sqrt(5)) / 2
    vertices = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    vertices = [tuple(c / math.sqrt(1 + t * t) for c in v) for v in vertices]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(3):
        middles = {}

        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in middles:
                m = [(p + q) / 2 for p, q in zip(vertices[a], vertices[b])]
                length = math.sqrt(sum(c * c for c in m))
                vertices.append(tuple(c / length for c in m))
                middles[key] = len(vertices) - 1
            return middles[key]

        split = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            split += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = split
    # Coordinates for the editing layout only: the sphere mapping writes its own every frame.
    uvs = [(math.atan2(z, x) / (2 * math.pi) + 0.5, math.acos(max(-1.0, min(1.0, y))) / math.pi)
           for x, y, z in vertices]

    def rows(values):
        return ",\n".join(";".join("%.6f" % v for v in row) + ";" for row in values) + ";\n"

    face_list = "%d;\n" % len(faces) + ",\n".join("3;%d,%d,%d;" % f for f in faces) + ";\n"
    return "".join(["xof 0303txt 0032\nMesh orb {\n", "%d;\n" % len(vertices), rows(vertices), face_list,
                    " MeshNormals {\n", "%d;\n" % len(vertices), rows(vertices), face_list, " }\n",
                    " MeshTextureCoords {\n", "%d;\n" % len(uvs), rows(uvs), " }\n}\n"])


def bake_lettering(quill_font, out):
    subprocess.run([quill_font, "DejaVu Sans:style=ExtraLight", "--size", "48", "--chars", "32-126",
                    "--padding", "3", "-o", os.path.join(out, "lettering")], check=True)


def main(argv):
    arguments = list(argv[1:])
    quill_font = None
    if "--bake-font" in arguments:
        at = arguments.index("--bake-font")
        if at + 1 >= len(arguments):
            sys.exit(__doc__)
        quill_font = arguments[at + 1]
        del arguments[at:at + 2]
    if len(arguments) > 1 or (arguments and arguments[0].startswith("-")):
        sys.exit(__doc__)
    out = arguments[0] if arguments else os.path.dirname(HERE)
    os.makedirs(os.path.join(out, "post"), exist_ok=True)
    for name, size, pixel in (("splash.jpg", (320, 240), splash),
                              ("loader.jpg", (256, 256), loader),
                              ("loader_bar.jpg", (256, 16), loader_bar)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(size[0], size[1], pixel))
    with open(os.path.join(out, "orb.x"), "w") as f:
        f.write(orb_mesh())
    for name in POST_EFFECTS:
        shutil.copyfile(os.path.join(SHIPPED_POST, name), os.path.join(out, "post", name))
    if quill_font:
        bake_lettering(quill_font, out)
    print("make_assets: pictures, orb.x and post/ in " + out)


if __name__ == "__main__":
    main(sys.argv)
