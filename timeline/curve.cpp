// Curve reading and evaluation (see curve.h).
#include "timeline/curve.h"

#include <cmath>

#include "timeline/description_stream.h"

// Samples a curve at a normalised x and reads a curve from description tokens. `curveValue` takes
// the segment ending at the first point past x and interpolates linearly in mode 0. In any other
// mode it reshapes the fraction by the two points' biases and a smoothstep first. `readCurve`
// reads the version, a mode only for versions above 1, the count, and then three values per point.
float curveValue(const Curve& curve, float x) {
  if (x < 0.0f || x > 1.0f || curve.points.empty()) return 0.0f;
  if (x == curve.points[0].at) return curve.points[0].value;

  size_t k = 1;
  while (k < curve.points.size() && !(x < curve.points[k].at)) ++k;
  // An x at or past the last point's position lies in no segment and gives 0. A single-point curve
  // therefore gives 0 everywhere except exactly at its own position.
  if (k == curve.points.size()) return 0.0f;
  const CurvePoint& a = curve.points[k - 1];
  const CurvePoint& b = curve.points[k];
  float f = (x - a.at) / (b.at - a.at);

  if (curve.curveMode == 0) return (1.0f - f) * a.value + f * b.value;

  float biasA = a.bias;
  float biasB = b.bias;
  float mean = (a.bias + b.bias) / 2.0f;
  // Dividing by the mean keeps only the ratio of the biases. Biases 2 and 6 become 0.5 and 1.5,
  // and at f = 0.5 g = 1 - 0.5^3 = 0.875, which the smoothstep turns into about 0.957.
  if (mean > 0.0f) {
    biasA = a.bias / mean;
    biasB = b.bias / mean;
  }
  float g = 0.0f;
  if (biasA != 0.0f) {
    if (biasA <= biasB) {
      g = 1.0f - std::pow(1.0f - f, biasB / biasA);
    } else if (biasB != 0.0f) {
      g = std::pow(f, biasA / biasB);
    }
  }
  g = (3.0f - 2.0f * g) * g * g;
  return (1.0f - g) * a.value + g * b.value;
}

void readCurve(std::istream& in, Curve& curve) {
  int32_t curveVersion = 0;
  int32_t pointCount = 0;
  in >> curveVersion;
  curve.curveMode = 0;
  if (curveVersion > 1) in >> curve.curveMode;
  in >> pointCount;
  // A count that cannot fit three tokens per point in the stream leaves the points as they were.
  if (!in || !countFitsInStream(in, pointCount, 3)) return;
  curve.points.assign(static_cast<size_t>(pointCount), CurvePoint{0.0f, 0.0f, 1.0f});
  for (CurvePoint& point : curve.points) {
    in >> point.at >> point.value >> point.bias;
    if (!in) return;
  }
}
