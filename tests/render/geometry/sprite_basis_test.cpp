// The sprite basis against vectors derived by hand from its definition: the camera's frame
// with no fudge angles, each fudge angle alone, and where a local corner lands in the world.
#include "render/geometry/sprite_basis.h"

#include <gtest/gtest.h>

#include <numbers>

#include "render/state/camera_state.h"

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float> / 2;

void expectVector(const D3DXVECTOR3& actual, float x, float y, float z, const char* what) {
  EXPECT_NEAR(actual.x, x, 1e-6f) << what;
  EXPECT_NEAR(actual.y, y, 1e-6f) << what;
  EXPECT_NEAR(actual.z, z, 1e-6f) << what;
}

// Eye at (0, 0, −5) looking at the origin with y up: F = (0, 0, −1), R = up × F = (−1, 0, 0),
// U = F × R = (0, 1, 0).
const D3DXVECTOR3 kEye(0, 0, -5), kTarget(0, 0, 0), kUp(0, 1, 0);

TEST(SpriteBasis, FollowsTheCameraWithoutFudgeAngles) {
  const SpriteBasis basis = spriteBasis(kEye, kTarget, kUp, 0.0f, 0.0f);
  expectVector(basis.facing, 0, 0, -1, "F");
  expectVector(basis.right, -1, 0, 0, "R");
  expectVector(basis.up, 0, 1, 0, "U");
}

TEST(SpriteBasis, FirstFudgeAngleTurnsRightAndFacingAboutUp) {
  // About U = y by a quarter turn (x' = x·cos + z·sin, z' = −x·sin + z·cos):
  // R (−1, 0, 0) → (0, 0, 1); F (0, 0, −1) → (−1, 0, 0).
  const SpriteBasis basis = spriteBasis(kEye, kTarget, kUp, kHalfTurn, 0.0f);
  expectVector(basis.right, 0, 0, 1, "R");
  expectVector(basis.facing, -1, 0, 0, "F");
  expectVector(basis.up, 0, 1, 0, "U");
}

TEST(SpriteBasis, SecondFudgeAngleTurnsAllThreeAboutTheFirstRight) {
  // About R = −x by a quarter turn, i.e. about x by −90° (y' = y·cos − z·sin, z' = y·sin +
  // z·cos with sin = −1): U (0, 1, 0) → (0, 0, −1); F (0, 0, −1) → (0, −1, 0).
  const SpriteBasis basis = spriteBasis(kEye, kTarget, kUp, 0.0f, kHalfTurn);
  expectVector(basis.right, -1, 0, 0, "R");
  expectVector(basis.up, 0, 0, -1, "U");
  expectVector(basis.facing, 0, -1, 0, "F");
}

TEST(SpriteBasis, BothFudgeAnglesTurnAboutTheUnturnedRight) {
  // First about U: R = (0, 0, 1), F = (−1, 0, 0).  Then about the first R (−1, 0, 0), not the
  // turned one: R (0, 0, 1) → (0, 1, 0), F stays (−1, 0, 0), U (0, 1, 0) → (0, 0, −1).
  const SpriteBasis basis = spriteBasis(kEye, kTarget, kUp, kHalfTurn, kHalfTurn);
  expectVector(basis.right, 0, 1, 0, "R");
  expectVector(basis.facing, -1, 0, 0, "F");
  expectVector(basis.up, 0, 0, -1, "U");
}

TEST(SpriteBasis, LocalCornerLandsAtPositionMinusSizeTimesCorner) {
  const SpriteBasis basis = spriteBasis(kEye, kTarget, kUp, 0.0f, 0.0f);
  const D3DXMATRIX world = spriteWorldMatrix(basis, D3DXVECTOR3(1, 2, 3), 2.0f);
  // (cx, cy) = (1, −1): position − 2·(1·R − 1·U) = (1, 2, 3) − 2·(−1, −1, 0) = (3, 4, 3).
  const D3DXVECTOR3 corner(1, -1, 0);
  D3DXVECTOR3 landed;
  D3DXVec3TransformCoord(&landed, &corner, &world);
  expectVector(landed, 3, 4, 3, "corner");
  const D3DXMATRIX b = spriteBasisMatrix(basis);
  expectVector(D3DXVECTOR3(b._11, b._12, b._13), 1, 0, 0, "row 1 = −R");
  expectVector(D3DXVECTOR3(b._21, b._22, b._23), 0, -1, 0, "row 2 = −U");
  expectVector(D3DXVECTOR3(b._31, b._32, b._33), 0, 0, -1, "row 3 = F");
  EXPECT_EQ(b._44, 1.0f);
}

TEST(SpriteBasis, CameraBasisReadsTheCameraStateAndTheFudgeAngles) {
  const CameraState saved = cameraState;
  cameraState.position = kEye;
  cameraState.target = kTarget;
  cameraState.up = kUp;
  billboardFudgeAngle1 = kHalfTurn;
  expectVector(cameraSpriteBasis().right, 0, 0, 1, "with the fudge angle");
  expectVector(cameraSpriteBasisWithoutFudge().right, -1, 0, 0, "without");
  // Up along x: R = x × (0, 0, −1) = (0, 1, 0), turned about U = F × R = (1, 0, 0).
  expectVector(cameraSpriteBasisWithUp(D3DXVECTOR3(1, 0, 0)).up, 1, 0, 0, "own up");
  billboardFudgeAngle1 = 0.0f;
  cameraState = saved;
}

}  // namespace
