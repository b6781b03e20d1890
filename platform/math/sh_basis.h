// The SH basis polynomials shared by evaluation, rotation and multiplication: one template so
// that the float entry points and the double-precision tables they use are the same formulas.
#pragma once

#include <cmath>

#include "platform/gfx/d3d9_types.h"

namespace sh {

// Writes the order * order basis values at (x, y, z), used as given; `pi` is the precision's
// value of pi (the helper library's float constant, or the exact one for tables).
template <typename T>
void evalBasis(T* out, UINT order, T x, T y, T z, T pi) {
  using std::sqrt;
  out[0] = T(0.5) / sqrt(pi);
  if (order < 2) return;
  out[1] = -T(0.5) / sqrt(pi / T(3)) * y;
  out[2] = T(0.5) / sqrt(pi / T(3)) * z;
  out[3] = -T(0.5) / sqrt(pi / T(3)) * x;
  if (order < 3) return;
  const T xx = x * x, yy = y * y, zz = z * z;
  out[4] = T(0.5) / sqrt(pi / T(15)) * x * y;
  out[5] = -T(0.5) / sqrt(pi / T(15)) * y * z;
  out[6] = T(0.25) / sqrt(pi / T(5)) * (T(3) * zz - T(1));
  out[7] = -T(0.5) / sqrt(pi / T(15)) * x * z;
  out[8] = T(0.25) / sqrt(pi / T(15)) * (xx - yy);
  if (order < 4) return;
  out[9] = -sqrt(T(70) / pi) / T(8) * y * (T(3) * xx - yy);
  out[10] = sqrt(T(105) / pi) / T(2) * x * y * z;
  out[11] = -sqrt(T(42) / pi) / T(8) * y * (T(5) * zz - T(1));
  out[12] = sqrt(T(7) / pi) / T(4) * z * (T(5) * zz - T(3));
  out[13] = sqrt(T(42) / pi) / T(8) * x * (T(1) - T(5) * zz);
  out[14] = sqrt(T(105) / pi) / T(4) * z * (xx - yy);
  out[15] = -sqrt(T(70) / pi) / T(8) * x * (xx - T(3) * yy);
  if (order < 5) return;
  const T zzzz = zz * zz;
  out[16] = T(0.75) * sqrt(T(35) / pi) * x * y * (xx - yy);
  out[17] = T(3) * z * out[9];
  out[18] = T(0.75) * sqrt(T(5) / pi) * x * y * (T(7) * zz - T(1));
  out[19] = T(0.375) * sqrt(T(10) / pi) * y * z * (T(3) - T(7) * zz);
  out[20] = T(3) / (T(16) * sqrt(pi)) * (T(35) * zzzz - T(30) * zz + T(3));
  out[21] = T(0.375) * sqrt(T(10) / pi) * x * z * (T(3) - T(7) * zz);
  out[22] = T(0.375) * sqrt(T(5) / pi) * (xx - yy) * (T(7) * zz - T(1));
  out[23] = T(3) * z * out[15];
  out[24] = T(3) / T(16) * sqrt(T(35) / pi) * (xx * xx - T(6) * xx * yy + yy * yy);
  if (order < 6) return;
  out[25] = -T(3) / T(32) * sqrt(T(154) / pi) * y * (T(5) * xx * xx - T(10) * xx * yy + yy * yy);
  out[26] = T(0.75) * sqrt(T(385) / pi) * x * y * z * (xx - yy);
  out[27] = sqrt(T(770) / pi) / T(32) * y * (T(3) * xx - yy) * (T(1) - T(9) * zz);
  out[28] = sqrt(T(1155) / pi) / T(4) * x * y * z * (T(3) * zz - T(1));
  out[29] = sqrt(T(165) / pi) / T(16) * y * (T(14) * zz - T(21) * zzzz - T(1));
  out[30] = sqrt(T(11) / pi) / T(16) * z * (T(63) * zzzz - T(70) * zz + T(15));
  out[31] = sqrt(T(165) / pi) / T(16) * x * (T(14) * zz - T(21) * zzzz - T(1));
  out[32] = sqrt(T(1155) / pi) / T(8) * z * (xx - yy) * (T(3) * zz - T(1));
  out[33] = sqrt(T(770) / pi) / T(32) * x * (xx - T(3) * yy) * (T(1) - T(9) * zz);
  out[34] = T(3) / T(16) * sqrt(T(385) / pi) * z * (xx * xx - T(6) * xx * yy + yy * yy);
  out[35] = -T(3) / T(32) * sqrt(T(154) / pi) * x * (xx * xx - T(10) * xx * yy + T(5) * yy * yy);
}

constexpr double kExactPi = 3.14159265358979323846;
constexpr int kMaxCoefficients = 36;

}  // namespace sh
