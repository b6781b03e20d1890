// Random numbers from the shared generator and scalar math in the style of a shading
// language, all on 32-bit floats.
#include <cmath>

#include "scriptlib/register_global_functions.h"
#include "scriptlib/registration_tables.h"
#include "scriptlib/shared_random.h"

namespace {

// 0..1 inclusive in steps of 1/9999.
float randf() { return static_cast<float>(nextSharedRandom() % 10000) / 9999.0f; }

// There is no remainder modulo 0; 0 is the defined answer.
int randInt(int n) { return n == 0 ? 0 : nextSharedRandom() % n; }

// The float goes through double for the library call and back again, so each of these six results
// is the double result rounded to float.
float sinScript(const float& x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosScript(const float& x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float tanScript(const float& x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float asinScript(const float& x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosScript(const float& x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atanScript(const float& x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
// Computed in double with pi to eight decimals: degrees(3.14159265) gives 180, and radians(180)
// gives 3.14159265 rounded to float.
float degrees(const float& x) { return static_cast<float>(x * 180.0 / 3.14159265); }
float radians(const float& x) { return static_cast<float>(x * 3.14159265 / 180.0); }
float powScript(const float& a, const float& b) { return std::pow(a, b); }
float sqrtScript(const float& x) { return std::sqrt(x); }
float absScript(const float& x) { return std::fabs(x); }
float floorScript(const float& x) { return std::floor(x); }
float ceilScript(const float& x) { return std::ceil(x); }
// std::fmod keeps the sign of a, so mod(-1, 3) is -1, and mod(a, 0) is NaN.
float mod(const float& a, const float& b) { return std::fmod(a, b); }
// Measured from floor, so negative inputs land in 0..1 as well: fract(-1.25) is -1.25 - (-2) =
// 0.75.
float fract(const float& x) { return x - std::floor(x); }
// When the two arguments are equal, min and max both return b.
float minScript(const float& a, const float& b) { return b <= a ? b : a; }
float maxScript(const float& a, const float& b) { return b >= a ? b : a; }
// Compares with lo before hi: clamp(5, 0, 3) gives 3 and clamp(-1, 0, 3) gives 0.
float clampScript(const float& x, const float& lo, const float& hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}
float mix(const float& a, const float& b, const float& t) { return (1.0f - t) * a + t * b; }
// The comparison is strict, so an x equal to edge gives 0.
float step(const float& edge, const float& x) { return edge < x ? 1.0f : 0.0f; }

// Equal edges would divide by zero; they make a hard step at the edge instead.
float smoothstep(const float& e0, const float& e1, const float& x) {
  // With e0 = e1 = 1, x = 1 gives 1 and x = 0.5 gives 0.
  if (e1 == e0) return x < e0 ? 0.0f : 1.0f;
  // For example, e0 = 0, e1 = 2 and x = 1 give t = 0.5 and 0.25 · (3 - 1) = 0.5. The clamp holds
  // any x outside the edges at 0 or 1.
  const float t = clampScript((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Each script name maps to one native. The float arguments are declared const float &in, which the
// natives mirror with const float& parameters.
void registerScalarFunctions(asIScriptEngine* engine) {
  const ScriptFunction functions[] = {
      {"float randf()", asFUNCTION(randf)},
      {"int rand(int)", asFUNCTION(randInt)},
      {"float sin(const float &in)", asFUNCTION(sinScript)},
      {"float cos(const float &in)", asFUNCTION(cosScript)},
      {"float tan(const float &in)", asFUNCTION(tanScript)},
      {"float asin(const float &in)", asFUNCTION(asinScript)},
      {"float acos(const float &in)", asFUNCTION(acosScript)},
      {"float atan(const float &in)", asFUNCTION(atanScript)},
      {"float degrees(const float &in)", asFUNCTION(degrees)},
      {"float radians(const float &in)", asFUNCTION(radians)},
      {"float pow(const float &in, const float &in)", asFUNCTION(powScript)},
      {"float sqrt(const float &in)", asFUNCTION(sqrtScript)},
      {"float abs(const float &in)", asFUNCTION(absScript)},
      {"float floor(const float &in)", asFUNCTION(floorScript)},
      {"float ceil(const float &in)", asFUNCTION(ceilScript)},
      {"float mod(const float &in, const float &in)", asFUNCTION(mod)},
      {"float fract(const float &in)", asFUNCTION(fract)},
      {"float min(const float &in, const float &in)", asFUNCTION(minScript)},
      {"float max(const float &in, const float &in)", asFUNCTION(maxScript)},
      {"float clamp(const float &in, const float &in, const float &in)", asFUNCTION(clampScript)},
      {"float mix(const float &in, const float &in, const float &in)", asFUNCTION(mix)},
      {"float step(const float &in, const float &in)", asFUNCTION(step)},
      {"float smoothstep(const float &in, const float &in, const float &in)",
       asFUNCTION(smoothstep)},
  };
  registerFunctions(engine, functions);
}
