// Registration of the script math value types (see register_math_types.h). The natives follow
// the declarations' order; each works on the C++ types of math_types.h and matrix_stack.h.
#include "scriptlib/register_math_types.h"

#include <angelscript.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "scriptlib/math_types.h"
#include "scriptlib/matrix_stack.h"
#include "scriptlib/registration_tables.h"
#include "scriptlib/script_limits.h"

namespace {

// ---- vector3 ----------------------------------------------------------------------------------

void vector3Default(vector3* self) { new (self) vector3(0.0f, 0.0f, 0.0f); }
// Constructors place a new object into engine-supplied memory with placement new; like every
// native here, this one takes the object as its last parameter.
void vector3FromFloats(const float& x, const float& y, const float& z, vector3* self) {
  new (self) vector3(x, y, z);
}
// Length is the square root of x²+y²+z²: (3, 4, 0) gives 5, while lengthsq gives 25 without taking
// the root.
float vector3Length(const vector3* self) { return D3DXVec3Length(self); }
float vector3LengthSq(const vector3* self) { return D3DXVec3LengthSq(self); }
// Input and output are the same vector, so the vector is normalized in place.
void vector3Normalize(vector3* self) { D3DXVec3Normalize(self, self); }

// Rounding can push the cosine of (nearly) parallel vectors just past 1; clamping keeps the
// angle a number instead of NaN.
float vector3AngleTo(const vector3& v, const vector3* self) {
  // Returns radians in 0..π: (1, 0, 0) against (0, 1, 0) gives a dot product of 0, a cosine of 0
  // and an angle of about 1.5708.
  const float lengthV = D3DXVec3Length(&v);
  const float lengthSelf = D3DXVec3Length(self);
  // A vector of length zero has no direction; 0 is returned instead of dividing by zero.
  if (lengthV == 0.0f || lengthSelf == 0.0f) return 0.0f;
  const float cosine = D3DXVec3Dot(self, &v) / (lengthV * lengthSelf);
  return acosf(std::clamp(cosine, -1.0f, 1.0f));
}

// Scales v by self·v / v·v, the part of self along v: self (2, 3, 0) on v (1, 0, 0) gives 2 / 1,
// so (2, 0, 0).
vector3 vector3ProjectOn(const vector3& v, const vector3* self) {
  return v * (D3DXVec3Dot(self, &v) / D3DXVec3Dot(&v, &v));
}
// In script `a + b` and `a - b` the native gets self = a and v = b, so subtraction returns self
// minus v.
vector3 vector3Add(const vector3& v, const vector3* self) { return *self + v; }
vector3 vector3Subtract(const vector3& v, const vector3* self) { return *self - v; }
vector3 vector3Scale(const float& f, const vector3* self) { return *self * f; }
// Division multiplies by the reciprocal: (2, 4, 6) / 2 scales by 0.5, giving (1, 2, 3).
vector3 vector3Divide(const float& f, const vector3* self) { return *self * (1.0f / f); }
// D3DXVec3Transform treats self as a row vector with w = 1 times m, so the matrix's translation
// row applies: (1, 2, 3) under a translation of (5, 0, 0) gives (6, 2, 3). The result's w is
// dropped, not divided out.
vector3 vector3Transform(const matrix4& m, const vector3* self) {
  D3DXVECTOR4 r;
  D3DXVec3Transform(&r, self, &m);
  return vector3(r.x, r.y, r.z);
}
float dot(const vector3& a, const vector3& b) { return D3DXVec3Dot(&a, &b); }
// Cross product a × b: (1, 0, 0) × (0, 1, 0) gives (0, 0, 1); swapping the arguments flips the
// sign.
vector3 cross(const vector3& a, const vector3& b) {
  vector3 r;
  D3DXVec3Cross(&r, &a, &b);
  return r;
}

// ---- quaternion -------------------------------------------------------------------------------

void quaternionDefault(quaternion* self) { new (self) quaternion(); }
// The floats are stored as x, y, z, w with w the scalar part; quaternionDefault above instead
// gives the identity (0, 0, 0, 1).
void quaternionFromFloats(const float& x, const float& y, const float& z, const float& w,
                          quaternion* self) {
  new (self) quaternion(x, y, z, w);
}
void quaternionToAxisAngle(vector3& axis, float& angle, const quaternion* self) {
  D3DXQuaternionToAxisAngle(self, &axis, &angle);
}
// Replaces self with a rotation about axis by angle in radians; the previous value is discarded,
// not combined.
void quaternionRotateAxisAngle(const vector3& axis, const float& angle, quaternion* self) {
  D3DXQuaternionRotationAxis(self, &axis, angle);
}
// Also replaces self rather than composing: yaw turns about the y axis, pitch about x and roll
// about z, all in radians.
void quaternionRotateYawPitchRoll(float yaw, float pitch, float roll, quaternion* self) {
  D3DXQuaternionRotationYawPitchRoll(self, yaw, pitch, roll);
}

// ---- color ------------------------------------------------------------------------------------

void colorDefault(color* self) { new (self) color(0.0f, 0.0f, 0.0f, 0.0f); }
// Channels are stored r, g, b, a as given, with no clamping to 0..1; colorDefault above gives all
// four 0, alpha included.
void colorFromFloats(float r, float g, float b, float a, color* self) {
  new (self) color(r, g, b, a);
}

// ---- matrix4 ----------------------------------------------------------------------------------

void matrix4Default(matrix4* self) {
  // A default matrix4 is all zeros, not the identity; a script wanting the identity calls
  // identity().
  new (self) matrix4(D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}
void matrix4FromFloats(const float& f11, const float& f12, const float& f13, const float& f14,
                       const float& f21, const float& f22, const float& f23, const float& f24,
                       const float& f31, const float& f32, const float& f33, const float& f34,
                       const float& f41, const float& f42, const float& f43, const float& f44,
                       matrix4* self) {
  // Arguments fill the matrix row by row: f11 to f14 become the first row and f41 to f44 the last,
  // where translation() puts its offset.
  new (self) matrix4(D3DXMATRIX(f11, f12, f13, f14, f21, f22, f23, f24, f31, f32, f33, f34, f41,
                                f42, f43, f44));
}
void matrix4Identity(matrix4* self) { D3DXMatrixIdentity(self); }

// A singular matrix has no inverse: it stays as it was and the determinant reads 0.
float matrix4Inverse(matrix4* self) {
  float determinant = 0.0f;
  // Inversion works in place on self and also yields the determinant: diag(2, 2, 2, 1) gives
  // determinant 8 and becomes diag(0.5, 0.5, 0.5, 1).
  if (!D3DXMatrixInverse(self, &determinant, self)) return 0.0f;
  return determinant;
}
// Like translation and scaling below, this overwrites the whole matrix with the new transform; the
// angle is in radians.
void matrix4RotateAxis(const vector3& axis, const float& angle, matrix4* self) {
  D3DXMatrixRotationAxis(self, &axis, angle);
}
void matrix4Translation(const vector3& v, matrix4* self) {
  // The offset lands in the fourth row: (1, 2, 3) gives _41 = 1, _42 = 2, _43 = 3 on an identity.
  D3DXMatrixTranslation(self, v.x, v.y, v.z);
}
// A 2-D texture-coordinate transform takes its translation from the third row.
void matrix4Translation2DTex(const vector3& v, matrix4* self) {
  // Starting from the identity clears every other entry; v.z is ignored, so (1, 0.5, 7) sets only
  // _31 = 1 and _32 = 0.5.
  D3DXMatrixIdentity(self);
  self->_31 = v.x;
  self->_32 = v.y;
}
void matrix4Scaling(const vector3& v, matrix4* self) { D3DXMatrixScaling(self, v.x, v.y, v.z); }

// An argument of exactly 0 asks for its default; the field of view's 45 is used as radians.
void matrix4Perspective(float fov, float aspect, float zNear, float zFar, matrix4* self) {
  if (aspect == 0.0f) {
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    // Aspect is the viewport's width over height: 1280 by 720 gives about 1.778.
    aspect = static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height);
  }
  // Each argument is tested on its own: perspective(1, 0, 2, 0) keeps fov 1 and near 2, and takes
  // the viewport aspect and a far plane of 100.
  if (fov == 0.0f) fov = 45.0f;
  if (zNear == 0.0f) zNear = 0.1f;
  if (zFar == 0.0f) zFar = 100.0f;
  D3DXMatrixPerspectiveFovLH(self, fov, aspect, zNear, zFar);
}
void matrix4LookAt(const vector3& eye, const vector3& at, const vector3& up, matrix4* self) {
  // A left-handed view matrix looking from eye toward at, with up fixing the roll.
  D3DXMatrixLookAtLH(self, &eye, &at, &up);
}
matrix4 matrix4Multiply(const matrix4& b, const matrix4* self) {
  matrix4 r;
  // For script `a * b` self is a, so r = a · b; with row vectors a point is transformed by a
  // first, then by b.
  D3DXMatrixMultiply(&r, self, &b);
  return r;
}

matrix4 deviceTransform(D3DTRANSFORMSTATETYPE state) {
  matrix4 m;
  device->GetTransform(state, &m);
  return m;
}
matrix4 getViewMatrix() { return deviceTransform(D3DTS_VIEW); }
matrix4 getProjectionMatrix() { return deviceTransform(D3DTS_PROJECTION); }
void setViewMatrix(const matrix4& m) { device->SetTransform(D3DTS_VIEW, &m); }
void setProjectionMatrix(const matrix4& m) { device->SetTransform(D3DTS_PROJECTION, &m); }

// ---- matrixStack ------------------------------------------------------------------------------

void stackConstruct(matrixStack* self) { new (self) matrixStack(newMatrixStack()); }
// Copying and assigning copy the handle, not the proxy: both values then share one stack and one
// depth counter.
void stackCopy(const matrixStack& other, matrixStack* self) { new (self) matrixStack(other); }
void stackDestruct(matrixStack* self) { self->~matrixStack(); }
matrixStack& stackAssign(const matrixStack& other, matrixStack* self) { return *self = other; }

// Every script matrixStack comes from stackConstruct, directly or by copy or assignment, so get()
// yields a bound proxy here.
ID3DXMatrixStack& stackOf(matrixStack* self) { return *self->get()->stack; }

void stackLoadIdentity(matrixStack* self) { stackOf(self).LoadIdentity(); }
// Returns a reference into the stack's top, viewed as matrix4 (same 64-byte layout), so a script
// writing through it edits the top itself.
matrix4& stackGetTop(matrixStack* self) {
  return *static_cast<matrix4*>(stackOf(self).GetTop());
}
void stackLoadMatrix(const matrix4& m, matrixStack* self) { stackOf(self).LoadMatrix(&m); }
// MultMatrix multiplies the top by m on the right; the local variant puts m on the left, so under
// row vectors m acts before what the top already holds.
void stackMultMatrix(const matrix4& m, matrixStack* self) { stackOf(self).MultMatrix(&m); }
void stackMultMatrixLocal(const matrix4& m, matrixStack* self) {
  stackOf(self).MultMatrixLocal(&m);
}
void stackPush(matrixStack* self) {
  // depth moves by one with each level here, while the stack keeps its own levels; push duplicates
  // the top, so a script can change the copy and pop back to the original.
  ++self->get()->depth;
  stackOf(self).Push();
}
void stackPop(matrixStack* self) {
  --self->get()->depth;
  stackOf(self).Pop();
}
// Anything done to the top between pushWM and popWM is discarded: popWM restores both the device's
// world and the top from before pushWM.
void stackPushWM(matrixStack* self) { pushWorldMatrix(*self->get()); }
void stackPopWM(matrixStack* self) { popWorldMatrix(*self->get()); }
void stackRotateAxis(const vector3& axis, float angle, matrixStack* self) {
  // The non-local forms apply the transform in world space and the local forms in the object's
  // local space, following the helper library's pairs; angles are in radians.
  stackOf(self).RotateAxis(&axis, angle);
}
void stackRotateAxisLocal(const vector3& axis, float angle, matrixStack* self) {
  stackOf(self).RotateAxisLocal(&axis, angle);
}
void stackScale(float x, float y, float z, matrixStack* self) { stackOf(self).Scale(x, y, z); }
void stackScaleLocal(float x, float y, float z, matrixStack* self) {
  stackOf(self).ScaleLocal(x, y, z);
}
void stackTranslate(float x, float y, float z, matrixStack* self) {
  stackOf(self).Translate(x, y, z);
}
void stackTranslateLocal(float x, float y, float z, matrixStack* self) {
  stackOf(self).TranslateLocal(x, y, z);
}
void stackLoadWorldMatrix(matrixStack* self) {
  // Overwrites the top with the device's world transform; with updateWorldMatrix afterwards a
  // script can edit the world on the stack and write it back.
  const matrix4 world = deviceTransform(D3DTS_WORLD);
  stackOf(self).LoadMatrix(&world);
}
void stackUpdateWorldMatrix(matrixStack* self) {
  device->SetTransform(D3DTS_WORLD, stackOf(self).GetTop());
}

// ---- vectorN ----------------------------------------------------------------------------------

void vectorNDefault(vectorN* self) { new (self) vectorN(); }
void vectorNSized(int count, vectorN* self) {
  // Zero and negative counts skip the limit test, since the vectorN constructor gives no elements
  // for them; a positive count for which withinScriptLimit returns false against
  // kMaxVectorNElements yields an empty vector instead. vectorN(3) gives three zeros.
  const bool fits = count <= 0 || withinScriptLimit(static_cast<size_t>(count), kMaxVectorNElements,
                                                    "a vectorN size");
  new (self) vectorN(fits ? count : 0);
}
// The implicit copy takes the view pointer along with the own elements, so a copy of a viewing
// vectorN views the same data; assignment does the same.
void vectorNCopy(const vectorN& other, vectorN* self) { new (self) vectorN(other); }
void vectorNDestruct(vectorN* self) { self->~vectorN(); }
vectorN& vectorNAssign(const vectorN& other, vectorN* self) { return *self = other; }
int vectorNSize(const vectorN* self) { return self->size(); }
void vectorNSet(int i, float value, vectorN* self) { self->set(i, value); }
float vectorNGet(int i, const vectorN* self) { return self->get(i); }
void vectorNPushBack(float value, vectorN* self) { self->push_back(value); }
void vectorNSet3(int i, float x, float y, float z, vectorN* self) { self->set3(i, x, y, z); }
void vectorNSetVector3(const int& i, const vector3& v, vectorN* self) {
  // Group i covers elements 3i to 3i+2: i = 2 writes elements 6, 7 and 8.
  self->set3(i, v.x, v.y, v.z);
}
// Registered with `vector3 &inout`, so when the group is skipped the script's vector keeps the
// value it had.
void vectorNGetVector3(const int& i, vector3& out, const vectorN* self) {
  self->getVector3(i, out);
}
void vectorNSet4(int i, float x, float y, float z, float w, vectorN* self) {
  // Group i of four covers elements 4i to 4i+3: i = 1 writes elements 4 to 7.
  self->set4(i, x, y, z, w);
}
void vectorNCopyN(int from, int to, int count, vectorN* self) { self->copyN(from, to, count); }
void vectorNReadFromFile(const std::string& name, vectorN* self) { self->readFromFile(name); }
void vectorNWriteToFile(const std::string& name, const vectorN* self) { self->writeToFile(name); }

// ---- registration -----------------------------------------------------------------------------

template <class T>
void registerValueType(asIScriptEngine* engine, const char* name, asQWORD extraFlags) {
  // asGetTypeTraits derives the constructor, destructor and copy flags from the C++ type; the math
  // types add POD, letting the engine copy their bytes directly, and ALLFLOATS, which tells the
  // native calling convention they hold only floats.
  requireRegistered(engine->RegisterObjectType(name, sizeof(T),
                                               asOBJ_VALUE | asGetTypeTraits<T>() | extraFlags),
                    name);
}

void registerVector3(asIScriptEngine* engine) {
  // Offsets are byte positions of consecutive floats: x at 0, y at 4, z at 8, matching the 12-byte
  // size checked in math_types.h.
  const ScriptProperty properties[] = {{"float x", 0}, {"float y", 4}, {"float z", 8}};
  registerProperties(engine, "vector3", properties);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(vector3Default)},
      {asBEHAVE_CONSTRUCT, "void f(const float &in, const float &in, const float &in)",
       asFUNCTION(vector3FromFloats)},
  };
  registerBehaviours(engine, "vector3", behaviours);
  const ScriptFunction methods[] = {
      {"float length() const", asFUNCTION(vector3Length)},
      {"float lengthsq() const", asFUNCTION(vector3LengthSq)},
      {"void normalize()", asFUNCTION(vector3Normalize)},
      {"float getAngleTo(const vector3 &in) const", asFUNCTION(vector3AngleTo)},
      {"vector3 projectOn(const vector3 &in) const", asFUNCTION(vector3ProjectOn)},
      {"vector3 opAdd(const vector3 &in) const", asFUNCTION(vector3Add)},
      {"vector3 opSub(const vector3 &in) const", asFUNCTION(vector3Subtract)},
      {"vector3 opMul(const float &in) const", asFUNCTION(vector3Scale)},
      {"vector3 opDiv(const float &in) const", asFUNCTION(vector3Divide)},
      {"vector3 opMul(const matrix4 &in) const", asFUNCTION(vector3Transform)},
  };
  registerMethods(engine, "vector3", methods);
  const ScriptFunction functions[] = {
      {"float dot(const vector3 &in, const vector3 &in)", asFUNCTION(dot)},
      {"vector3 cross(const vector3 &in, const vector3 &in)", asFUNCTION(cross)},
  };
  registerFunctions(engine, functions);
}

void registerQuaternion(asIScriptEngine* engine) {
  const ScriptProperty properties[] = {
      {"float x", 0}, {"float y", 4}, {"float z", 8}, {"float w", 12}};
  registerProperties(engine, "quaternion", properties);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(quaternionDefault)},
      {asBEHAVE_CONSTRUCT,
       "void f(const float &in, const float &in, const float &in, const float &in)",
       asFUNCTION(quaternionFromFloats)},
  };
  registerBehaviours(engine, "quaternion", behaviours);
  const ScriptFunction methods[] = {
      {"void toAxisAngle(vector3 &out, float &out) const", asFUNCTION(quaternionToAxisAngle)},
      {"void rotateAxisAngle(const vector3 &in, const float &in)",
       asFUNCTION(quaternionRotateAxisAngle)},
      {"void rotateYawPitchRoll(float, float, float)", asFUNCTION(quaternionRotateYawPitchRoll)},
  };
  registerMethods(engine, "quaternion", methods);
}

void registerColor(asIScriptEngine* engine) {
  const ScriptProperty properties[] = {
      {"float r", 0}, {"float g", 4}, {"float b", 8}, {"float a", 12}};
  registerProperties(engine, "color", properties);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(colorDefault)},
      {asBEHAVE_CONSTRUCT, "void f(float, float, float, float)", asFUNCTION(colorFromFloats)},
  };
  registerBehaviours(engine, "color", behaviours);
}

void registerMatrix4(asIScriptEngine* engine) {
  static const char* const names[16] = {"float _11", "float _12", "float _13", "float _14",
                                        "float _21", "float _22", "float _23", "float _24",
                                        "float _31", "float _32", "float _33", "float _34",
                                        "float _41", "float _42", "float _43", "float _44"};
  ScriptProperty properties[16];
  // Field i lands at byte 4·i, row-major: _11 at 0, _14 at 12, _21 at 16 and _44 at 60.
  for (int i = 0; i < 16; ++i) properties[i] = {names[i], 4 * i};
  registerProperties(engine, "matrix4", properties);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(matrix4Default)},
      {asBEHAVE_CONSTRUCT,
       "void f(const float &in, const float &in, const float &in, const float &in, "
       "const float &in, const float &in, const float &in, const float &in, "
       "const float &in, const float &in, const float &in, const float &in, "
       "const float &in, const float &in, const float &in, const float &in)",
       asFUNCTION(matrix4FromFloats)},
  };
  registerBehaviours(engine, "matrix4", behaviours);
  const ScriptFunction methods[] = {
      {"void identity()", asFUNCTION(matrix4Identity)},
      {"float inverse()", asFUNCTION(matrix4Inverse)},
      {"void rotateAxis(const vector3 &in, const float &in)", asFUNCTION(matrix4RotateAxis)},
      {"void translation(const vector3 &in)", asFUNCTION(matrix4Translation)},
      {"void translation2DTex(const vector3 &in)", asFUNCTION(matrix4Translation2DTex)},
      {"void scaling(const vector3 &in)", asFUNCTION(matrix4Scaling)},
      {"void perspective(float, float, float, float)", asFUNCTION(matrix4Perspective)},
      {"void lookAt(const vector3 &in, const vector3 &in, const vector3 &in)",
       asFUNCTION(matrix4LookAt)},
      {"matrix4 opMul(const matrix4 &in) const", asFUNCTION(matrix4Multiply)},
  };
  registerMethods(engine, "matrix4", methods);
  const ScriptFunction functions[] = {
      {"matrix4 getViewMatrix()", asFUNCTION(getViewMatrix)},
      {"matrix4 getProjectionMatrix()", asFUNCTION(getProjectionMatrix)},
      {"void setViewMatrix(const matrix4 &in)", asFUNCTION(setViewMatrix)},
      {"void setProjectionMatrix(const matrix4 &in)", asFUNCTION(setProjectionMatrix)},
  };
  registerFunctions(engine, functions);
}

void registerMatrixStack(asIScriptEngine* engine) {
  // Each default construction creates a fresh proxy; `matrixStack b = a;` instead shares a's proxy
  // through the copy constructor.
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(stackConstruct)},
      {asBEHAVE_CONSTRUCT, "void f(const matrixStack &in)", asFUNCTION(stackCopy)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(stackDestruct)},
  };
  registerBehaviours(engine, "matrixStack", behaviours);
  // popAll removes one level, as pop does: scripts pair every push with a pop of their own.
  const ScriptFunction methods[] = {
      {"matrixStack &opAssign(const matrixStack &in)", asFUNCTION(stackAssign)},
      {"void loadIdentity()", asFUNCTION(stackLoadIdentity)},
      {"matrix4 &getTop()", asFUNCTION(stackGetTop)},
      {"void loadMatrix(const matrix4 &in)", asFUNCTION(stackLoadMatrix)},
      {"void multMatrix(const matrix4 &in)", asFUNCTION(stackMultMatrix)},
      {"void multMatrixLocal(const matrix4 &in)", asFUNCTION(stackMultMatrixLocal)},
      {"void push()", asFUNCTION(stackPush)},
      {"void pop()", asFUNCTION(stackPop)},
      {"void popAll()", asFUNCTION(stackPop)},
      {"void pushWM()", asFUNCTION(stackPushWM)},
      {"void popWM()", asFUNCTION(stackPopWM)},
      {"void rotateAxis(const vector3 &in, float)", asFUNCTION(stackRotateAxis)},
      {"void rotateAxisLocal(const vector3 &in, float)", asFUNCTION(stackRotateAxisLocal)},
      {"void scale(float, float, float)", asFUNCTION(stackScale)},
      {"void scaleLocal(float, float, float)", asFUNCTION(stackScaleLocal)},
      {"void translate(float, float, float)", asFUNCTION(stackTranslate)},
      {"void translateLocal(float, float, float)", asFUNCTION(stackTranslateLocal)},
      {"void loadWorldMatrix()", asFUNCTION(stackLoadWorldMatrix)},
      {"void updateWorldMatrix()", asFUNCTION(stackUpdateWorldMatrix)},
  };
  registerMethods(engine, "matrixStack", methods);
}

void registerVectorN(asIScriptEngine* engine) {
  // vectorN owns a growable array, so unlike the plain math types it needs its copy constructor,
  // destructor and assignment registered.
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(vectorNDefault)},
      {asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(vectorNSized)},
      {asBEHAVE_CONSTRUCT, "void f(const vectorN &in)", asFUNCTION(vectorNCopy)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(vectorNDestruct)},
  };
  registerBehaviours(engine, "vectorN", behaviours);
  const ScriptFunction methods[] = {
      {"vectorN &opAssign(const vectorN &in)", asFUNCTION(vectorNAssign)},
      {"int size() const", asFUNCTION(vectorNSize)},
      {"void set(int, float)", asFUNCTION(vectorNSet)},
      {"float get(int) const", asFUNCTION(vectorNGet)},
      {"void push_back(float)", asFUNCTION(vectorNPushBack)},
      {"void set3(int, float, float, float)", asFUNCTION(vectorNSet3)},
      {"void setVector3(const int &in, const vector3 &in)", asFUNCTION(vectorNSetVector3)},
      {"void getVector3(const int &in, vector3 &inout) const", asFUNCTION(vectorNGetVector3)},
      {"void set4(int, float, float, float, float)", asFUNCTION(vectorNSet4)},
      {"void copyN(int, int, int)", asFUNCTION(vectorNCopyN)},
      {"void readFromFile(const string &in)", asFUNCTION(vectorNReadFromFile)},
      {"void writeToFile(const string &in) const", asFUNCTION(vectorNWriteToFile)},
  };
  registerMethods(engine, "vectorN", methods);
}

}  // namespace

void registerMathTypes(asIScriptEngine* engine) {
  // Every type first: the declarations below mention each other.
  registerValueType<vector3>(engine, "vector3", asOBJ_POD | asOBJ_APP_CLASS_ALLFLOATS);
  registerValueType<quaternion>(engine, "quaternion", asOBJ_POD | asOBJ_APP_CLASS_ALLFLOATS);
  registerValueType<color>(engine, "color", asOBJ_POD | asOBJ_APP_CLASS_ALLFLOATS);
  registerValueType<matrix4>(engine, "matrix4", asOBJ_POD | asOBJ_APP_CLASS_ALLFLOATS);
  // The script value holds the handle, not the proxy: its size is that of matrixStack, the smart
  // pointer.
  registerValueType<matrixStack>(engine, "matrixStack", 0);
  registerValueType<vectorN>(engine, "vectorN", 0);

  registerVector3(engine);
  registerQuaternion(engine);
  registerColor(engine);
  registerMatrix4(engine);
  registerMatrixStack(engine);
  // The file methods declare `const string &in`, so the engine must know `string` before this call
  // reaches them.
  registerVectorN(engine);
}
