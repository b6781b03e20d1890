// The ray directions every vertex shoots, in the vertex's own frame (z along the normal), with
// the weight that turns a sum over them into the diffuse transfer integral
// (1 / pi) * integral of max(cos, 0) * f over the sphere.
#pragma once

#include <vector>

#include "platform/math/d3dx_math.h"

namespace prt {

struct RaySample {
  D3DXVECTOR3 direction;
  float weight;  // (1 / pi) * max(cos, 0) / (probability density * ray count)
};

// A Hammersley point set: stratified, the same on every run. Cosine-weighted over the upper
// hemisphere (useCosine), uniform over it, or uniform over the sphere (useSphere).
std::vector<RaySample> raySamples(UINT count, bool useSphere, bool useCosine);

// The frame a vertex shoots in: a rotation whose third row is the unit normal, turned about it
// by an angle fixed per vertex so that neighbours do not share one pattern.
D3DXMATRIX vertexFrame(const D3DXVECTOR3& normal, UINT vertex);

}  // namespace prt
