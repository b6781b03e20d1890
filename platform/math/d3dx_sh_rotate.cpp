// SH rotation.  Bands 1 and 2 use closed forms in the matrix entries (the quadratic forms of
// band 2 simplified with the rows and columns of a rotation being orthonormal); bands 3 to 5
// go through a Z-Y-Z Euler decomposition in which the rotation about Y is a fixed quarter turn
// about X, a rotation about Z and the quarter turn back.  The quarter-turn matrices are solved
// once, in double precision, by integrating the basis polynomials.
#include <array>
#include <cmath>
#include <cstring>

#include "platform/math/d3dx_sh.h"
#include "platform/math/sh_basis.h"
#include "platform/math/sh_quadrature.h"

namespace {

constexpr int kMaxBandSize = 2 * D3DXSH_MAXORDER - 1;
using BandMatrix = std::array<double, kMaxBandSize * kMaxBandSize>;

// Band l's matrix R with Y_l(v * m) = R Y_l(v): R_ij = integral of Y_i(v * m) Y_j(v).
BandMatrix bandRotation(int l, const double m[3][3]) {
  // Band l holds n = 2l + 1 coefficients at indices l*l to l*l + 2l (for example, l = 2 covers 4
  // to 8). Only the first n * n entries of the row-major matrix are filled.
  const int n = 2 * l + 1;
  BandMatrix rotation{};
  double basis[sh::kMaxCoefficients], turned[sh::kMaxCoefficients];
  // The basis is orthonormal, so integrating the rotated band-l function against each unrotated
  // one gives one matrix entry. Their product has degree 2l, which the quadrature integrates
  // exactly for every band up to 5.
  sh::forEachSpherePoint([&](double x, double y, double z, double w) {
    // All bands are evaluated with the double-precision pi at each node, but only band l's slice
    // is read, so the tables do not carry float error.
    sh::evalBasis(basis, D3DXSH_MAXORDER, x, y, z, sh::kExactPi);
    // The node is treated as a row vector times m: component j is x*m[0][j] + y*m[1][j] +
    // z*m[2][j].
    sh::evalBasis(turned, D3DXSH_MAXORDER, x * m[0][0] + y * m[1][0] + z * m[2][0],
                  x * m[0][1] + y * m[1][1] + z * m[2][1], x * m[0][2] + y * m[1][2] + z * m[2][2],
                  sh::kExactPi);
    // `rotation` starts zeroed by its value-initialisation, so each entry is the weighted
    // quadrature sum over all nodes.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) rotation[i * n + j] += w * turned[l * l + i] * basis[l * l + j];
  });
  return rotation;
}

struct QuarterTurns {
  // These are indexed by band. Entry l is bandRotation(l, ...) for the quarter turn shown in
  // `plus` below.
  BandMatrix plus[D3DXSH_MAXORDER];   // about X by +pi/2
  // These are the inverses of `plus`, applied after the Z rotation by beta to undo the first
  // quarter turn.
  BandMatrix minus[D3DXSH_MAXORDER];  // about X by -pi/2
};

const QuarterTurns& quarterTurns() {
  // The function-local static is built once, on the first call, so the integration cost falls on
  // the first rotation of order above 3.
  static const QuarterTurns turns = [] {
    QuarterTurns t;
    // As a row-vector map, `plus` sends (x, y, z) to (x, -z, y) and `minus` sends it to (x, z,
    // -y), so each undoes the other.
    const double plus[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    const double minus[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    for (int l = 0; l < static_cast<int>(D3DXSH_MAXORDER); ++l) {
      t.plus[l] = bandRotation(l, plus);
      t.minus[l] = bandRotation(l, minus);
    }
    return t;
  }();
  return turns;
}

// Reads band l of `in` and writes the same slice of `out`. Out must not alias in, because earlier
// outputs would otherwise be read back as inputs.
void applyBand(float* out, const float* in, int l, const BandMatrix& r) {
  const int n = 2 * l + 1;
  const int first = l * l;
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += r[i * n + j] * in[first + j];
    out[first + i] = static_cast<float>(sum);
  }
}

void applyQuarterTurn(float* out, UINT order, const float* in, const BandMatrix* turn) {
  // Band 0 is constant and unchanged by any rotation, so it is copied. `turn` is indexed by band
  // starting at 1.
  out[0] = in[0];
  for (int l = 1; l < static_cast<int>(order); ++l) applyBand(out, in, l, turn[l]);
}

// The band-1 basis values are proportional to -y, z and -x at indices 1 to 3. Each output is
// therefore a permuted row of the matrix, with signs from those negations.
void rotateBand1(float* out, const D3DXMATRIX& m, const float* in) {
  out[1] = m._22 * in[1] - m._32 * in[2] + m._12 * in[3];
  out[2] = -m._23 * in[1] + m._33 * in[2] - m._13 * in[3];
  out[3] = m._21 * in[1] - m._31 * in[2] + m._11 * in[3];
}

void rotateBand2(float* out, const D3DXMATRIX& mat, const float* in) {
  const float(&m)[4][4] = mat.m;
  const float root3 = sqrtf(3.0f);
  out[4] = (m[0][0] * m[1][1] + m[0][1] * m[1][0]) * in[4] -
           (m[1][0] * m[2][1] + m[1][1] * m[2][0]) * in[5] + root3 * m[2][0] * m[2][1] * in[6] -
           (m[0][0] * m[2][1] + m[0][1] * m[2][0]) * in[7] +
           (m[0][0] * m[0][1] - m[1][0] * m[1][1]) * in[8];
  out[5] = -(m[0][1] * m[1][2] + m[0][2] * m[1][1]) * in[4] +
           (m[1][1] * m[2][2] + m[1][2] * m[2][1]) * in[5] - root3 * m[2][1] * m[2][2] * in[6] +
           (m[0][1] * m[2][2] + m[0][2] * m[2][1]) * in[7] +
           (m[1][1] * m[1][2] - m[0][1] * m[0][2]) * in[8];
  // The zonal coefficient mixes through the z column only. With the identity matrix, in[6]'s
  // factor is 1.5 - 0.5 = 1 and every other term vanishes.
  out[6] = root3 * m[0][2] * m[1][2] * in[4] - root3 * m[1][2] * m[2][2] * in[5] +
           (1.5f * m[2][2] * m[2][2] - 0.5f) * in[6] - root3 * m[0][2] * m[2][2] * in[7] +
           0.5f * root3 * (m[0][2] * m[0][2] - m[1][2] * m[1][2]) * in[8];
  out[7] = -(m[0][0] * m[1][2] + m[0][2] * m[1][0]) * in[4] +
           (m[1][0] * m[2][2] + m[1][2] * m[2][0]) * in[5] - root3 * m[2][0] * m[2][2] * in[6] +
           (m[0][0] * m[2][2] + m[0][2] * m[2][0]) * in[7] +
           (m[1][0] * m[1][2] - m[0][0] * m[0][2]) * in[8];
  out[8] = (m[0][0] * m[1][0] - m[0][1] * m[1][1]) * in[4] +
           (m[1][1] * m[2][1] - m[1][0] * m[2][0]) * in[5] +
           0.5f * root3 * (m[2][0] * m[2][0] - m[2][1] * m[2][1]) * in[6] +
           (m[0][1] * m[2][1] - m[0][0] * m[2][0]) * in[7] +
           0.5f * (m[0][0] * m[0][0] - m[0][1] * m[0][1] - m[1][0] * m[1][0] + m[1][1] * m[1][1]) *
               in[8];
}

}  // namespace

float* D3DXSHRotateZ(float* out, UINT order, float angle, const float* in) {
  // An out-of-range order is clamped into range rather than rejected.
  if (order < D3DXSH_MINORDER) order = D3DXSH_MINORDER;
  if (order > D3DXSH_MAXORDER) order = D3DXSH_MAXORDER;
  // Results go to a temporary first, so out may be the same buffer as in.
  float result[sh::kMaxCoefficients];
  result[0] = in[0];
  for (UINT l = 1; l < order; ++l) {
    // k is the index of band l's m = 0 coefficient. A Z rotation mixes only the pair k - m and k +
    // m, by the angle m * angle. For example, l = 2 gives k = 6 and the pairs (5, 7) and (4, 8).
    const UINT k = l * (l + 1);
    result[k] = in[k];
    for (UINT m = 1; m <= l; ++m) {
      const float c = cosf(static_cast<float>(m) * angle);
      const float s = sinf(static_cast<float>(m) * angle);
      result[k - m] = c * in[k - m] + s * in[k + m];
      result[k + m] = -s * in[k - m] + c * in[k + m];
    }
  }
  std::memcpy(out, result, order * order * sizeof(float));
  return out;
}

float* D3DXSHRotate(float* out, UINT order, const D3DXMATRIX* matrix, const float* in) {
  float result[sh::kMaxCoefficients];
  result[0] = in[0];
  // For an order outside the valid range, only out[0] is written.
  if (order < D3DXSH_MINORDER || order > D3DXSH_MAXORDER) {
    out[0] = result[0];
    return out;
  }
  const D3DXMATRIX& m = *matrix;
  rotateBand1(result, m, in);
  if (order > 2) rotateBand2(result, m, in);
  if (order > 3) {
    float alpha, beta, gamma;
    // m._33 is cos(beta). Off the poles, alpha and gamma come from the third row and the third
    // column, divided by a positive sinBeta.
    if (fabsf(m._33) != 1.0f) {
      const float sinBeta = sqrtf(1.0f - m._33 * m._33);
      alpha = atan2f(m._32 / sinBeta, m._31 / sinBeta);
      beta = atan2f(sinBeta, m._33);
      gamma = atan2f(m._23 / sinBeta, -m._13 / sinBeta);
    } else if (m._33 > 0.0f) {
      alpha = atan2f(m._12, m._11);
      beta = 0.0f;
      gamma = 0.0f;
    } else {
      // z turned onto -z is a half turn about y, not a turn about z alone.
      alpha = atan2f(-m._12, -m._11);
      beta = D3DX_PI;
      gamma = 0.0f;
    }
    const QuarterTurns& turns = quarterTurns();
    float a[sh::kMaxCoefficients], b[sh::kMaxCoefficients];
    // The rotation is built as Rz(gamma), a quarter turn, Rz(beta), the inverse quarter turn, then
    // Rz(alpha). The middle three steps make the turn about Y. Buffers a and b alternate because
    // applyQuarterTurn cannot work in place.
    D3DXSHRotateZ(a, order, gamma, in);
    applyQuarterTurn(b, order, a, turns.plus);
    D3DXSHRotateZ(a, order, beta, b);
    applyQuarterTurn(b, order, a, turns.minus);
    D3DXSHRotateZ(a, order, alpha, b);
    // Bands 0 to 2 keep their closed-form results in `result`. Only the coefficients from index 9
    // onward, band 3 and up, are taken from the Euler path.
    std::memcpy(result + 9, a + 9, (order * order - 9) * sizeof(float));
  }
  std::memcpy(out, result, order * order * sizeof(float));
  return out;
}
