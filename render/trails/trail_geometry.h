// The trail geometry builder shared by `trails.draw` and drawPolygonalTrails: a four-sided
// tube along each point list, closed to a point at the list's last point.
//
// Per list of m ≥ 2 points: the segments from point 0 to point m − 2 are square tubes (four
// faces, 8 triangles each) and the last segment a four-sided pyramid (4 triangles), so
// 8m − 12 triangles; lists with fewer points are skipped.  The square's two half-diagonals at
// each point are the cross vectors of its frame, scaled by size × width factor × width weight.
// The frame comes from the direction to the next point and a reference vector that starts at
// (0.5, −0.6, 0.6) for every list and is carried from point to point, so the tube twists as
// little as the path lets it.
//
// Vertices are lit textured (0x152), white, with u running 0..1 along the list and v 0..1
// across each face; each face's normal points out of the tube.
#pragma once

#include <vector>

#include "render/geometry/vertex_layouts.h"
#include "platform/math/d3dx_math.h"

struct TrailPointList {
  std::vector<D3DXVECTOR3> points;
  std::vector<float> widthFactors;  // one per point; missing ones count as 1
};

// Fills `out` (replacing its contents) with the triangle list of all lists.  `taper` weights
// point i of m by 1 − i/(m − 1), else every weight is 1.
void buildTrailGeometry(const std::vector<TrailPointList>& lists, float size, bool taper,
                        std::vector<LitTexturedVertex>& out);

// Builds and draws the lists with SetFVF(0x152) and one DrawPrimitiveUP of a triangle list;
// nothing when no list has two points.
void drawTrailGeometry(const std::vector<TrailPointList>& lists, float size, bool taper);
