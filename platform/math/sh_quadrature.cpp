// Gauss-Legendre nodes in z times evenly spaced azimuths.
#include "platform/math/sh_quadrature.h"

#include <array>
#include <cmath>

#include "platform/math/sh_basis.h"

namespace sh {

namespace {

constexpr int kLatitudes = 10;   // exact in z up to degree 19
constexpr int kLongitudes = 32;  // exact in the azimuth up to trigonometric degree 31

struct Nodes {
  std::array<double, kLatitudes> z{}, weight{};
};

// Newton's method on the Legendre polynomial of degree kLatitudes.
Nodes gaussLegendre() {
  Nodes nodes;
  for (int r = 0; r < kLatitudes; ++r) {
    double x = std::cos(kExactPi * (r + 0.75) / (kLatitudes + 0.5));
    double derivative = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0, p1 = x;
      for (int n = 2; n <= kLatitudes; ++n) {
        const double p2 = ((2.0 * n - 1.0) * x * p1 - (n - 1.0) * p0) / n;
        p0 = p1;
        p1 = p2;
      }
      derivative = kLatitudes * (x * p1 - p0) / (x * x - 1.0);
      const double step = p1 / derivative;
      x -= step;
      if (std::fabs(step) < 1e-15) break;
    }
    nodes.z[r] = x;
    nodes.weight[r] = 2.0 / ((1.0 - x * x) * derivative * derivative);
  }
  return nodes;
}

}  // namespace

void forEachSpherePoint(const std::function<void(double, double, double, double)>& visit) {
  static const Nodes nodes = gaussLegendre();
  for (int r = 0; r < kLatitudes; ++r) {
    const double z = nodes.z[r];
    const double ring = std::sqrt(1.0 - z * z);
    const double weight = nodes.weight[r] * 2.0 * kExactPi / kLongitudes;
    for (int s = 0; s < kLongitudes; ++s) {
      const double phi = 2.0 * kExactPi * s / kLongitudes;
      visit(ring * std::cos(phi), ring * std::sin(phi), z, weight);
    }
  }
}

}  // namespace sh
