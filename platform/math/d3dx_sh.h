// The spherical-harmonic functions of the original graphics helper library, with its names,
// argument orders and numbering: an SH function of order n has n * n coefficients per colour
// channel, band l and index m (m = -l..l) at l * l + l + m; orders 2 to 6 are supported.
//
// What it does not do: project meshes or simulate transfer (platform/prt does that).
//
// Use: arrays of order * order floats in, arrays out; light evaluations fill up to three
// channels (green and blue may be null). Every function accepts an output that aliases an
// input: it computes into a temporary first (the original gave garbage for some in-place calls;
// nothing can rely on that).
//
// [SECTION] index: constants, evaluation and lights, arithmetic, rotation.
#pragma once

#include "platform/math/d3dx_math.h"

// ---------------------------------------------------------------------------------------
// [SECTION] constants
constexpr UINT D3DXSH_MINORDER = 2;
constexpr UINT D3DXSH_MAXORDER = 6;

// ---------------------------------------------------------------------------------------
// [SECTION] evaluation and lights. A light's coefficients are scaled so that a white diffuse
// surface facing it exits the given intensity (cone, directional), or hold its radiance
// (spherical, hemisphere). Orders outside 2..6 write nothing and return D3D_OK.

// The basis functions at `dir` as given (not normalised); an invalid order leaves out untouched.
float* D3DXSHEvalDirection(float* out, UINT order, const D3DXVECTOR3* dir);
HRESULT D3DXSHEvalDirectionalLight(UINT order, const D3DXVECTOR3* dir, float rIntensity,
                                   float gIntensity, float bIntensity, float* rOut,
                                   float* gOut, float* bOut);
// Constant radiance inside a cone of half-angle `radius` around dir; radius <= 0 is the
// directional light.
HRESULT D3DXSHEvalConeLight(UINT order, const D3DXVECTOR3* dir, float radius, float rIntensity,
                            float gIntensity, float bIntensity, float* rOut, float* gOut,
                            float* bOut);
// A sphere of `radius` at `position` seen from the origin; inside it, a hemisphere-sized cone.
HRESULT D3DXSHEvalSphericalLight(UINT order, const D3DXVECTOR3* position, float radius,
                                 float rIntensity, float gIntensity, float bIntensity,
                                 float* rOut, float* gOut, float* bOut);
// `top` radiance over the hemisphere around dir, `bottom` over the other one (bands 0 and 1).
HRESULT D3DXSHEvalHemisphereLight(UINT order, const D3DXVECTOR3* dir, D3DXCOLOR top,
                                  D3DXCOLOR bottom, float* rOut, float* gOut, float* bOut);

// ---------------------------------------------------------------------------------------
// [SECTION] arithmetic (order not clamped: order * order entries)
float* D3DXSHAdd(float* out, UINT order, const float* a, const float* b);
float* D3DXSHScale(float* out, UINT order, const float* a, float scale);
// Order 0 still returns a[0] * b[0].
float D3DXSHDot(UINT order, const float* a, const float* b);
// The SH projection of the product of the two functions (first order * order outputs).
float* D3DXSHMultiply2(float* out, const float* a, const float* b);
float* D3DXSHMultiply3(float* out, const float* a, const float* b);
float* D3DXSHMultiply4(float* out, const float* a, const float* b);
float* D3DXSHMultiply5(float* out, const float* a, const float* b);
float* D3DXSHMultiply6(float* out, const float* a, const float* b);

// ---------------------------------------------------------------------------------------
// [SECTION] rotation: the function turned so that direction v goes to v * matrix (upper 3x3).
// out[0] = in[0] always; invalid orders write nothing else.
float* D3DXSHRotate(float* out, UINT order, const D3DXMATRIX* matrix, const float* in);
// About the z axis by angle; order clamped to 2..6.
float* D3DXSHRotateZ(float* out, UINT order, float angle, const float* in);
