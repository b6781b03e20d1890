/*
 * Builds the camera-facing frame from eye, target and up, can tilt it by two fudge angles, and
 * turns it into the matrices sprites are drawn with. The three camera wrappers differ only in the
 * up vector and in whether the process-wide fudge angles apply. spriteWorldMatrix composes basis,
 * uniform scale and translation in that order, so a vertex is oriented and scaled about the origin
 * before it is moved to the sprite's position.
 */
#include "render/geometry/sprite_basis.h"

#include "render/state/camera_state.h"

// The camera wrappers read these on every call, so a change applies to the next sprite drawn.
float billboardFudgeAngle1 = 0.0f;
float billboardFudgeAngle2 = 0.0f;

namespace {

D3DXVECTOR3 turned(const D3DXVECTOR3& v, const D3DXMATRIX& rotation) {
  D3DXVECTOR3 out;
  D3DXVec3TransformNormal(&out, &v, &rotation);
  return out;
}

}  // namespace

SpriteBasis spriteBasis(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up,
                        float fudge1, float fudge2) {
  SpriteBasis basis;
  D3DXVECTOR3 toEye = eye - target;
  D3DXVec3Normalize(&basis.facing, &toEye);
  D3DXVECTOR3 side;
  // up must not be parallel to eye − target, or side is zero and R has no direction.
  D3DXVec3Cross(&side, &up, &basis.facing);
  D3DXVec3Normalize(&basis.right, &side);
  D3DXVECTOR3 top;
  D3DXVec3Cross(&top, &basis.facing, &basis.right);
  D3DXVec3Normalize(&basis.up, &top);

  // This keeps the second turn's axis at R from before the first turn, not at the tilted R.
  const D3DXVECTOR3 unturnedRight = basis.right;
  if (fudge1 != 0.0f) {
    D3DXMATRIX rotation;
    // The first turn is about U, so U itself is unchanged by it.
    D3DXMatrixRotationAxis(&rotation, &basis.up, fudge1);
    basis.right = turned(basis.right, rotation);
    basis.facing = turned(basis.facing, rotation);
  }
  if (fudge2 != 0.0f) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &unturnedRight, fudge2);
    basis.right = turned(basis.right, rotation);
    basis.facing = turned(basis.facing, rotation);
    basis.up = turned(basis.up, rotation);
  }
  return basis;
}

SpriteBasis cameraSpriteBasis() {
  return spriteBasis(cameraState.position, cameraState.target, cameraState.up,
                     billboardFudgeAngle1, billboardFudgeAngle2);
}

SpriteBasis cameraSpriteBasisWithUp(const D3DXVECTOR3& up) {
  return spriteBasis(cameraState.position, cameraState.target, up, billboardFudgeAngle1,
                     billboardFudgeAngle2);
}

SpriteBasis cameraSpriteBasisWithoutFudge() {
  return spriteBasis(cameraState.position, cameraState.target, cameraState.up, 0.0f, 0.0f);
}

D3DXMATRIX spriteBasisMatrix(const SpriteBasis& basis) {
  D3DXMATRIX b;
  D3DXMatrixIdentity(&b);
  // R and U are negated, so local (x, y) maps to −x·R − y·U: the quad corner (1, 1) lands at −R −
  // U before scaling.
  b._11 = -basis.right.x, b._12 = -basis.right.y, b._13 = -basis.right.z;
  b._21 = -basis.up.x, b._22 = -basis.up.y, b._23 = -basis.up.z;
  b._31 = basis.facing.x, b._32 = basis.facing.y, b._33 = basis.facing.z;
  return b;
}

D3DXMATRIX spriteWorldMatrix(const SpriteBasis& basis, const D3DXVECTOR3& position, float size) {
  const D3DXMATRIX b = spriteBasisMatrix(basis);
  D3DXMATRIX s, t, bs, world;
  D3DXMatrixScaling(&s, size, size, size);
  D3DXMatrixTranslation(&t, position.x, position.y, position.z);
  // With row vectors, B applies first, then S, then T, so size scales the oriented corners and
  // position moves them last.
  D3DXMatrixMultiply(&bs, &b, &s);
  D3DXMatrixMultiply(&world, &bs, &t);
  return world;
}
