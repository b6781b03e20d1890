#include "render/trails/trail_geometry.h"

#include <cmath>

#include "core/process_state.h"
#include "render/geometry/inline_vector_math.h"

namespace {

// Corner k of the square lies along A·kAlongA[k] + B·kAlongB[k].
constexpr float kAlongA[4] = {1.0f, 0.0f, -1.0f, 0.0f};
constexpr float kAlongB[4] = {0.0f, 1.0f, 0.0f, -1.0f};
constexpr float kInverseSqrt2 = 0.70710678f;

struct PointFrame {
  D3DXVECTOR3 a, b;  // the cross vectors, already scaled by size × factor × weight
};

D3DXVECTOR3 normalizedOr(const D3DXVECTOR3& v, const D3DXVECTOR3& fallback) {
  const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
  if (!(lengthSq > 1e-20f)) return fallback;
  const float inverse = 1.0f / std::sqrt(lengthSq);
  return D3DXVECTOR3(v.x * inverse, v.y * inverse, v.z * inverse);
}

// The two cross vectors at each point, from the direction to the next point (the last point
// keeps its predecessor's direction) and the carried reference vector.
void frames(const TrailPointList& list, float size, bool taper, std::vector<PointFrame>& out) {
  const size_t m = list.points.size();
  out.resize(m);
  D3DXVECTOR3 reference(0.5f, -0.6f, 0.6f);
  D3DXVECTOR3 direction(1.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < m; ++i) {
    if (i + 1 < m) {
      const D3DXVECTOR3 &from = list.points[i], &to = list.points[i + 1];
      direction = normalizedOr(D3DXVECTOR3(to.x - from.x, to.y - from.y, to.z - from.z), {1, 0, 0});
    }
    D3DXVECTOR3 across = inlineCross(direction, reference);
    // A reference along the path has no cross vector: any other axis serves.
    if (!(across.x * across.x + across.y * across.y + across.z * across.z > 1e-12f)) {
      const D3DXVECTOR3 axis = std::fabs(direction.x) < 0.9f ? D3DXVECTOR3(1, 0, 0)
                                                              : D3DXVECTOR3(0, 1, 0);
      across = inlineCross(direction, axis);
    }
    const D3DXVECTOR3 a = normalizedOr(across, {0, 1, 0});
    const D3DXVECTOR3 b = normalizedOr(inlineCross(a, direction), {0, 0, 1});
    reference = b;
    const float weight = taper ? 1.0f - float(i) / float(m - 1) : 1.0f;
    const float factor = i < list.widthFactors.size() ? list.widthFactors[i] : 1.0f;
    const float scale = size * factor * weight;
    out[i] = {D3DXVECTOR3(a.x * scale, a.y * scale, a.z * scale),
              D3DXVECTOR3(b.x * scale, b.y * scale, b.z * scale)};
  }
}

LitTexturedVertex vertex(const D3DXVECTOR3& p, const D3DXVECTOR3& normal, float u, float v) {
  return {p.x, p.y, p.z, normal.x, normal.y, normal.z, kWhite, u, v};
}

// What a point gives the faces on either side of it: the square's corners, and the outward
// normals of the faces of the segment that starts there.  Worked out once per point rather than
// once for each of the two segments it touches, and written out component by component (in the
// same order as the vector operators would) so that it inlines.
struct PointSquare {
  D3DXVECTOR3 corners[4];
  D3DXVECTOR3 outward[4];
};

PointSquare square(const D3DXVECTOR3& p, const PointFrame& frame) {
  PointSquare square;
  const D3DXVECTOR3 &a = frame.a, &b = frame.b;
  for (int k = 0; k < 4; ++k)
    square.corners[k] = D3DXVECTOR3(p.x + a.x * kAlongA[k] + b.x * kAlongB[k],
                                    p.y + a.y * kAlongA[k] + b.y * kAlongB[k],
                                    p.z + a.z * kAlongA[k] + b.z * kAlongB[k]);
  // Face k, between corners k and k + 1, faces out along (unit corner k + unit corner k+1)/√2.
  const D3DXVECTOR3 unitA = normalizedOr(a, {0, 1, 0});
  const D3DXVECTOR3 unitB = normalizedOr(b, {0, 0, 1});
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    const float sa = kAlongA[k] + kAlongA[n], sb = kAlongB[k] + kAlongB[n];
    square.outward[k] = D3DXVECTOR3((unitA.x * sa + unitB.x * sb) * kInverseSqrt2,
                                    (unitA.y * sa + unitB.y * sb) * kInverseSqrt2,
                                    (unitA.z * sa + unitB.z * sb) * kInverseSqrt2);
  }
  return square;
}

}  // namespace

void buildTrailGeometry(const std::vector<TrailPointList>& lists, float size, bool taper,
                        std::vector<LitTexturedVertex>& out) {
  size_t triangles = 0;
  for (const TrailPointList& list : lists)
    if (list.points.size() >= 2) triangles += 8 * list.points.size() - 12;
  out.resize(3 * triangles);
  LitTexturedVertex* v = out.data();

  std::vector<PointFrame> frame;
  std::vector<PointSquare> squares;
  for (const TrailPointList& list : lists) {
    const size_t m = list.points.size();
    if (m < 2) continue;
    frames(list, size, taper, frame);
    squares.resize(m);
    for (size_t i = 0; i < m; ++i) squares[i] = square(list.points[i], frame[i]);
    for (size_t i = 0; i + 1 < m; ++i) {
      const D3DXVECTOR3* c0 = squares[i].corners;
      const D3DXVECTOR3* c1 = squares[i + 1].corners;
      const D3DXVECTOR3* outward = squares[i].outward;
      const D3DXVECTOR3& p1 = list.points[i + 1];
      const float u0 = float(i) / float(m - 1), u1 = float(i + 1) / float(m - 1);
      const bool last = i + 2 == m;
      for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        if (last) {
          *v++ = vertex(c0[k], outward[k], u0, 0.0f);
          *v++ = vertex(p1, outward[k], u1, 0.5f);
          *v++ = vertex(c0[n], outward[k], u0, 1.0f);
        } else {
          *v++ = vertex(c0[k], outward[k], u0, 0.0f);
          *v++ = vertex(c1[k], outward[k], u1, 0.0f);
          *v++ = vertex(c0[n], outward[k], u0, 1.0f);
          *v++ = vertex(c0[n], outward[k], u0, 1.0f);
          *v++ = vertex(c1[k], outward[k], u1, 0.0f);
          *v++ = vertex(c1[n], outward[k], u1, 1.0f);
        }
      }
    }
  }
}

void drawTrailGeometry(const std::vector<TrailPointList>& lists, float size, bool taper) {
  // Reused from call to call: a frame of many trails would otherwise allocate megabytes each time.
  static std::vector<LitTexturedVertex> vertices;
  buildTrailGeometry(lists, size, taper, vertices);
  if (vertices.empty()) return;
  device->SetFVF(LitTexturedVertex::kFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                          sizeof(LitTexturedVertex));
}
