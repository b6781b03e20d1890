// The matrix stack: the published push/pop/load sequence, and the order of the plain and
// Local forms of its operations.
#include <gtest/gtest.h>

#include "tests/platform/math/ulps.h"

namespace {

// One stack per test. TearDown expects Release to return 0, so no test may leave an extra
// reference on the stack.
class MatrixStackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(D3DXCreateMatrixStack(0, &stack), D3D_OK); }
  void TearDown() override { EXPECT_EQ(stack->Release(), 0u); }
  ID3DXMatrixStack* stack = nullptr;
};

TEST_F(MatrixStackTest, PushPopLoadSequence) {
  const D3DXMATRIX mat2(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  // Popping the only entry still returns D3D_OK and leaves the identity in place, so the stack
  // never becomes empty.
  EXPECT_EQ(stack->Pop(), D3D_OK);  // the bottom entry survives
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  // Push duplicates the current top, so the new top is still the identity.
  stack->Push();
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  stack->Push();
  stack->LoadMatrix(&kMatrixM16);
  EXPECT_EQ(*stack->GetTop(), kMatrixM16);
  // Push copies kMatrixM16 upward; the LoadMatrix that follows overwrites only the new top,
  // leaving the copy beneath it.
  stack->Push();
  EXPECT_EQ(*stack->GetTop(), kMatrixM16);
  stack->LoadMatrix(&mat2);
  stack->Push();
  EXPECT_EQ(*stack->GetTop(), mat2);
  // LoadIdentity replaces only the top. The pops below then walk back through mat2, kMatrixM16 and
  // the identity, in that order.
  stack->LoadIdentity();
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  stack->Pop();
  EXPECT_EQ(*stack->GetTop(), mat2);
  stack->Pop();
  EXPECT_EQ(*stack->GetTop(), kMatrixM16);
  stack->Pop();
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  EXPECT_EQ(stack->Pop(), D3D_OK);
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
}

// Plain forms post-multiply (top = top · M) and Local forms pre-multiply (top = M · top). Each
// pair reloads kMatrixA first, so one result never feeds the next.
TEST_F(MatrixStackTest, PlainFormsApplyAfterTopLocalFormsBefore) {
  stack->LoadMatrix(&kMatrixA);
  stack->MultMatrix(&kMatrixB);
  EXPECT_EQ(*stack->GetTop(), kMatrixA * kMatrixB);
  stack->LoadMatrix(&kMatrixA);
  stack->MultMatrixLocal(&kMatrixB);
  EXPECT_EQ(*stack->GetTop(), kMatrixB * kMatrixA);

  D3DXMATRIX expected;
  stack->LoadMatrix(&kMatrixA);
  stack->Translate(1, 2, 3);
  EXPECT_EQ(*stack->GetTop(), kMatrixA * *D3DXMatrixTranslation(&expected, 1, 2, 3));
  stack->LoadMatrix(&kMatrixA);
  stack->TranslateLocal(1, 2, 3);
  EXPECT_EQ(*stack->GetTop(), *D3DXMatrixTranslation(&expected, 1, 2, 3) * kMatrixA);
  stack->LoadMatrix(&kMatrixA);
  stack->Scale(2, 3, 4);
  EXPECT_EQ(*stack->GetTop(), kMatrixA * *D3DXMatrixScaling(&expected, 2, 3, 4));
  stack->LoadMatrix(&kMatrixA);
  stack->ScaleLocal(2, 3, 4);
  EXPECT_EQ(*stack->GetTop(), *D3DXMatrixScaling(&expected, 2, 3, 4) * kMatrixA);
  const D3DXVECTOR3 axis(1, -3, 7);
  stack->LoadMatrix(&kMatrixA);
  // The axis (1, -3, 7) is not unit length; it is passed unchanged both to the stack and to the
  // reference builder, so both see the same input.
  stack->RotateAxis(&axis, kPiBy3);
  EXPECT_EQ(*stack->GetTop(), kMatrixA * *D3DXMatrixRotationAxis(&expected, &axis, kPiBy3));
  stack->LoadMatrix(&kMatrixA);
  stack->RotateAxisLocal(&axis, kPiBy3);
  EXPECT_EQ(*stack->GetTop(), *D3DXMatrixRotationAxis(&expected, &axis, kPiBy3) * kMatrixA);
}

}  // namespace
