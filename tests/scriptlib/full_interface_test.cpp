// One scriplet that uses every declaration of the core library compiles against the whole
// script interface, in the registration order the player uses: nothing of another folder
// hides or clashes with a core declaration.
#include <gtest/gtest.h>

#include <string>

#include "app/script_interface.h"
#include "script/script_manager.h"
#include "scriptlib/math_types.h"

#include <angelscript.h>

namespace {

// The scriplet is only compiled, never run, so each statement exists just to make the compiler
// resolve one declaration. Results go into throwaway locals such as f, i, v and s, and the file
// name and the endDemo call have no effect.
const char* const kEveryCoreDeclaration = R"(
void render(float t) {}

void strings() {
  string s = "ab";
  string c(s);
  s = c; s += c; bool b = s == c || s != c || s < c || s > c || s <= c || s >= c;
  s = s + c; uint n = s.length(); s = s.letter(1);
  s = 1.5; s += 2.5; s = s + 1.5; s = 1.5 + s;
  s = 3; s += -3; s = s + 3; s = 3 + s;
  uint u = 3; s = u; s += u; s = s + u; s = u + s;
  bits x = 255; s = x; s += x; s = s + x; s = x + s;
}

void math() {
  vector3 v; vector3 w(1, 2, 3);
  float f = w.length() + w.lengthsq() + w.getAngleTo(v) + dot(v, w);
  w.normalize(); v = w.projectOn(vector3(1, 0, 0)); v = cross(v, w);
  v = v + w; v = v - w; v = v * 2; v = v / 2;
  quaternion q; quaternion r(0, 0, 0, 1); float angle;
  q.toAxisAngle(v, angle); q.rotateAxisAngle(w, 1); q.rotateYawPitchRoll(1, 2, 3);
  f = q.x + q.y + q.z + q.w + r.w;
  color c; color d(1, 0, 0, 1); f = c.r + c.g + c.b + c.a + d.a;
  matrix4 m; matrix4 n(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  m.identity(); f = m.inverse(); m.rotateAxis(w, 1); m.translation(w); m.translation2DTex(w);
  m.scaling(w); m.perspective(0, 0, 0, 0); m.lookAt(v, w, vector3(0, 1, 0));
  m = m * n; v = v * m; f = m._11 + m._44;
  m = getViewMatrix(); m = getProjectionMatrix(); setViewMatrix(m); setProjectionMatrix(m);
  matrixStack st; matrixStack copy = st; copy = st;
  st.loadIdentity(); m = st.getTop(); st.loadMatrix(m); st.multMatrix(m); st.multMatrixLocal(m);
  st.push(); st.pop(); st.popAll(); st.pushWM(); st.popWM();
  st.rotateAxis(w, 1); st.rotateAxisLocal(w, 1); st.scale(1, 1, 1); st.scaleLocal(1, 1, 1);
  st.translate(1, 2, 3); st.translateLocal(1, 2, 3); st.loadWorldMatrix(); st.updateWorldMatrix();
  vectorN a; vectorN b(6); a = b; int size = a.size(); a.set(0, 1); f = a.get(0);
  a.push_back(1); a.set3(0, 1, 2, 3); a.setVector3(0, w); a.getVector3(0, v);
  a.set4(0, 1, 2, 3, 4); a.copyN(0, 1, 2); a.readFromFile("none.txt");
}

void arrays() {
  arrayTexture a; arrayTexture b(3); a = b; texture t; b.set(0, t); b.get(0, t);
}

void globals() {
  logPrint("x"); logPrint1f("x", 1); logPrint1v("x", vector3(1, 2, 3)); logPrint1m("x", matrix4());
  float f = getSceneStart() + getSceneEnd() + getSceneProgress() + getAbsoluteTime();
  vector3 v = getScenePos() + getSceneScale() + getSceneRot() + getSceneDir() + getSceneUp();
  f = getTimeTag("tag");
  execSceneFunc("a", "b"); execSceneFunc1Float("a", "b", 1); execSceneFunc1Float1Int("a", "b", 1, 2);
  f = getCurveData("c") + getCurveDataValue("c", 0.5);
  v = getPathData("p") + getPathDataValue("p", 0.5);
  int i = engineGetQualitySettings(0) + engineGetQualitySettings_ReduceLOD() +
          engineGetQualitySettings_PixShaders();
  f = randf(); i = rand(10);
  f = sin(f) + cos(f) + tan(f) + asin(f) + acos(f) + atan(f) + degrees(f) + radians(f);
  f = pow(f, 2) + sqrt(f) + abs(f) + floor(f) + ceil(f) + mod(f, 2) + fract(f);
  f = min(f, 1) + max(f, 1) + clamp(f, 0, 1) + mix(0, 1, f) + step(0, f) + smoothstep(0, 1, f);
  i = floatToInt(f); f = intToFloat(i);
  string s;
  intToChar(65, s); intToString(1, s); intToStringAsHex(1, s); intToStringAsBinary(1, s);
  floatToString(1, s); i = strlen(s); substr(s, 0, 1, s); loadStringFromFile("none.txt", s);
  if (false) endDemo();
}
)";

// The manager is built over the full scriptInterface(), so every folder's registrations are
// present. The test fails if compileScriplet reports false, and the collected compiler messages in
// errors are printed with the failure.
TEST(ScriptCoreLibrary, EveryDeclarationCompilesAgainstTheWholeInterface) {
  ScriptManager manager(scriptInterface());
  std::string errors;
  EXPECT_TRUE(compileScriplet("everything", kEveryCoreDeclaration, manager, errors)) << errors;
}

}  // namespace

namespace {

// Natives that may return without writing an output must leave the caller's variable as it
// was: the engine hands an `&out` argument over as an uninitialised temporary, so these take
// their outputs `&inout`.  Each is called here in the case where it writes nothing.
const char* const kUntouchedOutputs = R"(
float elapsed = 7, note = 8, volume = 9;
int width = 11, height = 12;
vector3 point(1, 2, 3);
void render(float t) {}
void probe() {
  musicChannelGetinfo(3, elapsed, note, volume);
  texture none;
  vectorN data(4);
  none.getTextureData(0, data, width, height);
  vectorN three(3);
  three.getVector3(5, point);
}
)";

// Reads a global variable of the compiled "outputs" scriplet by name. T must match the variable's
// script type (float, int or vector3), because the address is cast to T* and copied out.
template <class T>
T global(ScriptManager& manager, const char* name) {
  // at() throws if no scriplet named "outputs" was compiled, so this only works after the compile
  // step of the test below.
  asIScriptModule* module = manager.scriplets.at("outputs")->module;
  return *static_cast<T*>(module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName(name)));
}

// Each global starts with a distinct value (7, 8, 9, 11, 12 and the point (1, 2, 3)), so an
// overwrite by any of the three natives changes one specific check.
TEST(ScriptCoreLibrary, OutputsANativeDoesNotWriteKeepTheCallersValues) {
  ScriptManager manager(scriptInterface());
  std::string errors;
  ASSERT_TRUE(compileScriplet("outputs", kUntouchedOutputs, manager, errors)) << errors;
  // probe must run to completion before the globals are read. Its three calls are the only code
  // that could change them.
  callSceneFunction(manager, "outputs", "probe");
  EXPECT_EQ(global<float>(manager, "elapsed"), 7.0f);
  EXPECT_EQ(global<float>(manager, "note"), 8.0f);
  EXPECT_EQ(global<float>(manager, "volume"), 9.0f);
  EXPECT_EQ(global<int>(manager, "width"), 11);
  EXPECT_EQ(global<int>(manager, "height"), 12);
  // The vector is copied out whole and then checked component by component, so a partial write to
  // x, y or z is still caught.
  const vector3 point = global<vector3>(manager, "point");
  EXPECT_EQ(point.x, 1.0f);
  EXPECT_EQ(point.y, 2.0f);
  EXPECT_EQ(point.z, 3.0f);
}

}  // namespace
