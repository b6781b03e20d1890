// Alpha test of the generated fragment shader: the final alpha, as the 0..255 value the
// render target stores, compared with ALPHAREF's low byte; failing fragments are discarded.
#include <string>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_program_parts.h"

namespace {

// GLSL operator for each comparison; NEVER and ALWAYS need no comparison.
const char* comparison(uint8_t func) {
  switch (func) {
    case D3DCMP_LESS: return "<";
    case D3DCMP_EQUAL: return "==";
    case D3DCMP_LESSEQUAL: return "<=";
    case D3DCMP_GREATER: return ">";
    case D3DCMP_NOTEQUAL: return "!=";
    case D3DCMP_GREATEREQUAL: return ">=";
    default: return nullptr;
  }
}

}  // namespace

void writeAlphaTest(const FixedFunctionKey& key, GlslSource& fs) {
  if (key.alphaTestFunc == D3DCMP_NEVER) {
    fs.line("discard;");
    return;
  }
  const char* op = comparison(key.alphaTestFunc);
  if (!op) return;  // off, ALWAYS, or not a comparison
  fs.uniform("float", "ff_AlphaRef");
  fs.line("if (!(floor(ff_current.a * 255.0 + 0.5) " + std::string(op) +
          " ff_AlphaRef)) discard;");
}
