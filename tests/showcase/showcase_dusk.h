// The showcase's shared dusk ("showcase sky", painted by demos/showcase/assets.scr), computed
// from the script's formula, for the tests that find it behind a scene.
#pragma once

#include <algorithm>
#include <cmath>

namespace showcase {

struct Colour {
  double r, g, b;
};

// The dusk at height v (0 the top of the sky, 1 the bottom): night to violet, the horizon's
// amber glow at 0.72, then the dark ground; each channel at most 1.
inline Colour dusk(double v) {
  auto smoothstep = [](double a, double b, double x) {
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3 - 2 * s);
  };
  const double rise = smoothstep(0.0, 0.7, v);
  const double glow = std::exp(-std::pow((v - 0.72) / 0.07, 2.0));
  const double ground = 1.0 - 0.8 * smoothstep(0.72, 1.0, v);
  return {std::min((0.03 + 0.17 * rise + 0.8 * glow) * ground, 1.0), (0.02 + 0.06 * rise + 0.48 * glow) * ground,
          (0.09 + 0.19 * rise + 0.12 * glow) * ground};
}

// What a linearly filtered read of the painted sky texture (kSkyRows rows, row y painted with
// dusk(y / (kSkyRows - 1)) and stored as bytes, trunc(c x 255)) gives at texture coordinate t,
// clamped at the edges; channels 0 to 1.
constexpr int kSkyRows = 128;

inline Colour skyTexture(double t) {
  const double row = std::clamp(t * kSkyRows - 0.5, 0.0, kSkyRows - 1.0);
  const int above = static_cast<int>(std::floor(row));
  const int below = std::min(above + 1, kSkyRows - 1);
  const double weight = row - above;
  auto stored = [](int y) {
    const Colour c = dusk(static_cast<double>(y) / (kSkyRows - 1));
    auto byte = [](double v) { return std::floor(v * 255) / 255; };
    return Colour{byte(c.r), byte(c.g), byte(c.b)};
  };
  const Colour a = stored(above), b = stored(below);
  return {a.r + (b.r - a.r) * weight, a.g + (b.g - a.g) * weight, a.b + (b.b - a.b) * weight};
}

}  // namespace showcase
