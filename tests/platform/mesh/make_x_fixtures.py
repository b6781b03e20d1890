#!/usr/bin/env python3
"""Writes the small mesh files the mesh tests and the X-file fuzz target read.

A unit cube centred at the origin: 8 file vertices, 6 four-cornered faces, one normal per face
(so each file vertex is met with three normals and gets two copies), texture coordinates per
vertex, and three materials (two faces each, the third with a texture file name).  The same
cube is written in every encoding the loader accepts:

  cube_txt.x     text, 32-bit floats          cube_bin.x    binary, 32-bit floats
  cube_bin64.x   binary, 64-bit floats        cube_tzip.x   compressed text
  cube_bzip.x    compressed binary

Compressed files use small blocks so that the decompressor must carry history across them.

Usage: make_x_fixtures.py OUTPUT_DIR
"""
import struct
import sys
import zlib
from pathlib import Path

POSITIONS = [(-.5, -.5, -.5), (.5, -.5, -.5), (.5, .5, -.5), (-.5, .5, -.5),
             (-.5, -.5, .5), (.5, -.5, .5), (.5, .5, .5), (-.5, .5, .5)]
UVS = [(0, 1), (1, 1), (1, 0), (0, 0), (1, 1), (0, 1), (0, 0), (1, 0)]
# Clockwise seen from outside (left-handed, front faces clockwise).
FACES = [(0, 3, 2, 1), (5, 6, 7, 4), (4, 7, 3, 0), (1, 2, 6, 5), (3, 7, 6, 2), (4, 0, 1, 5)]
NORMALS = [(0, 0, -1), (0, 0, 1), (-1, 0, 0), (1, 0, 0), (0, 1, 0), (0, -1, 0)]
FACE_MATERIALS = [0, 0, 1, 1, 2, 2]
MATERIALS = [((1, 0, 0, 1), None), ((0, 1, 0, 1), None), ((0, 0, 1, 1), "checker.png")]


def flat(rows):
    return [v for row in rows for v in row]


def faces_list(faces):
    return [len(faces)] + [v for f in faces for v in (len(f),) + tuple(f)]


def material(colour, texture):
    children = [("TextureFilename", [], [texture], [])] if texture else []
    # face colour, power, specular, emissive
    return ("Material", [("f", list(colour) + [8.0, 0.2, 0.2, 0.2, 0.0, 0.0, 0.0])], [], children)


def cube():
    """(type, numbers as (kind, values) lists, strings, children)"""
    normals = ("MeshNormals", [("i", [len(NORMALS)]), ("f", flat(NORMALS)),
                               ("i", faces_list([(i,) * 4 for i in range(6)]))], [], [])
    uvs = ("MeshTextureCoords", [("i", [len(UVS)]), ("f", flat(UVS))], [], [])
    materials = ("MeshMaterialList", [("i", [len(MATERIALS), len(FACE_MATERIALS)] + FACE_MATERIALS)],
                 [], [material(c, t) for c, t in MATERIALS])
    mesh = ("Mesh", [("i", [len(POSITIONS)]), ("f", flat(POSITIONS)), ("i", faces_list(FACES))],
            [], [normals, uvs, materials])
    return [mesh]


def text_body(objects):
    out = []

    def write(obj, depth):
        kind, numbers, strings, children = obj
        pad = " " * depth
        out.append(f"{pad}{kind} {{")
        values = [("%d" % v if k == "i" else "%g" % v) for k, vs in numbers for v in vs]
        if values:
            out.append(pad + " " + ";".join(values) + ";;")
        for s in strings:
            out.append(f'{pad} "{s}";')
        for child in children:
            write(child, depth + 1)
        out.append(f"{pad}}}")

    out.append("")
    out.append("// a cube of three materials")
    for o in objects:
        write(o, 0)
    return ("\n".join(out) + "\n").encode()


def binary_body(objects, doubles):
    out = bytearray()

    def token(t):
        out.extend(struct.pack("<H", t))

    def write(obj):
        kind, numbers, strings, children = obj
        token(1)
        out.extend(struct.pack("<I", len(kind)) + kind.encode())
        token(10)
        for k, vs in numbers:
            if k == "i":
                token(6)
                out.extend(struct.pack("<I", len(vs)) + struct.pack(f"<{len(vs)}I", *vs))
            else:
                token(7)
                out.extend(struct.pack("<I", len(vs)) + struct.pack(f"<{len(vs)}{'d' if doubles else 'f'}", *vs))
        for s in strings:
            token(2)
            out.extend(struct.pack("<I", len(s)) + s.encode())
            token(20)
        for child in children:
            write(child)
        token(11)

    for o in objects:
        write(o)
    return bytes(out)


def mszip(body, block=256):
    out = bytearray(struct.pack("<I", 16 + len(body)))
    history = b""
    for start in range(0, len(body), block):
        chunk = body[start:start + block]
        c = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=history) if history else \
            zlib.compressobj(9, zlib.DEFLATED, -15)
        data = c.compress(chunk) + c.flush()
        out.extend(struct.pack("<HH", len(chunk), len(data) + 2) + b"CK" + data)
        history = (history + chunk)[-32768:]
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    objects = cube()
    text = text_body(objects)
    files = {
        "cube_txt.x": b"xof 0303txt 0032" + text,
        "cube_bin.x": b"xof 0303bin 0032" + binary_body(objects, False),
        "cube_bin64.x": b"xof 0303bin 0064" + binary_body(objects, True),
        "cube_tzip.x": b"xof 0303tzip0032" + mszip(text),
        "cube_bzip.x": b"xof 0303bzip0032" + mszip(binary_body(objects, False)),
    }
    for name, data in files.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
