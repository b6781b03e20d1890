// Hammersley points mapped onto the hemisphere or the sphere, and the frames they are shot in.
#include "platform/prt/ray_samples.h"

#include <cmath>

namespace prt {

namespace {

// Reverses the 32 bits by swapping halves, then single bits, pairs, nibbles and bytes, and scales
// the result by 2^-32 into [0, 1). For example, 1 becomes 0.5, 2 becomes 0.25 and 3 becomes 0.75.
float radicalInverse(UINT bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

}  // namespace

std::vector<RaySample> raySamples(UINT count, bool useSphere, bool useCosine) {
  std::vector<RaySample> samples(count);
  const float n = static_cast<float>(count);
  for (UINT i = 0; i < count; ++i) {
    // The midpoint of stratum i out of count sets z, while the radical inverse of i sets the angle
    // about the normal.
    const float u1 = (static_cast<float>(i) + 0.5f) / n;
    const float phi = 2.0f * D3DX_PI * radicalInverse(i);
    float z, density;
    if (useSphere) {
      z = 1.0f - 2.0f * u1;
      density = 1.0f / (4.0f * D3DX_PI);
    } else if (useCosine) {
      // z = sqrt(1 - u1) has density z / pi, so every cosine-weighted sample ends up with weight
      // exactly 1 / count.
      z = sqrtf(1.0f - u1);
      density = z / D3DX_PI;
    } else {
      z = u1;
      density = 1.0f / (2.0f * D3DX_PI);
    }
    // fmaxf keeps rounding from handing sqrtf a tiny negative value when z is near 1.
    const float ring = sqrtf(fmaxf(0.0f, 1.0f - z * z));
    samples[i].direction = D3DXVECTOR3(ring * cosf(phi), ring * sinf(phi), z);
    // On the sphere, directions with z < 0 get weight 0. Uniform hemisphere samples get 2z /
    // count.
    samples[i].weight = fmaxf(z, 0.0f) / D3DX_PI / (density * n);
  }
  return samples;
}

D3DXMATRIX vertexFrame(const D3DXVECTOR3& n, UINT vertex) {
  // The helper axis is chosen far from parallel to n so the cross product cannot vanish. n is
  // taken as already unit length.
  const D3DXVECTOR3 helper = fabsf(n.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
  D3DXVECTOR3 t, b;
  D3DXVec3Cross(&t, &helper, &n);
  D3DXVec3Normalize(&t, &t);
  D3DXVec3Cross(&b, &n, &t);
  // The product wraps modulo 2^32, and its top 24 bits scale into [0, 2 * pi). Vertex 0 gets angle
  // 0 and keeps t as its tangent.
  const float angle = static_cast<float>((vertex * 2654435761u) >> 8) * (2.0f * D3DX_PI / 16777216.0f);
  const float c = cosf(angle), s = sinf(angle);
  const D3DXVECTOR3 tangent = t * c + b * s;
  D3DXVECTOR3 bitangent;
  D3DXVec3Cross(&bitangent, &n, &tangent);
  return D3DXMATRIX(tangent.x, tangent.y, tangent.z, 0, bitangent.x, bitangent.y, bitangent.z, 0,
                    n.x, n.y, n.z, 0, 0, 0, 0, 1);
}

}  // namespace prt
