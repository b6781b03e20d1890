#!/usr/bin/env python3
"""Writes the PRT example's mesh: a floor with four pillars and an arch (text X file).

Usage: make_meshes.py FOLDER   (writes FOLDER/pillars.x)

Flat-shaded boxes (each face has its own vertices) on a floor split into cells, so that the
soft shadows the pillars cast have vertices to land on.
"""
import sys
from pathlib import Path


def patch(vertices, normals, faces, point, normal, cells):
    """A square patch of cells x cells quads; point(u, v) for u, v in [0, 1] places its corners,
    ordered so that the faces are clockwise seen from the side the normal points to."""
    base = len(vertices)
    for j in range(cells + 1):
        for i in range(cells + 1):
            vertices.append(point(i / cells, j / cells))
            normals.append(normal)
    for j in range(cells):
        for i in range(cells):
            a = base + j * (cells + 1) + i
            b, c = a + 1, a + cells + 1
            d = c + 1
            faces += [(a, c, b), (b, c, d)]


def floor(vertices, normals, faces, half, cells):
    patch(vertices, normals, faces,
          lambda u, v: (-half + 2 * half * u, 0.0, -half + 2 * half * v), (0.0, 1.0, 0.0), cells)


def box(vertices, normals, faces, low, high, cells=3):
    """Five faces (no bottom), each split into cells x cells quads facing outwards."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    sides = [
        ((0, 1, 0), lambda u, v: (x0 + (x1 - x0) * u, y1, z0 + (z1 - z0) * v)),
        ((0, 0, -1), lambda u, v: (x0 + (x1 - x0) * u, y0 + (y1 - y0) * v, z0)),
        ((0, 0, 1), lambda u, v: (x1 - (x1 - x0) * u, y0 + (y1 - y0) * v, z1)),
        ((-1, 0, 0), lambda u, v: (x0, y0 + (y1 - y0) * v, z1 - (z1 - z0) * u)),
        ((1, 0, 0), lambda u, v: (x1, y0 + (y1 - y0) * v, z0 + (z1 - z0) * u)),
    ]
    for normal, point in sides:
        patch(vertices, normals, faces, point, normal, cells)


def main():
    folder = Path(sys.argv[1])
    vertices, normals, faces = [], [], []
    floor(vertices, normals, faces, 2.0, 24)
    for x, z in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        box(vertices, normals, faces, (x - 0.15, 0.0, z - 0.15), (x + 0.15, 1.2, z + 0.15))
    box(vertices, normals, faces, (-1.15, 1.2, -1.15), (1.15, 1.35, -0.85), cells=6)
    lines = ["xof 0303txt 0032", "Mesh {", f"{len(vertices)};"]
    lines += [f"{x:.4f};{y:.4f};{z:.4f};" + ("," if k + 1 < len(vertices) else ";")
              for k, (x, y, z) in enumerate(vertices)]
    lines.append(f"{len(faces)};")
    lines += [f"3;{a},{b},{c};" + ("," if k + 1 < len(faces) else ";") for k, (a, b, c) in enumerate(faces)]
    lines += ["MeshNormals {", f"{len(normals)};"]
    lines += [f"{x:.4f};{y:.4f};{z:.4f};" + ("," if k + 1 < len(normals) else ";")
              for k, (x, y, z) in enumerate(normals)]
    lines.append(f"{len(faces)};")
    lines += [f"3;{a},{b},{c};" + ("," if k + 1 < len(faces) else ";") for k, (a, b, c) in enumerate(faces)]
    lines += ["}", "}"]
    (folder / "pillars.x").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
