// The script math value types without a device: vector and matrix arithmetic, quaternions and
// the shared matrix stack, with expected values from the helper library's published cases.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/math/ulps.h"
#include "tests/scriptlib/script_runner.h"

namespace {

struct VectorCase {
  const char* body;
  D3DXVECTOR3 expected;
};

// Worked examples: the translation row adds (2, 3, 4) to (1, 0, 0), giving (3, 3, 4). The cross
// product is (6*-4 - 2*-3, 2*2 - 9*-4, 9*-3 - 6*2) = (-18, 40, -39). |(9, 6, 2)| = 11, and
// normalizing a zero vector leaves it zero.
TEST(ScriptVector3, OperatorsAndMethods) {
  const VectorCase cases[] = {
      {"return vector3(1, 2, 3) / 2;", {0.5f, 1, 1.5f}},
      {"return vector3(1, 2, 3) * 2 + vector3(1, 1, 1) - vector3(0, 0, 1);", {3, 5, 6}},
      {"matrix4 m; m.translation(vector3(2, 3, 4)); return vector3(1, 0, 0) * m;", {3, 3, 4}},
      {"return cross(vector3(9, 6, 2), vector3(2, -3, -4));", {-18, 40, -39}},
      {"vector3 v(9, 6, 2); v.normalize(); return v;", {9.0f / 11, 6.0f / 11, 2.0f / 11}},
      {"vector3 v(0, 0, 0); v.normalize(); return v;", {0, 0, 0}},
      {"return vector3(2, 3, 0).projectOn(vector3(4, 0, 0));", {2, 0, 0}},
      {"vector3 v; return v;", {0, 0, 0}},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.body);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("vector3 f() { ") + c.body + " }"), "");
    const vector3 v = runner.run<vector3>("vector3 f()");
    expectVector(v, c.expected.x, c.expected.y, c.expected.z, 1);
  }
}

// sqrt(81 + 36 + 4) = 11 and 18 - 18 - 8 = -8. An angle with a zero vector on either side is
// defined as 0, and perpendicular vectors give acos(0).
TEST(ScriptVector3, ScalarResults) {
  struct Case {
    const char* expression;
    float expected;
  };
  const Case cases[] = {
      {"vector3(9, 6, 2).length()", 11},
      {"vector3(9, 6, 2).lengthsq()", 121},
      {"dot(vector3(9, 6, 2), vector3(2, -3, -4))", -8},
      {"vector3(0, 0, 0).getAngleTo(vector3(1, 0, 0))", 0},
      {"vector3(1, 0, 0).getAngleTo(vector3(0, 0, 0))", 0},
      {"vector3(1, 0, 0).getAngleTo(vector3(0, 2, 0))", acosf(0.0f)},
      // The cosine of a vector with itself rounds above 1 here; the angle must still be 0.
      {"vector3(0.1, 0.1, 0.1).getAngleTo(vector3(0.1, 0.1, 0.1))", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("float f() { return ") + c.expression + "; }"), "");
    EXPECT_TRUE(withinUlps(runner.run<float>("float f()"), c.expected, 1));
  }
}

// A default quaternion is the identity (0, 0, 0, 1). toAxisAngle returns x, y, z as the axis
// without normalizing ((1, 2, 4) from (1, 2, 4, 10)), and the zero quaternion gives an angle equal
// to pi as a float. ypr starts from (9, 9, 9, 9), which shows rotateYawPitchRoll overwrites rather
// than composes.
TEST(ScriptQuaternion, ConstructionAndRotations) {
  ScriptRunner runner;
  ASSERT_EQ(runner.compile(R"(
    quaternion identity() { quaternion q; return q; }
    quaternion axis() { quaternion q; q.rotateAxisAngle(vector3(2, 7, 13), 3.141592654 / 3); return q; }
    quaternion ypr() { quaternion q(9, 9, 9, 9); q.rotateYawPitchRoll(3.141592654 / 4, 3.141592654 / 11, 3.141592654 / 3); return q; }
    vector3 axisOf() { vector3 a; float angle; quaternion(1, 2, 4, 10).toAxisAngle(a, angle); return a; }
    float angleOf() { vector3 a; float angle; quaternion(0, 0, 0, 0).toAxisAngle(a, angle); return angle; }
  )"),
            "");
  const quaternion identity = runner.run<quaternion>("quaternion identity()");
  expectQuaternion(identity, 0, 0, 0, 1, 0);
  expectQuaternion(runner.run<quaternion>("quaternion axis()"), 0.067116f, 0.234905f, 0.436251f,
                   0.866025f, 64);
  expectQuaternion(runner.run<quaternion>("quaternion ypr()"), 0.303261f, 0.262299f, 0.410073f,
                   0.819190f, 16);
  expectVector(runner.run<vector3>("vector3 axisOf()"), 1, 2, 4, 0);
  EXPECT_EQ(runner.run<float>("float angleOf()"), 3.14159274f);
}

// inverse() returns the determinant and inverts the matrix in place. Both singular() and
// singularDeterminant() use b, which is expected to give determinant 0 and to equal kMatrixB
// afterwards.
TEST(ScriptMatrix4, ProductInverseAndBuilders) {
  ScriptRunner runner;
  ASSERT_EQ(runner.compile(R"(
    matrix4 a() { return matrix4(10, 5, 7, 8, 11, 20, 16, 33, 19, -21, 30, 43, 2, 3, -4, -40); }
    matrix4 b() { return matrix4(1, 5, -8, -4, 2, 6, -7, -3, 3, 7, -6, -2, 4, 8, -5, -1); }
    matrix4 product() { return a() * b(); }
    float determinant() { matrix4 m = a(); return m.inverse(); }
    matrix4 inverted() { matrix4 m = a(); m.inverse(); return m; }
    float singularDeterminant() { matrix4 m = b(); return m.inverse(); }
    matrix4 singular() { matrix4 m = b(); m.inverse(); return m; }
    matrix4 texture() { matrix4 m = a(); m.translation2DTex(vector3(0.5, 0.25, 9)); return m; }
    matrix4 scaled() { matrix4 m; m.scaling(vector3(0.69, 0.53, 4.11)); return m; }
    matrix4 rotated() { matrix4 m; m.rotateAxis(vector3(1, -3, 7), 3.141592654 / 3); return m; }
    matrix4 lookingAt() { matrix4 m; m.lookAt(vector3(8, -5, 5.75), vector3(-2, 13, -9), vector3(1, -3, 7)); return m; }
    matrix4 projection() { matrix4 m; m.perspective(0.2, 0.75, -2.4, 8.7); return m; }
    matrix4 zero() { matrix4 m; return m; }
  )"),
            "");
  // The product is row times column: 10*1 + 5*2 + 7*3 + 8*4 = 73 is the first entry.
  expectMatrix(runner.run<matrix4>("matrix4 product()"),
               {73, 193, -197, -77, 231, 551, -489, -169, 239, 523, -400, -116, -164, -320, 187,
                31},
               0);
  EXPECT_EQ(runner.run<float>("float determinant()"), -147888.0f);
  expectMatrix(runner.run<matrix4>("matrix4 inverted()"),
               {16067.0f / 73944, -10165.0f / 147888, -2729.0f / 147888, -1631.0f / 49296,
                -565.0f / 36972, 2723.0f / 73944, -1073.0f / 73944, 289.0f / 24648,
                -389.0f / 2054, 337.0f / 4108, 181.0f / 4108, 317.0f / 4108, 163.0f / 5688,
                -101.0f / 11376, -73.0f / 11376, -127.0f / 3792},
               1);
  EXPECT_EQ(runner.run<float>("float singularDeterminant()"), 0.0f);
  EXPECT_EQ(runner.run<matrix4>("matrix4 singular()"), kMatrixB);
  // translation2DTex on a replaces the whole matrix: the offset goes to the third row and the z
  // value 9 is not used.
  expectMatrix(runner.run<matrix4>("matrix4 texture()"),
               {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0.25f, 1, 0, 0, 0, 0, 1}, 0);
  expectMatrix(runner.run<matrix4>("matrix4 scaled()"),
               {0.69f, 0, 0, 0, 0, 0.53f, 0, 0, 0, 0, 4.11f, 0, 0, 0, 0, 1}, 0);
  expectMatrix(runner.run<matrix4>("matrix4 rotated()"),
               {0.50847453f, 0.76380461f, 0.39756277f, 0, -0.81465209f, 0.57627118f,
                -0.065219201f, 0, -0.27891868f, -0.29071301f, 0.91525424f, 0, 0, 0, 0, 1},
               32);
  expectMatrix(runner.run<matrix4>("matrix4 lookingAt()"),
               {-0.82246518f, -0.40948939f, -0.39480308f, 0, -0.55585691f, 0.43128574f,
                0.71064550f, 0, -0.12072885f, 0.80393475f, -0.58233452f, 0, 4.4946337f,
                0.80971903f, 10.060076f, 1},
               32);
  expectMatrix(runner.run<matrix4>("matrix4 projection()"),
               {13.288858f, 0, 0, 0, 0, 9.9666444f, 0, 0, 0, 0, 0.78378378f, 1, 0, 0, 1.8810811f, 0},
               4);
  // A default matrix4 is all zeros, not the identity.
  expectMatrix(runner.run<matrix4>("matrix4 zero()"),
               {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
}

// Copying or assigning a matrixStack shares one stack, so changes through b show in a and vice
// versa. pop() restores the pushed top. Extra popAll calls, and a popAll right after a push, keep
// the bottom matrix instead of clearing it.
TEST(ScriptMatrixStack, CopiesShareOneStackAndPopsStopAtTheBottom) {
  ScriptRunner runner;
  ASSERT_EQ(runner.compile(R"(
    matrix4 m16() { return matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16); }
    matrix4 shared() { matrixStack a; matrixStack b = a; b.loadMatrix(m16()); return a.getTop(); }
    matrix4 assigned() { matrixStack a; matrixStack b; b = a; a.translate(1, 2, 3); return b.getTop(); }
    matrix4 pushPop() {
      matrixStack s; s.push(); s.loadMatrix(m16()); s.push(); s.loadIdentity();
      s.pop(); matrix4 top = s.getTop(); s.popAll(); s.popAll(); s.popAll(); return top; }
    matrix4 bottom() { matrixStack s; s.loadMatrix(m16()); s.push(); s.popAll(); s.popAll(); return s.getTop(); }
    matrix4 localOrder() { matrixStack s; s.translate(1, 2, 3); s.scaleLocal(2, 2, 2); return s.getTop(); }
    matrix4 viaReference() { matrixStack s; s.getTop() = m16(); return s.getTop(); }
  )"),
            "");
  EXPECT_EQ(runner.run<matrix4>("matrix4 shared()"), kMatrixM16);
  expectMatrix(runner.run<matrix4>("matrix4 assigned()"),
               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0);
  EXPECT_EQ(runner.run<matrix4>("matrix4 pushPop()"), kMatrixM16);
  EXPECT_EQ(runner.run<matrix4>("matrix4 bottom()"), kMatrixM16);
  // Scaling first (local), then the translation: the translation row is not scaled.
  expectMatrix(runner.run<matrix4>("matrix4 localOrder()"),
               {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, 0);
  // getTop returns a writable reference, so assigning to it replaces the top of the stack.
  EXPECT_EQ(runner.run<matrix4>("matrix4 viaReference()"), kMatrixM16);
}

// Assignment copies all four fields: 0.25 + 0.5 + 0.75 + 2 = 3.5. A default color is all zeros.
TEST(ScriptColor, ConstructionAndProperties) {
  ScriptRunner runner;
  ASSERT_EQ(runner.compile(R"(
    float sum() { color c(0.25, 0.5, 0.75, 1); color d; d = c; d.a = 2; return d.r + d.g + d.b + d.a; }
    float zero() { color c; return c.r + c.g + c.b + c.a; }
  )"),
            "");
  EXPECT_EQ(runner.run<float>("float sum()"), 3.5f);
  EXPECT_EQ(runner.run<float>("float zero()"), 0.0f);
}

}  // namespace
