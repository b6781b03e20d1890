// The camera-facing frame every sprite, billboard and glyph is drawn in, and the two
// process-wide fudge angles that tilt it.
//
// Use:
//   SpriteBasis basis = cameraSpriteBasis();                   // camera state + fudge angles
//   D3DXMATRIX world = spriteWorldMatrix(basis, position, size);
//   device->SetTransform(D3DTS_WORLD, &world);                  // local (x, y) lands at
//                                                               // position − size·(x·R + y·U)
//
// The basis only reads the camera state; it does not touch the device.
#pragma once

#include "platform/math/d3dx_math.h"

// Set by the scripts' setBillboardFudgeFactor; both 0 at start.
extern float billboardFudgeAngle1;
extern float billboardFudgeAngle2;

struct SpriteBasis {
  D3DXVECTOR3 right;   // R
  D3DXVECTOR3 up;      // U
  D3DXVECTOR3 facing;  // F, from the target towards the eye
};

// F = normalize(eye − target), R = normalize(up × F), U = normalize(F × R).  A non-zero
// `fudge1` turns R and F about U; a non-zero `fudge2` then turns R, F and U about the R of
// before the first turn.
SpriteBasis spriteBasis(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up,
                        float fudge1, float fudge2);

// The basis of the process-wide camera, with the process-wide fudge angles.
SpriteBasis cameraSpriteBasis();
// The same with another up vector in place of the camera's.
SpriteBasis cameraSpriteBasisWithUp(const D3DXVECTOR3& up);
// The camera's basis with no fudge angles (the effect variants of the sprites).
SpriteBasis cameraSpriteBasisWithoutFudge();

// B: rows (−R, 0), (−U, 0), (F, 0), (0, 0, 0, 1).
D3DXMATRIX spriteBasisMatrix(const SpriteBasis& basis);

// B × S(size) × T(position).
D3DXMATRIX spriteWorldMatrix(const SpriteBasis& basis, const D3DXVECTOR3& position, float size);
