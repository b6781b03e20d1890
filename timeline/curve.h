// Curve scenes' data: points (at, value, bias) over 0..1, how they are read from a demo
// description and how they are evaluated.  Use `readCurve` to fill one, `curveValue` to sample it.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

struct CurvePoint {
  float at = 0.0f;     // normalised position, ascending
  float value = 0.0f;
  float bias = 1.0f;   // shaping weight of the biased mode
};

struct Curve {
  int32_t curveMode = 0;  // 0 linear between points, otherwise biased and eased
  std::vector<CurvePoint> points;
};

// 0 outside 0..1, on an empty curve, and at or after the last point's position.
float curveValue(const Curve& curve, float x);

// Reads the token layout of a curve.  An impossible point count fails the stream.
void readCurve(std::istream& in, Curve& curve);
