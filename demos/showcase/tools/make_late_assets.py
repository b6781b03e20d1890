#!/usr/bin/env python3
"""Makes the files of the showcase's second half (late.demo) that are not written by hand:

late_serpent.x  the calm part's creature: a tapered body 2.4 long along +x (tail at x = -1.2,
                head at x = +1.2, elliptic cross-section taller than wide), skinned to a chain
                of eight bones hanging from the head, with a looping three-second animation
                that sends a wave from head to tail. Its material is the peach of the title
                (logo.scr's gold), glowing a little amber on its own.
late_ruins.x    the PRT-lit geometry: a floor 14 across, split into cells, with six pillars in a ring of
                radius 1.6 and a lintel across each neighbouring pair; the faces are split into
                cells so the soft shadows have vertices to land on.
The credits use the showcase's own baked lettering (lettering.mini, see make_assets.py).

Usage: make_late_assets.py OUTPUT_FOLDER
"""
import math
import sys
from pathlib import Path

TICKS_PER_SECOND = 4800


def vector_list(rows):
    return "%d;\n" % len(rows) + ",\n".join(";".join("%.5f" % v for v in row) + ";" for row in rows) + ";\n"


def face_list(faces):
    return "%d;\n" % len(faces) + ",\n".join("3;%d,%d,%d;" % f for f in faces) + ";\n"


def matrix(translate_x=0.0):
    return "1;0;0;0;0;1;0;0;0;0;1;0;%.6f;0;0;1;;" % translate_x


def serpent():
    rings, around, length, bones = 33, 10, 2.4, 8
    vertices, normals, faces = [], [], []
    for r in range(rings):
        u = r / (rings - 1)  # 0 at the tail, 1 at the head
        # Thin tail, widest just behind the head, a rounded snout.
        radius = 0.02 + 0.2 * math.sin(math.pi * min(1.0, u * 1.1) * 0.5) ** 1.5 * (1.0 - max(0.0, u - 0.9) * 6)
        for a in range(around):
            angle = 2 * math.pi * a / around
            vertices.append((length * (u - 0.5), 1.3 * radius * math.cos(angle), radius * math.sin(angle)))
            normals.append((0.0, math.cos(angle) / 1.3, math.sin(angle)))
    for r in range(rings - 1):
        for a in range(around):
            i, j = r * around + a, r * around + (a + 1) % around
            faces += [(i, j, j + around), (i, j + around, i + around)]
    step = length / (bones - 1)
    text = ["Frame serpent {\n FrameTransformMatrix { %s }\n" % matrix(),
            " Mesh body {\n", vector_list(vertices), face_list(faces),
            "  MeshNormals {\n", vector_list(normals), face_list(faces), "  }\n",
            "  MeshMaterialList { 1; 1; 0;; Material { 1.0;0.8;0.5;1;; 12; 0.6;0.4;0.3;; 0.25;0.12;0.04;; } }\n"]
    # The chain hangs from the head: bone b sits at x = 1.2 - b * step, so the head holds steady
    # and the wave grows towards the tail. Each vertex is weighted between its two nearest bones.
    for b in range(bones):
        used = []
        for i, v in enumerate(vertices):
            distance = abs((length / 2 - v[0]) / step - b)
            if distance < 1:
                used.append((i, 1 - distance))
        text.append('  SkinWeights { "bone%d"; %d;\n' % (b, len(used)))
        text.append(",".join(str(i) for i, _ in used) + ";\n")
        text.append(",".join("%.5f" % w for _, w in used) + ";\n")
        text.append("%s }\n" % matrix(b * step - length / 2))
    text.append(" }\n")
    for b in range(bones):
        text.append(" Frame bone%d { FrameTransformMatrix { %s }\n" % (b, matrix(length / 2 if b == 0 else -step)))
    text.append(" }\n" * bones + "}\n")
    # Every bone turns about y, each a little later than the one before it: a wave running from
    # head to tail, swinging the tail the most.
    period, keys = 3.0, 12
    end = int(period * TICKS_PER_SECOND)
    text.append("AnimTicksPerSecond { %d; }\nAnimationSet glide {\n" % TICKS_PER_SECOND)
    for b in range(bones):
        amplitude = 0.06 + 0.16 * b / (bones - 1)
        rotations = []
        for k in range(keys + 1):
            half = amplitude * math.sin(2 * math.pi * (k / keys - b / bones)) / 2
            rotations.append("%d;4;%.6f,0,%.6f,0;;" % (k * end // keys, math.cos(half), math.sin(half)))
        x = length / 2 if b == 0 else -step
        text.append(" Animation { { bone%d }\n  AnimationKey { 0; %d;\n  %s; }\n" % (b, keys + 1, ",\n  ".join(rotations)))
        text.append("  AnimationKey { 2; 2; 0;3;%.6f,0,0;;, %d;3;%.6f,0,0;;; } }\n" % (x, end, x))
    text.append("}\n")
    return "xof 0303txt 0032\n" + "".join(text)


class Surface:
    """Vertices, normals and faces of a flat-shaded mesh."""

    def __init__(self):
        self.vertices, self.normals, self.faces = [], [], []

    def patch(self, corner, side_u, side_v, cells):
        """A parallelogram of cells x cells quads from `corner` along the two sides, facing
        side_u x side_v turned to the left-handed, clockwise front of the file format."""
        normal = cross(side_v, side_u)
        size = math.sqrt(sum(c * c for c in normal))
        normal = tuple(c / size for c in normal)
        base = len(self.vertices)
        for j in range(cells + 1):
            for i in range(cells + 1):
                self.vertices.append(tuple(corner[k] + side_u[k] * i / cells + side_v[k] * j / cells for k in range(3)))
                self.normals.append(normal)
        for j in range(cells):
            for i in range(cells):
                a = base + j * (cells + 1) + i
                b, c = a + 1, a + cells + 1
                self.faces += [(a, c, b), (b, c, c + 1)]

    def box(self, centre, half, yaw, cells):
        """The five faces of a box (no bottom) of half extents `half`, turned by `yaw` about y."""
        cos_yaw, sin_yaw = math.cos(yaw), math.sin(yaw)

        def turned(x, y, z):
            return (x * cos_yaw + z * sin_yaw, y, -x * sin_yaw + z * cos_yaw)

        def point(x, y, z):
            dx, dy, dz = turned(x * half[0], y * half[1], z * half[2])
            return (centre[0] + dx, centre[1] + dy, centre[2] + dz)

        def edge(x, y, z):
            return turned(2 * x * half[0], 2 * y * half[1], 2 * z * half[2])

        self.patch(point(-1, 1, -1), edge(1, 0, 0), edge(0, 0, 1), cells)    # top
        self.patch(point(-1, -1, -1), edge(1, 0, 0), edge(0, 1, 0), cells)   # front (-z)
        self.patch(point(1, -1, 1), edge(-1, 0, 0), edge(0, 1, 0), cells)    # back (+z)
        self.patch(point(-1, -1, 1), edge(0, 0, -1), edge(0, 1, 0), cells)   # left (-x)
        self.patch(point(1, -1, -1), edge(0, 0, 1), edge(0, 1, 0), cells)    # right (+x)

    def text(self):
        return ("xof 0303txt 0032\nMesh ruins {\n" + vector_list(self.vertices) + face_list(self.faces) +
                " MeshNormals {\n" + vector_list(self.normals) + face_list(self.faces) + " }\n}\n")


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def ruins():
    surface = Surface()
    surface.patch((-7.0, 0.0, -7.0), (14.0, 0.0, 0.0), (0.0, 0.0, 14.0), 28)
    pillars, radius, height = 6, 1.6, 1.5
    for p in range(pillars):
        angle = 2 * math.pi * p / pillars
        surface.box((radius * math.cos(angle), height / 2, radius * math.sin(angle)), (0.14, height / 2, 0.14), -angle, 3)
        # The lintel spans this pillar and the next, along the chord between them.
        middle = angle + math.pi / pillars
        chord = 2 * radius * math.sin(math.pi / pillars)
        surface.box((radius * math.cos(middle) * math.cos(math.pi / pillars), height + 0.09,
                     radius * math.sin(middle) * math.cos(math.pi / pillars)),
                    (0.12, 0.09, chord / 2 + 0.14), -middle, 4)
    return surface.text()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "late_serpent.x").write_text(serpent())
    (out / "late_ruins.x").write_text(ruins())


if __name__ == "__main__":
    main()
