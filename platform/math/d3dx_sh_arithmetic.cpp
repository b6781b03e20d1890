// SH sums, scaling, dot products and products.  The product of two SH functions is projected
// back onto the basis through the triple-product integrals of the basis functions, computed
// once in double precision with a quadrature that is exact for the polynomials involved.
#include <cmath>
#include <vector>

#include "platform/math/d3dx_sh.h"
#include "platform/math/sh_basis.h"
#include "platform/math/sh_quadrature.h"

namespace {

struct TripleProduct {
  int i, j, k;  // the output k receives a[i] * b[j] * value
  double value;
};

const std::vector<TripleProduct>& tripleProducts() {
  static const std::vector<TripleProduct> products = [] {
    constexpr int n = sh::kMaxCoefficients;
    std::vector<double> integral(n * n * n, 0.0);
    double basis[n];
    sh::forEachSpherePoint([&](double x, double y, double z, double w) {
      sh::evalBasis(basis, D3DXSH_MAXORDER, x, y, z, sh::kExactPi);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          for (int k = 0; k < n; ++k) integral[(i * n + j) * n + k] += w * basis[i] * basis[j] * basis[k];
    });
    std::vector<TripleProduct> list;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
          if (std::fabs(integral[(i * n + j) * n + k]) > 1e-12)
            list.push_back({i, j, k, integral[(i * n + j) * n + k]});
    return list;
  }();
  return products;
}

float* multiply(float* out, int order, const float* a, const float* b) {
  const int count = order * order;
  double sum[sh::kMaxCoefficients] = {};
  for (const TripleProduct& p : tripleProducts()) {
    if (p.i < count && p.j < count && p.k < count) sum[p.k] += p.value * a[p.i] * b[p.j];
  }
  for (int k = 0; k < count; ++k) out[k] = static_cast<float>(sum[k]);
  return out;
}

}  // namespace

float* D3DXSHAdd(float* out, UINT order, const float* a, const float* b) {
  for (UINT i = 0; i < order * order; ++i) out[i] = a[i] + b[i];
  return out;
}

float* D3DXSHScale(float* out, UINT order, const float* a, float scale) {
  for (UINT i = 0; i < order * order; ++i) out[i] = a[i] * scale;
  return out;
}

float D3DXSHDot(UINT order, const float* a, const float* b) {
  float sum = a[0] * b[0];
  for (UINT i = 1; i < order * order; ++i) sum += a[i] * b[i];
  return sum;
}

float* D3DXSHMultiply2(float* out, const float* a, const float* b) { return multiply(out, 2, a, b); }
float* D3DXSHMultiply3(float* out, const float* a, const float* b) { return multiply(out, 3, a, b); }
float* D3DXSHMultiply4(float* out, const float* a, const float* b) { return multiply(out, 4, a, b); }
float* D3DXSHMultiply5(float* out, const float* a, const float* b) { return multiply(out, 5, a, b); }
float* D3DXSHMultiply6(float* out, const float* a, const float* b) { return multiply(out, 6, a, b); }
