#!/usr/bin/env python3
"""Writes the meshes example's two mesh files:

sphere.x  the mesh the example deforms: a sphere of radius 1 at the origin, 32 segments around
          and 16 from pole to pole, one vertex per normal (so vertex i of the file is vertex i of
          the mesh), texture coordinates wrapping once around and once from top to bottom.
worm.x    a skinned worm: a green tube 1.6 long on the x axis (17 rings of 12 vertices, radius
          0.12), six bones in a chain along it, each ring weighted between its two nearest
          bones, and a two-second animation that swings every bone about y and back.

Usage: make_meshes.py OUTPUT_FOLDER
"""
import math
import sys
from pathlib import Path

AROUND, DOWN = 32, 16


def vector_list(rows):
    return ",\n".join(";".join("%.6f" % v for v in row) + ";" for row in rows) + ";\n"


def face_list(faces):
    return "%d;\n" % len(faces) + ",\n".join("3;%d,%d,%d;" % f for f in faces) + ";\n"


def worm():
    rings, around, radius, length, bones = 17, 12, 0.12, 1.6, 6
    vertices, normals, faces = [], [], []
    for r in range(rings):
        for a in range(around):
            angle = 2 * math.pi * a / around
            vertices.append((length * r / (rings - 1), radius * math.cos(angle), radius * math.sin(angle)))
            normals.append((0, math.cos(angle), math.sin(angle)))
    for r in range(rings - 1):
        for a in range(around):
            i, j = r * around + a, r * around + (a + 1) % around
            faces += [(i, j, j + around), (i, j + around, i + around)]
    step = length / (bones - 1)
    text = ["Frame worm {\n FrameTransformMatrix { 1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; }\n",
            " Mesh body {\n", "%d;\n" % len(vertices), vector_list(vertices), face_list(faces),
            "  MeshNormals {\n", "%d;\n" % len(normals), vector_list(normals), face_list(faces), "  }\n",
            "  MeshMaterialList { 1; 1; 0;; Material { 0.3;0.9;0.3;1;; 8; 0.3;0.3;0.3;; 0;0;0;; } }\n"]
    for b in range(bones):
        used = [(i, 1 - abs(v[0] / step - b)) for i, v in enumerate(vertices) if abs(v[0] / step - b) < 1]
        text.append('  SkinWeights { "bone%d"; %d;\n' % (b, len(used)))
        text.append(",".join(str(i) for i, _ in used) + ";\n")
        text.append(",".join("%.6f" % w for _, w in used) + ";\n")
        text.append("1;0;0;0;0;1;0;0;0;0;1;0;%.6f;0;0;1;; }\n" % (-b * step))
    text.append(" }\n")
    for b in range(bones):
        text.append(" Frame bone%d { FrameTransformMatrix { 1;0;0;0;0;1;0;0;0;0;1;0;%.6f;0;0;1;; }\n" % (b, 0 if b == 0 else step))
    text.append(" }\n" * bones + "}\n")
    # Every bone swings about y by up to 0.2 radians and back in two seconds (9600 ticks).
    text.append("AnimTicksPerSecond { 4800; }\nAnimationSet swim {\n")
    for b in range(bones):
        keys = []
        for k, turn in enumerate((0, 0.2, 0, -0.2, 0)):
            half = turn / 2
            keys.append("%d;4;%.6f,0,%.6f,0;;" % (k * 2400, math.cos(half), math.sin(half)))
        x = 0 if b == 0 else step
        text.append(" Animation { { bone%d }\n  AnimationKey { 0; 5;\n  %s; }\n" % (b, ",\n  ".join(keys)))
        text.append("  AnimationKey { 2; 2; 0;3;%.6f,0,0;;, 9600;3;%.6f,0,0;;; } }\n" % (x, x))
    text.append("}\n")
    return "xof 0303txt 0032\n" + "".join(text)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    Path(sys.argv[1], "worm.x").write_text(worm())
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

    text = ["xof 0303txt 0032\n", "Mesh sphere {\n", "%d;\n" % len(vertices), vector_list(vertices),
            face_list(faces), " MeshNormals {\n", "%d;\n" % len(vertices), vector_list(vertices),
            face_list(faces), " }\n",
            " MeshTextureCoords {\n", "%d;\n" % len(uvs), vector_list(uvs), " }\n", "}\n"]
    Path(sys.argv[1], "sphere.x").write_text("".join(text))


if __name__ == "__main__":
    main()
