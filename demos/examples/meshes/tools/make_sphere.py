#!/usr/bin/env python3
"""Writes sphere.x, the mesh the meshes example deforms: a sphere of radius 1 at the origin,
32 segments around and 16 from pole to pole, one vertex per normal (so vertex i of the file is
vertex i of the mesh), texture coordinates wrapping once around and once from top to bottom.

Usage: make_sphere.py OUTPUT_FOLDER
"""
import math
import sys
from pathlib import Path

AROUND, DOWN = 32, 16


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    vertices, uvs, faces = [], [], []
    for row in range(DOWN + 1):
        theta = math.pi * row / DOWN
        for column in range(AROUND + 1):  # the seam repeats its column for the wrap of u
            phi = 2 * math.pi * column / AROUND
            vertices.append((math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi)))
            uvs.append((column / AROUND, row / DOWN))
    for row in range(DOWN):
        for column in range(AROUND):
            a = row * (AROUND + 1) + column
            b, c, d = a + 1, a + AROUND + 1, a + AROUND + 2
            # Clockwise seen from outside (left-handed, front faces clockwise).
            faces += [(a, b, d), (a, d, c)]

    def vector_list(rows):
        return ",\n".join(";".join("%.6f" % v for v in row) + ";" for row in rows) + ";\n"

    face_list = "%d;\n" % len(faces) + ",\n".join("3;%d,%d,%d;" % f for f in faces) + ";\n"
    text = ["xof 0303txt 0032\n", "Mesh sphere {\n", "%d;\n" % len(vertices), vector_list(vertices),
            face_list, " MeshNormals {\n", "%d;\n" % len(vertices), vector_list(vertices), face_list, " }\n",
            " MeshTextureCoords {\n", "%d;\n" % len(uvs), vector_list(uvs), " }\n", "}\n"]
    Path(sys.argv[1], "sphere.x").write_text("".join(text))


if __name__ == "__main__":
    main()
