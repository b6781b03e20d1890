// Float comparison by ulps (the distance between IEEE-754 bit patterns), the measure in which
// the reference values of the helper library are published.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/math/d3dx_math.h"

inline int64_t orderedBits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits < 0 ? static_cast<int64_t>(INT_MIN) - bits : bits;
}

inline ::testing::AssertionResult withinUlps(float actual, float expected, int64_t ulps) {
  const int64_t distance = orderedBits(actual) - orderedBits(expected);
  if ((distance < 0 ? -distance : distance) <= ulps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual << " is " << distance << " ulps from " << expected << " (allowed " << ulps
         << ")";
}

inline void expectFloats(const float* actual, std::initializer_list<float> expected,
                         int64_t ulps) {
  const float* value = actual;
  for (float e : expected) EXPECT_TRUE(withinUlps(*value++, e, ulps));
}

inline void expectVector(const D3DXVECTOR3& v, float x, float y, float z, int64_t ulps) {
  expectFloats(&v.x, {x, y, z}, ulps);
}

inline void expectQuaternion(const D3DXQUATERNION& q, float x, float y, float z, float w,
                             int64_t ulps) {
  expectFloats(&q.x, {x, y, z, w}, ulps);
}

// The sixteen entries in row order.
inline void expectMatrix(const D3DXMATRIX& m, std::initializer_list<float> rows, int64_t ulps) {
  expectFloats(&m._11, rows, ulps);
}

// The matrices of the published test cases.
inline const D3DXMATRIX kMatrixA(10, 5, 7, 8, 11, 20, 16, 33, 19, -21, 30, 43, 2, 3, -4, -40);
inline const D3DXMATRIX kMatrixB(1, 5, -8, -4, 2, 6, -7, -3, 3, 7, -6, -2, 4, 8, -5, -1);
inline const D3DXMATRIX kMatrixM16(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
inline const float kPiBy3 = D3DX_PI / 3.0f;
