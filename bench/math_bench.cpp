// Speed of the math platform's hot calls: the ones every drawn object and every scene
// transform goes through each frame.
#include <benchmark/benchmark.h>

#include "platform/math/d3dx_math.h"

namespace {

// kA seeds the multiply and transform chains and is the matrix inverted every iteration; kB is the
// right-hand factor of each multiply.
const D3DXMATRIX kA(10, 5, 7, 8, 11, 20, 16, 33, 19, -21, 30, 43, 2, 3, -4, -40);
const D3DXMATRIX kB(1, 5, -8, -4, 2, 6, -7, -3, 3, 7, -6, -2, 4, 8, -5, -1);

void BM_MatrixMultiply(benchmark::State& state) {
  D3DXMATRIX r = kA;
  for (auto _ : state) {
    // The output aliases the first input, so each iteration multiplies the previous product by kB
    // and depends on the one before it.
    D3DXMatrixMultiply(&r, &r, &kB);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state) {
  D3DXMATRIX r;
  float determinant;
  for (auto _ : state) {
    benchmark::DoNotOptimize(D3DXMatrixInverse(&r, &determinant, &kA));
    // ClobberMemory makes the writes to r and determinant count as observed, since only the
    // returned pointer is passed to DoNotOptimize.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MatrixInverse);

void BM_Vec3TransformCoord(benchmark::State& state) {
  D3DXVECTOR3 v(9, 6, 2);
  for (auto _ : state) {
    // The same aliasing as the multiply: v is transformed again each iteration, so the chain
    // cannot be collapsed.
    D3DXVec3TransformCoord(&v, &v, &kA);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_Vec3TransformCoord);

void BM_MatrixLookAtPerspective(benchmark::State& state) {
  const D3DXVECTOR3 eye(8, -5, 5.75f), at(-2, 13, -9), up(1, -3, 7);
  D3DXMATRIX view, projection, r;
  for (auto _ : state) {
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A 45° vertical field of view, a 4:3 aspect, and near and far planes at 0.1 and 100.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 4.0f / 3.0f, 0.1f, 100.0f);
    benchmark::DoNotOptimize(D3DXMatrixMultiply(&r, &view, &projection));
  }
}
BENCHMARK(BM_MatrixLookAtPerspective);

void BM_QuaternionSlerpToMatrix(benchmark::State& state) {
  const D3DXQUATERNION a(0.1f, 0.2f, 0.3f, 0.4f), b(0.5f, 0.6f, 0.7f, 0.8f);
  D3DXQUATERNION q;
  D3DXMATRIX m;
  for (auto _ : state) {
    // Interpolates 30% of the way from a toward b, then turns the result into a rotation matrix.
    D3DXQuaternionSlerp(&q, &a, &b, 0.3f);
    benchmark::DoNotOptimize(D3DXMatrixRotationQuaternion(&m, &q));
  }
}
BENCHMARK(BM_QuaternionSlerpToMatrix);

// One object's placement the way scripts build it: push, scale, rotate, translate, pop.
void BM_MatrixStackPlacement(benchmark::State& state) {
  ID3DXMatrixStack* stack = nullptr;
  // The stack is created once, outside the timed loop, and released after it.
  D3DXCreateMatrixStack(0, &stack);
  const D3DXVECTOR3 axis(0, 1, 0);
  for (auto _ : state) {
    stack->Push();
    stack->ScaleLocal(2, 2, 2);
    stack->RotateAxisLocal(&axis, 0.5f);
    stack->TranslateLocal(1, 2, 3);
    benchmark::DoNotOptimize(*stack->GetTop());
    // Push and Pop pair up, so the depth and the top matrix are the same at the start of every
    // iteration.
    stack->Pop();
  }
  stack->Release();
}
BENCHMARK(BM_MatrixStackPlacement);

}  // namespace
