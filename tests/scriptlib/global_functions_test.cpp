// The global script functions: scalar math, conversions, random numbers, log output, scene
// values, time tags, curves, paths and quality settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/process_state.h"
#include "scriptlib/shared_random.h"
#include "tests/platform/math/ulps.h"
#include "tests/scriptlib/script_runner.h"
#include "core/timeline_values.h"
#include "timeline/reachable_tracks.h"

namespace {

// Wraps the expression in a float function and returns its result. A compile error is reported
// together with the expression, but the run still happens; if the function is missing,
// ScriptRunner::run<float> gives 0.
float evaluate(const std::string& expression) {
  ScriptRunner runner;
  EXPECT_EQ(runner.compile("float f() { return " + expression + "; }"), "") << expression;
  return runner.run<float>("float f()");
}

// The expected values pin the edge rules. step is 0 when x equals the edge, mod keeps the
// dividend's sign (-3 mod 2 = -1), and fract(-0.25) is -0.25 - floor(-0.25) = 0.75. smoothstep
// with equal edges jumps from 0 below the edge to 1 at it.
TEST(ScriptScalarFunctions, ShadingLanguageStyleResults) {
  struct Case {
    const char* expression;
    float expected;
  };
  // Worked example: mix(2, 4, 0.25) = 2 + (4 - 2) * 0.25 = 2.5. The degrees and radians
  // expectations are computed in double and then rounded to float, so they still pass within one
  // ULP.
  const Case cases[] = {
      {"step(1, 1)", 0},          {"step(1, 1.5)", 1},         {"clamp(5, 0, 1)", 1},
      {"clamp(-5, 0, 1)", 0},     {"clamp(0.5, 0, 1)", 0.5f},  {"fract(-0.25)", 0.75f},
      {"mod(-3, 2)", -1},         {"min(2, 3)", 2},            {"max(2, 3)", 3},
      {"mix(2, 4, 0.25)", 2.5f},  {"smoothstep(0, 1, 0.5)", 0.5f},
      {"smoothstep(0, 2, 3)", 1}, {"smoothstep(1, 1, 1)", 1}, {"smoothstep(1, 1, 0.5)", 0},
      {"pow(2, 10)", 1024},       {"sqrt(16)", 4},             {"abs(-2.5)", 2.5f},
      {"floor(-1.5)", -2},        {"ceil(-1.5)", -1},          {"sin(0)", 0},
      {"cos(0)", 1},              {"atan(0)", 0},
      {"degrees(3.14159265)", static_cast<float>(3.14159265f * 180.0 / 3.14159265)},
      {"radians(180)", static_cast<float>(180 * 3.14159265 / 180.0)},
      {"intToFloat(-3)", -3},
  };
  // Each case is compared within one unit in the last place, not for exact equality, so libm
  // rounding differences in sin, pow and the like still pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_TRUE(withinUlps(evaluate(c.expression), c.expected, 1));
  }
}

// floatToInt truncates toward zero (-2.7 gives -2). Out-of-range input (1e20) and NaN (sqrt(-1))
// both give the smallest int, written as -2147483647 - 1 because 2147483648 does not fit in an int
// literal.
TEST(ScriptConversionFunctions, NumbersToIntegersAndTexts) {
  struct IntCase {
    const char* expression;
    int expected;
  };
  const IntCase intCases[] = {
      {"floatToInt(-2.7)", -2},         {"floatToInt(2.7)", 2},
      {"floatToInt(1e20)", -2147483647 - 1}, {"floatToInt(sqrt(-1))", -2147483647 - 1},
      {"strlen(\"hello\")", 5},         {"rand(0)", 0},
  };
  // Each case gets its own runner, so every case compiles into a fresh module.
  for (const IntCase& c : intCases) {
    SCOPED_TRACE(c.expression);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("int f() { return ") + c.expression + "; }"), "");
    EXPECT_EQ(runner.run<int>("int f()"), c.expected);
  }

  struct TextCase {
    const char* call;  // fills the string s, which starts as "old"
    const char* expected;
  };
  // s starts as "old", so the cases that expect "" prove the call clears the output rather than
  // leaving it alone. intToChar keeps only the low byte: 256 + 66 = 322, which gives 'B'. Hex is
  // uppercase with no leading zeros, and binary is always 32 digits.
  const TextCase textCases[] = {
      {"intToStringAsBinary(5, s)", "00000000000000000000000000000101"},
      {"intToStringAsBinary(-1, s)", "11111111111111111111111111111111"},
      {"intToStringAsHex(255, s)", "FF"},
      {"intToStringAsHex(-1, s)", "FFFFFFFF"},
      {"intToChar(65, s)", "A"},
      {"intToChar(256 + 66, s)", "B"},
      {"intToChar(0, s)", ""},
      {"intToString(-12, s)", "-12"},
      {"floatToString(1.5, s)", "1.500000"},
      {"substr(\"hello\", 1, 3, s)", "ell"},
      {"substr(\"hello\", 2, -1, s)", "llo"},
      {"substr(\"hello\", 3, 99, s)", "lo"},
      {"substr(\"hello\", 9, 2, s)", ""},
      {"substr(\"hello\", -1, 2, s)", ""},
  };
  // The substr cases fix the clipping rules. A length of -1 runs to the end, a length past the end
  // is cut ("lo" from index 3), and a start past the end or below zero yields "".
  for (const TextCase& c : textCases) {
    SCOPED_TRACE(c.call);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("string f() { string s = \"old\"; ") + c.call +
                             "; return s; }"),
              "");
    EXPECT_EQ(runner.run<std::string>("string f()"), c.expected);
  }
}

// The script returns -1 or -2 on the first out-of-range draw. Otherwise bit 1 records a randf of
// exactly 0 and bit 2 one of exactly 1, so 3 means both closed ends of [0, 1] occurred in 200000
// draws, and rand(7) stayed within 0..6.
TEST(ScriptRandomFunctions, RangesIncludeBothEnds) {
  ScriptRunner runner;
  ASSERT_EQ(runner.compile(R"(
    int draws() {
      bool zero = false, one = false;
      for (int i = 0; i < 200000; i++) {
        float r = randf();
        if (r < 0 || r > 1) return -1;
        if (r == 0) zero = true;
        if (r == 1) one = true;
        int n = rand(7);
        if (n < 0 || n >= 7) return -2;
      }
      return (zero ? 1 : 0) + (one ? 2 : 0);
    }
  )"),
            "");
  // Seeding right before the run makes the draw sequence, and therefore the result 3, the same on
  // every run.
  seedSharedRandom(12345);
  EXPECT_EQ(runner.run<int>("int draws()"), 3);
}

// Calls the native generator directly, without a script engine, and checks the first two values
// after seeding with 1.
TEST(SharedRandom, FollowsTheLinearCongruentialSequence) {
  seedSharedRandom(1);
  // s = 1 * 214013 + 2531011 = 2745024 -> (s >> 16) & 0x7FFF = 41.
  EXPECT_EQ(nextSharedRandom(), 41);
  // s = 2745024 * 214013 + 2531011 mod 2^32 = 1799124 ... -> 18467.
  EXPECT_EQ(nextSharedRandom(), 18467);
}

// The log functions write to stderr. Numbers use six decimals, and the matrix prints its name and
// then each row on its own line. The 2000-character string comes out as 1023 characters.
TEST(ScriptLogFunctions, FormatsAndLimitsTheText) {
  struct Case {
    const char* call;
    std::string expected;
  };
  const Case cases[] = {
      {"logPrint(\"plain\")", "plain"},
      {"logPrint1f(\"value\", 1.5)", "value 1.500000"},
      {"logPrint1v(\"v\", vector3(1, 2, 3))", "v 1.000000 2.000000 3.000000"},
      {"logPrint1m(\"m\", matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16))",
       "m\n1.000000 2.000000 3.000000 4.000000\n5.000000 6.000000 7.000000 8.000000\n"
       "9.000000 10.000000 11.000000 12.000000\n13.000000 14.000000 15.000000 16.000000"},
      {"string s; for (int i = 0; i < 2000; i++) s += \"a\"; logPrint(s)", std::string(1023, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("void f() { ") + c.call + "; }"), "");
    ::testing::internal::CaptureStderr();
    // Capture must already be active when the script runs, because the text is written during
    // execution.
    runner.run<void>("void f()");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
  }
}

// These tests write process-wide state read by the natives. TearDown empties the tag, curve and
// path maps and clears endRequested, so no entries leak into later tests. sceneStart and the other
// scalars are not reset.
class ScriptTimelineFunctions : public ::testing::Test {
 protected:
  void TearDown() override {
    globalTimeTags.clear();
    curveValues.clear();
    pathPositions.clear();
    reachableCurves.clear();
    reachableKeyTracks.clear();
    endRequested = false;
  }
  ScriptRunner runner;
};

// timing packs three values into one float: 2 * 100 + 6 * 10 + 0.25 = 260.25. placement is (1, 2,
// 3) + (0, 1, 0) = (1, 3, 3), and an unknown tag reads as -1.
TEST_F(ScriptTimelineFunctions, SceneValuesTagsAndEndRequest) {
  sceneStart = 2.0f;
  sceneEnd = 6.0f;
  sceneProgress = 0.25f;
  scriptPosition = {1, 2, 3};
  scriptUp = {0, 1, 0};
  globalTimeTags["drop"] = 12.5f;
  ASSERT_EQ(runner.compile(R"(
    float timing() { return getSceneStart() * 100 + getSceneEnd() * 10 + getSceneProgress(); }
    vector3 placement() { return getScenePos() + getSceneUp(); }
    float known() { return getTimeTag("drop"); }
    float unknown() { return getTimeTag("nowhere"); }
    void stop() { endDemo(); }
  )"),
            "");
  EXPECT_EQ(runner.run<float>("float timing()"), 260.25f);
  expectVector(runner.run<vector3>("vector3 placement()"), 1, 3, 3, 0);
  EXPECT_EQ(runner.run<float>("float known()"), 12.5f);
  EXPECT_EQ(runner.run<float>("float unknown()"), -1.0f);
  runner.run<void>("void stop()");
  EXPECT_TRUE(endRequested);
}

// all() puts each index in its own decimal place, so 10110 means indexes 0, 2 and 3 give 1 and
// index 1 gives 0. Indexes 4 and -1 share the units digit and together add 0.
TEST_F(ScriptTimelineFunctions, QualitySettings) {
  reduceLodQuality = 1;
  pixelShaderQuality = 0;
  ASSERT_EQ(runner.compile(R"(
    int all() {
      return engineGetQualitySettings(0) * 10000 + engineGetQualitySettings(1) * 1000 +
             engineGetQualitySettings(2) * 100 + engineGetQualitySettings(3) * 10 +
             engineGetQualitySettings(4) + engineGetQualitySettings(-1);
    }
    int named() { return engineGetQualitySettings_ReduceLOD() * 10 + engineGetQualitySettings_PixShaders(); }
  )"),
            "");
  EXPECT_EQ(runner.run<int>("int all()"), 10110);
  EXPECT_EQ(runner.run<int>("int named()"), 10);
}

// On the two-point ramp from 0 to 10, t = 0.25 gives 2.5 and curveMode 1 at t = 0.5 gives 5. t =
// 1.0 is expected to give 0, not 10. getCurveData reads the per-frame curveValues map instead of
// evaluating the curve.
TEST_F(ScriptTimelineFunctions, CurveValues) {
  Curve linear;
  linear.points = {{0.0f, 0.0f, 1.0f}, {1.0f, 10.0f, 1.0f}};
  reachableCurves["ramp"] = linear;
  Curve eased = linear;
  eased.curveMode = 1;
  reachableCurves["eased"] = eased;
  curveValues["ramp"] = 4.0f;
  ASSERT_EQ(runner.compile(R"(
    float at(const string &in name, float t) { return getCurveDataValue(name, t); }
    float thisFrame(const string &in name) { return getCurveData(name); }
    float quarter() { return at("ramp", 0.25); }
    float end() { return at("ramp", 1.0); }
    float easedHalf() { return at("eased", 0.5); }
    float missing() { return at("none", 0.5); }
    float frameValue() { return thisFrame("ramp"); }
    float frameMissing() { return thisFrame("none"); }
  )"),
            "");
  EXPECT_EQ(runner.run<float>("float quarter()"), 2.5f);
  EXPECT_EQ(runner.run<float>("float end()"), 0.0f);
  EXPECT_EQ(runner.run<float>("float easedHalf()"), 5.0f);
  EXPECT_EQ(runner.run<float>("float missing()"), 0.0f);
  EXPECT_EQ(runner.run<float>("float frameValue()"), 4.0f);
  EXPECT_EQ(runner.run<float>("float frameMissing()"), 0.0f);
  // Looking up a missing name in getCurveData leaves a "none" entry in curveValues; the test
  // requires exactly that side effect.
  EXPECT_EQ(curveValues.count("none"), 1u);
}

// The curve and path values the timeline's evaluation rules give, as scripts read them.
TEST_F(ScriptTimelineFunctions, CurveShapesThroughTheScriptFunction) {
  struct Case {
    int32_t mode;
    std::vector<CurvePoint> points;
    float t;
    float expected;
  };
  // The two mode-1 cases swap the third point fields, and their results add up to 10 (9.5703125 +
  // 0.4296875). In the mode-0 case, t = 0.1 lies before the first point at 0.2.
  const Case cases[] = {
      {1, {{0, 0, 1}, {1, 10, 3}}, 0.5f, 9.5703125f},
      {1, {{0, 0, 3}, {1, 10, 1}}, 0.5f, 0.4296875f},
      {0, {{0.2f, 5, 1}, {1, 10, 1}}, 0.1f, 4.375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Every case overwrites the same "shape" entry and recompiles, so only the current case's
    // curve is visible to the script.
    reachableCurves["shape"] = Curve{c.mode, c.points};
    ASSERT_EQ(runner.compile("float f(float t) { return getCurveDataValue(\"shape\", t); }"), "");
    // A hand-made context is used because ScriptRunner::run cannot pass the float argument t.
    // "test" is the module name that compile() always creates.
    asIScriptFunction* f = runner.engine()->GetModule("test")->GetFunctionByDecl("float f(float)");
    asIScriptContext* context = runner.engine()->CreateContext();
    context->Prepare(f);
    context->SetArgFloat(0, c.t);
    ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(context->GetReturnFloat(), c.expected);
    context->Release();
  }
}

// keyType 0 at the halfway point gives the linear midpoint (1, 0, 0). keyType 1 at 0.25 gives
// 0.3125 instead of 0.5, and keyType 3 stays at the first key's position.
TEST_F(ScriptTimelineFunctions, PathKeyTypesThroughTheScriptFunction) {
  struct Case {
    int32_t keyType;
    std::vector<D3DVECTOR> positions;  // keys evenly spaced from time 0 to lastTime
    float lastTime;
    float t;  // fraction of the whole track
    D3DXVECTOR3 expected;
  };
  const Case cases[] = {
      {0, {{0, 0, 0}, {2, 0, 0}}, 2, 0.5f, {1, 0, 0}},
      {1, {{0, 0, 0}, {2, 0, 0}}, 2, 0.25f, {0.3125f, 0, 0}},
      {3, {{0, 0, 0}, {2, 0, 0}}, 2, 0.5f, {0, 0, 0}},
      {2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 2, 0.25f, {0.5f, 0.625f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyType);
    KeyTrack track;
    track.keys.assign(c.positions.size(), CameraKey());
    for (size_t i = 0; i < c.positions.size(); ++i) {
      track.keys[i].keyType = c.keyType;
      track.keys[i].weight = 1.0f;
      // Key i gets time lastTime * i / (n - 1). With three keys and lastTime 2, the times are 0, 1
      // and 2.
      track.keys[i].time = c.lastTime * static_cast<float>(i) /
                           static_cast<float>(c.positions.size() - 1);
      track.keys[i].position = c.positions[i];
    }
    reachableKeyTracks["path"] = track;
    // std::to_string prints six decimals (0.25 becomes "0.250000"), which is exact for the
    // fractions used here.
    ASSERT_EQ(runner.compile("vector3 f() { return getPathDataValue(\"path\", " +
                             std::to_string(c.t) + "); }"),
              "");
    const vector3 v = runner.run<vector3>("vector3 f()");
    expectVector(v, c.expected.x, c.expected.y, c.expected.z, 1);
  }
}

// Linear keys at times 0 and 2 from x = 0 to x = 2 give (1, 0, 0) at half the track. A track with
// no keys and a missing track give different fixed results, and getPathData reads pathPositions
// rather than the track.
TEST_F(ScriptTimelineFunctions, PathValues) {
  KeyTrack track;
  track.keys.assign(2, CameraKey());
  track.keys[0].keyType = 0;
  track.keys[0].time = 0.0f;
  track.keys[0].position = {0, 0, 0};
  track.keys[1].keyType = 0;
  track.keys[1].time = 2.0f;
  track.keys[1].position = {2, 0, 0};
  reachableKeyTracks["line"] = track;
  KeyTrack empty;
  empty.keys.clear();
  reachableKeyTracks["empty"] = empty;
  pathPositions["line"] = {5, 6, 7};
  ASSERT_EQ(runner.compile(R"(
    vector3 half() { return getPathDataValue("line", 0.5); }
    vector3 noKeys() { return getPathDataValue("empty", 0.5); }
    vector3 missing() { return getPathDataValue("none", 0.5); }
    vector3 frameValue() { return getPathData("line"); }
    vector3 frameMissing() { return getPathData("none"); }
  )"),
            "");
  expectVector(runner.run<vector3>("vector3 half()"), 1, 0, 0, 0);
  // A track without keys is required to give (3, 3, -3), not zero.
  expectVector(runner.run<vector3>("vector3 noKeys()"), 3, 3, -3, 0);
  expectVector(runner.run<vector3>("vector3 missing()"), 0, 0, 0, 0);
  expectVector(runner.run<vector3>("vector3 frameValue()"), 5, 6, 7, 0);
  expectVector(runner.run<vector3>("vector3 frameMissing()"), 0, 0, 0, 0);
  // As with curves, a missing name in getPathData leaves a "none" entry in pathPositions.
  EXPECT_EQ(pathPositions.count("none"), 1u);
}

}  // namespace
