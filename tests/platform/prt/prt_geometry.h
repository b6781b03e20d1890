// Small meshes for the transfer tests: flat squares facing up (+y) and an L-shaped corner.
#pragma once

#include "platform/prt/d3dx_prt.h"

// A square of side 2 * half at height y, centred on the y axis, facing up, split into
// cells x cells quads.
inline PRTGeometry upwardSquare(float half, float y, int cells = 1) {
  PRTGeometry g;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i)
      g.positions.emplace_back(-half + 2 * half * i / cells, y, -half + 2 * half * j / cells);
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const DWORD a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
      g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
    }
  }
  g.normals.assign(g.positions.size(), D3DXVECTOR3(0, 1, 0));
  return g;
}

// A floor (y = 0, x and z in [0, 1]) meeting a wall (x = 0, facing +x): a concave corner.
inline PRTGeometry corner() {
  PRTGeometry g = upwardSquare(0.5f, 0.0f, 4);
  for (D3DXVECTOR3& p : g.positions) {
    p.x += 0.5f;
    p.z += 0.5f;
  }
  const DWORD base = static_cast<DWORD>(g.positions.size());
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) {
      g.positions.emplace_back(0.0f, i / 4.0f, j / 4.0f);
      g.normals.emplace_back(1.0f, 0.0f, 0.0f);
    }
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const DWORD a = base + j * 5 + i, b = a + 1, c = a + 5, d = c + 1;
      g.indices.insert(g.indices.end(), {a, b, c, b, d, c});
    }
  return g;
}
