// The effect runtime over the device and its program hook.
#include "platform/effect/effect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/effect/effect_preprocessor.h"
#include "platform/effect/hlsl_compiler.h"
#include "platform/effect/hlsl_rewrite.h"
#include "platform/gfx/program_hook.h"

namespace fx {

// A parameter's live value. Numeric parameters hold cells, while texture parameters hold a texture
// they reference. The element's address in EffectImpl::parameters is the handle given to callers.
struct RuntimeParameter {
  Parameter desc;
  std::vector<float> cells;  // row-major, rows x columns per element
  IDirect3DBaseTexture9* texture = nullptr;
};

// One member of a compiled stage's uniform block. It takes its values from the effect parameter of
// the same name, or, when no parameter matches, from the shader call's constant arguments in
// order.
struct UniformBinding {
  int location = -1;
  int parameter = -1;  // -1: a constant argument of the compile statement
  std::vector<float> constant;
  // Set for Int parameters, so their values are uploaded as integers.
  bool isInt = false;
};

// A pixel-stage sampler uniform, the device stage it reads, and the parameter whose sampler states
// go to that stage (-1 when no parameter has the sampler's name).
struct SamplerBinding {
  int location = -1;
  int parameter = -1;
  DWORD stage = 0;
};

// program stays null for a fixed-function pass, which then has no uniforms or samplers.
struct RuntimePass {
  const Pass* pass = nullptr;
  gfx::HookedProgram* program = nullptr;
  std::vector<UniformBinding> uniforms;
  std::vector<SamplerBinding> samplers;
};

// The element's address in EffectImpl::techniques is the technique handle.
struct RuntimeTechnique {
  const Technique* technique = nullptr;
  std::vector<RuntimePass> passes;
};

// One device value saved by Begin and put back by End.
struct SavedState {
  StateTarget target;
  // index is the stage, light number or transform offset. code is the state number, or 0 when a
  // whole light or material is kept.
  DWORD index = 0, code = 0, value = 0;
  D3DMATRIX matrix{};
  // Holds the reference GetTexture returns with it; restore releases it.
  IDirect3DBaseTexture9* texture = nullptr;
  D3DLIGHT9 light{};
  D3DMATERIAL9 material{};
};

// A state value as the 32-bit word the device takes: negative numbers as two's complement,
// anything out of range (or not a number) saturated rather than undefined.
DWORD wordOf(double x) {
  // NaN and values below the int32 range both give 0.
  if (!(x >= -2147483648.0)) return x > 0 ? 0xFFFFFFFFu : 0u;
  if (x >= 4294967295.0) return 0xFFFFFFFFu;
  // Negative values pass through int32_t, so -1 becomes 0xFFFFFFFF; values up to 4294967295
  // convert directly.
  return x < 0 ? DWORD(int32_t(x)) : DWORD(x);
}

// Results of state arithmetic can leave the float range; they saturate.
float narrow(double x) { return float(std::clamp(x, -double(FLT_MAX), double(FLT_MAX))); }

// A light that was never set reads as the device's default light: white, directional, along +z.
D3DLIGHT9 lightOf(IDirect3DDevice9* device, DWORD index) {
  D3DLIGHT9 light{};
  if (device->GetLight(index, &light) != D3D_OK) {
    // The record is cleared again, so after a failed query it holds only the default's fields.
    light = D3DLIGHT9{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
  }
  return light;
}

// Writes a light or material field (see fieldCode) from a state's value.
template <class Record>
void writeField(Record* record, uint32_t code, const std::vector<double>& values) {
  // fieldOffset locates the field by code. A field of zero floats is one 32-bit word written
  // through wordOf. Otherwise up to fieldFloats values are written as floats, and fewer if the
  // state gave fewer.
  auto* bytes = reinterpret_cast<unsigned char*>(record) + fieldOffset(code);
  if (fieldFloats(code) == 0) {
    const DWORD word = wordOf(values[0]);
    std::memcpy(bytes, &word, sizeof word);
    return;
  }
  for (size_t i = 0; i < fieldFloats(code) && i < values.size(); ++i) {
    const float f = narrow(values[i]);
    std::memcpy(bytes + 4 * i, &f, sizeof f);
  }
}

// The effect's runtime: the parsed source, the parameters and techniques built from it, the
// current technique, and the Begin/BeginPass state. Only build adds to parameters and techniques,
// whose element addresses are handles; RuntimeTechnique and RuntimePass point into source.
struct EffectImpl {
  IDirect3DDevice9* device = nullptr;
  EffectSource source;
  std::vector<RuntimeParameter> parameters;
  std::vector<RuntimeTechnique> techniques;
  RuntimeTechnique* current = nullptr;
  bool begun = false;
  // False when Begin was given D3DXFX_DONOTSAVESTATE.
  bool saving = false;
  // Index of the pass between BeginPass and EndPass, and -1 outside one.
  int activePass = -1;
  // Device values to put back; save keeps each target, index and code at most once.
  std::vector<SavedState> saved;

  // Restores saved state first, so an effect destroyed between Begin and End still puts the device
  // back. It then drops its program and texture references.
  ~EffectImpl() {
    restore();
    for (RuntimeTechnique& t : techniques)
      for (RuntimePass& p : t.passes)
        if (p.program) gfx::releaseProgram(p.program);
    for (RuntimeParameter& p : parameters)
      if (p.texture) p.texture->Release();
  }

  // Handles are compared against each element's address in a linear search, so a handle from
  // elsewhere yields null.
  RuntimeParameter* parameter(D3DXHANDLE h) {
    for (RuntimeParameter& p : parameters)
      if (reinterpret_cast<D3DXHANDLE>(&p) == h) return &p;
    return nullptr;
  }
  RuntimeTechnique* technique(D3DXHANDLE h) {
    for (RuntimeTechnique& t : techniques)
      if (reinterpret_cast<D3DXHANDLE>(&t) == h) return &t;
    return nullptr;
  }
  // The first parameter with that name, or -1. Names link uniform block members, samplers and
  // state expressions to parameters.
  int parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
      if (parameters[i].desc.name == name) return int(i);
    return -1;
  }

  // --- creation ---------------------------------------------------------------------
  bool build(std::string* errors) {
    // The shader text is rewritten once, before any pass compiles from it.
    source.shaderCode = rewriteHlsl(source.shaderCode);
    for (const Parameter& p : source.parameters) {
      RuntimeParameter r;
      r.desc = p;
      // Only numeric types get cells. Example: 3 rows, 4 columns and 2 elements give 24 cells, and
      // a non-array counts as one element. Defaults past the cell count are ignored.
      if (p.type == BaseType::Float || p.type == BaseType::Int || p.type == BaseType::Bool) {
        r.cells.assign(size_t(p.rows) * p.columns * std::max(1, p.elements), 0.0f);
        std::copy_n(p.defaults.begin(), std::min(p.defaults.size(), r.cells.size()),
                    r.cells.begin());
      }
      parameters.push_back(std::move(r));
    }
    for (const Technique& t : source.techniques) {
      RuntimeTechnique rt;
      rt.technique = &t;
      for (const Pass& p : t.passes) {
        RuntimePass rp;
        rp.pass = &p;
        // One pass that fails to compile fails the whole effect.
        if (!buildProgram(&rp, errors)) return false;
        rt.passes.push_back(std::move(rp));
      }
      techniques.push_back(std::move(rt));
    }
    // The first technique is current until SetTechnique. With no techniques, current stays null
    // and Begin refuses.
    if (!techniques.empty()) current = &techniques.front();
    return true;
  }

  // Finds the pass's vertex and pixel shader assignments, a later one of a kind replacing an
  // earlier one. It compiles each stage present, links them, then records where each block member
  // and pixel sampler gets its value.
  bool buildProgram(RuntimePass* rp, std::string* errors) {
    const ShaderCall* calls[2] = {nullptr, nullptr};
    const StateAssignment* assignments[2] = {nullptr, nullptr};
    for (const StateAssignment& s : rp->pass->states) {
      if (!s.isShader) continue;
      const int i = s.state->target == StateTarget::VertexShader ? 0
                    : s.state->target == StateTarget::PixelShader ? 1
                                                                  : -1;
      if (i < 0) continue;
      calls[i] = &s.shader;
      assignments[i] = &s;
    }
    if (!calls[0] && !calls[1]) return true;  // fixed-function pass
    // A pass with one shader runs the fixed-function stage in place of the other.
    CompiledStage stages[2];
    // Each stage is told whether its partner is a shader. A vertex shader without a pixel shader
    // compiles as VertexBeforeFixedFunction, and a lone pixel shader as PixelAfterFixedFunction.
    const ShaderStage kinds[2] = {
        calls[1] ? ShaderStage::Vertex : ShaderStage::VertexBeforeFixedFunction,
        calls[0] ? ShaderStage::Pixel : ShaderStage::PixelAfterFixedFunction};
    // Block names handed to the compiler for the vertex and pixel stage.
    const char* blocks[2] = {"fx_vs", "fx_ps"};
    for (int i = 0; i < 2; ++i) {
      std::string stageErrors;
      if (calls[i] && !compileStage(source.shaderCode, calls[i]->function, kinds[i], blocks[i],
                                    &stages[i], &stageErrors)) {
        // The compiler names lines inside the shader code; this names the pass that asked.
        const StateAssignment& a = *assignments[i];
        *errors += placeName(a.file, a.line) + ": pass '" + rp->pass->name + "', " + calls[i]->function + "(): " +
                   stageErrors;
        return false;
      }
    }
    // Vertex attributes come from the vertex stage only.
    gfx::ProgramSource programSource{stages[0].glsl, stages[1].glsl, stages[0].attributes};
    std::string linkErrors;
    rp->program = gfx::createProgram(device, programSource, &linkErrors);
    if (!rp->program) {
      *errors += linkErrors;
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      if (!calls[i]) continue;
      size_t argument = 0;
      // Unmatched members take constant arguments in order: with arguments (2.0, 0.5), the first
      // unmatched member gets 2.0 and the second 0.5. The counter advances even for a member with
      // no location, keeping later members aligned.
      for (const std::string& member : stages[i].blockMembers) {
        UniformBinding u;
        const std::string name = stages[i].blockName + "." + member;
        u.location = gfx::uniformLocation(rp->program, name.c_str());
        u.parameter = parameterIndex(member);
        if (u.parameter < 0) {
          if (argument < calls[i]->arguments.size()) u.constant = calls[i]->arguments[argument];
          ++argument;
        } else {
          u.isInt = parameters[size_t(u.parameter)].desc.type == BaseType::Int;
        }
        // Members that have no uniform location (-1) are left unbound.
        if (u.location >= 0) rp->uniforms.push_back(std::move(u));
      }
    }
    // Device samplers are numbered in the order the pixel function declares its samplers.
    DWORD stage = 0;
    for (const std::string& sampler : stages[1].samplers) {
      SamplerBinding b;
      b.location = gfx::uniformLocation(rp->program, sampler.c_str());
      // A sampler with no matching parameter still gets a stage number, but no sampler states.
      b.parameter = parameterIndex(sampler);
      b.stage = stage++;
      rp->samplers.push_back(b);
    }
    return true;
  }

  // --- evaluation -------------------------------------------------------------------
  std::vector<double> evaluate(const Expr& e) const {
    // Parameters give their cells and constructors concatenate. Binary operators work element by
    // element over the left operand's length, repeating the right operand's last element when it
    // is shorter. Example: (1, 2, 3) * 2 gives (2, 4, 6).
    switch (e.op) {
      case Expr::Op::Constant:
        return e.value;
      case Expr::Op::Parameter: {
        const int i = parameterIndex(e.parameter);
        // Unknown or cell-less parameters read as a single zero.
        if (i < 0) return {0.0};
        const auto& cells = parameters[size_t(i)].cells;
        return cells.empty() ? std::vector<double>{0.0}
                             : std::vector<double>(cells.begin(), cells.end());
      }
      case Expr::Op::Construct: {
        std::vector<double> all;
        for (const Expr& o : e.operands) {
          const std::vector<double> v = evaluate(o);
          all.insert(all.end(), v.begin(), v.end());
        }
        // An empty constructor reads as one zero.
        return all.empty() ? std::vector<double>{0.0} : all;
      }
      case Expr::Op::Negate:
      case Expr::Op::Truncate: {
        std::vector<double> v = evaluate(e.operands[0]);
        for (double& x : v) x = e.op == Expr::Op::Negate ? -x : std::trunc(x);
        return v;
      }
      default:
        break;
    }
    std::vector<double> a = evaluate(e.operands[0]);
    const std::vector<double> b = evaluate(e.operands[1]);
    for (size_t i = 0; i < a.size(); ++i) {
      const double y = b[std::min(i, b.size() - 1)];
      switch (e.op) {
        case Expr::Op::Or:
          // Or combines the 32-bit words of both sides and turns the result back into a double.
          a[i] = double(wordOf(a[i]) | wordOf(y));
          break;
        case Expr::Op::Add:
          a[i] += y;
          break;
        case Expr::Op::Sub:
          a[i] -= y;
          break;
        case Expr::Op::Mul:
          a[i] *= y;
          break;
        case Expr::Op::Div:
          // Division by zero gives 0 instead of infinity or NaN.
          a[i] = y != 0.0 ? a[i] / y : 0.0;
          break;
        default:
          break;
      }
    }
    return a;
  }

  // Turns an evaluated value into the word a device state takes. Float states get the float's bit
  // pattern, three or more values become an ARGB colour, and anything else is the first value
  // through wordOf.
  static DWORD toDword(const StateInfo& s, const std::vector<double>& v) {
    if (s.isFloat) {
      const float f = narrow(v[0]);
      DWORD bits;
      std::memcpy(&bits, &f, 4);
      return bits;
    }
    if (v.size() >= 3) {  // a float4 colour for a D3DCOLOR state: ARGB of the saturated channels
      // Example: (1, 0.5, 0) with no alpha gives alpha 255, red 255, green 128 (lround of 127.5)
      // and blue 0, so 0xFFFF8000.
      auto channel = [](double c) { return DWORD(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
      const double a = v.size() >= 4 ? v[3] : 1.0;
      return channel(a) << 24 | channel(v[0]) << 16 | channel(v[1]) << 8 | channel(v[2]);
    }
    return wordOf(v[0]);
  }

  const std::vector<StateAssignment>& samplerStatesOf(const Expr& e) const {
    // A reference is returned, so an unknown name needs the static empty list, which outlives the
    // call.
    static const std::vector<StateAssignment> kNone;
    const int i = parameterIndex(e.parameter);
    return i < 0 ? kNone : parameters[size_t(i)].desc.samplerStates;
  }

  IDirect3DBaseTexture9* textureOf(const Expr& e) {
    const int i = parameterIndex(e.parameter);
    return i < 0 ? nullptr : parameters[size_t(i)].texture;
  }

  // --- applying ---------------------------------------------------------------------
  void applyState(const StateAssignment& s, DWORD samplerStage) {
    // Sampler and Texture states go to samplerStage. That is the assignment's own index when the
    // state is applied directly, or the bound stage when it comes through a sampler's state list.
    const StateInfo& info = *s.state;
    switch (info.target) {
      case StateTarget::Render:
        device->SetRenderState(info.code, toDword(info, evaluate(s.value)));
        break;
      case StateTarget::TextureStage:
        device->SetTextureStageState(DWORD(s.index), info.code, toDword(info, evaluate(s.value)));
        break;
      case StateTarget::Sampler:
        device->SetSamplerState(samplerStage, info.code, toDword(info, evaluate(s.value)));
        break;
      case StateTarget::Texture:
        // A texture state names a texture parameter. An unknown name, like an explicit NULL,
        // unbinds the stage.
        device->SetTexture(samplerStage, s.isNull ? nullptr : textureOf(s.value));
        break;
      case StateTarget::Transform: {
        const std::vector<double> v = evaluate(s.value);
        D3DMATRIX m{};
        // Fills the matrix row by row from the first 16 values; missing values become 0.
        for (int i = 0; i < 16; ++i)
          m.m[i / 4][i % 4] = i < int(v.size()) ? narrow(v[size_t(i)]) : 0.0f;
        // The assignment's index is added to the state's transform code.
        device->SetTransform(info.code + DWORD(s.index), &m);
        break;
      }
      case StateTarget::Fvf:
        device->SetFVF(toDword(info, evaluate(s.value)));
        break;
      case StateTarget::LightEnable:
        device->LightEnable(DWORD(s.index), toDword(info, evaluate(s.value)) != 0);
        break;
      case StateTarget::Light: {
        // Only the assigned field changes. The other fields come from the device's current light,
        // or from the default light when none was set.
        D3DLIGHT9 light = lightOf(device, DWORD(s.index));
        writeField(&light, info.code, evaluate(s.value));
        device->SetLight(DWORD(s.index), &light);
        break;
      }
      case StateTarget::Material: {
        D3DMATERIAL9 material{};
        // Read, change one field, write back.
        device->GetMaterial(&material);
        writeField(&material, info.code, evaluate(s.value));
        device->SetMaterial(&material);
        break;
      }
      case StateTarget::SamplerStates:
        // Applies a sampler parameter's own states to the stage this assignment names.
        for (const StateAssignment& state : samplerStatesOf(s.value))
          applyState(state, DWORD(s.index));
        break;
      case StateTarget::ShaderConstant:
        // HLSL shaders read parameters: the one bound to that constant register takes it.
        for (RuntimeParameter& p : parameters)
          if (p.desc.constantRegister == s.index && !p.cells.empty()) {
            const std::vector<double> v = evaluate(s.value);
            // Values are narrowed to float. A shorter value leaves the parameter's remaining cells
            // unchanged.
            for (size_t i = 0; i < p.cells.size() && i < v.size(); ++i) p.cells[i] = narrow(v[i]);
          }
        break;
      case StateTarget::VertexShader:
      case StateTarget::PixelShader:
        break;  // the pass's program is bound as a whole
    }
  }

  void applyPass(const RuntimePass& rp) {
    // States go first, in the pass's order, and then the program is bound. For a fixed-function
    // pass the program is null.
    for (const StateAssignment& s : rp.pass->states) applyState(s, DWORD(s.index));
    gfx::useProgram(device, rp.program);
    if (!rp.program) return;
    // Uniforms are uploaded from the current cells on every call, which lets CommitChanges carry
    // Set calls made inside a pass.
    for (const UniformBinding& u : rp.uniforms) {
      const std::vector<float>& values =
          u.parameter < 0 ? u.constant : parameters[size_t(u.parameter)].cells;
      if (values.empty()) continue;
      if (u.isInt) {
        // Int cells hold whole numbers as floats and are converted to int for upload.
        std::vector<int> ints(values.begin(), values.end());
        gfx::setUniform(rp.program, u.location, ints.data(), int(ints.size()));
      } else {
        gfx::setUniform(rp.program, u.location, values.data(), int(values.size()));
      }
    }
    for (const SamplerBinding& b : rp.samplers) {
      const int stage = int(b.stage);
      // The sampler uniform is pointed at its device stage, and then that stage's sampler states
      // are applied.
      gfx::setUniform(rp.program, b.location, &stage, 1);
      if (b.parameter < 0) continue;
      for (const StateAssignment& s : parameters[size_t(b.parameter)].desc.samplerStates)
        applyState(s, b.stage);
    }
  }

  // --- saving -----------------------------------------------------------------------
  void save(StateTarget target, DWORD index, DWORD code) {
    // A repeated request keeps the first saved value, which is the value from before the effect
    // changed it.
    for (const SavedState& s : saved)
      if (s.target == target && s.index == index && s.code == code) return;
    SavedState s{target, index, code};
    switch (target) {
      case StateTarget::Render:
        device->GetRenderState(code, &s.value);
        break;
      case StateTarget::TextureStage:
        device->GetTextureStageState(index, code, &s.value);
        break;
      case StateTarget::Sampler:
        device->GetSamplerState(index, code, &s.value);
        break;
      case StateTarget::Texture:
        device->GetTexture(index, &s.texture);
        break;
      case StateTarget::Transform:
        device->GetTransform(code + index, &s.matrix);
        break;
      case StateTarget::Fvf:
        device->GetFVF(&s.value);
        break;
      case StateTarget::LightEnable: {
        BOOL enabled = FALSE;
        device->GetLightEnable(index, &enabled);
        s.value = DWORD(enabled);
        break;
      }
      case StateTarget::Light:
        if (device->GetLight(index, &s.light) != D3D_OK) return;  // nothing to put back
        // Lights and materials are kept whole under code 0, whichever field asked.
        s.code = 0;  // the whole light, whichever field
        break;
      case StateTarget::Material:
        device->GetMaterial(&s.material);
        s.code = 0;
        break;
      // Targets not listed above are not saved, among them shaders, sampler-state lists and shader
      // constants.
      default:
        return;
    }
    // This check uses the final code. For a light or material the first check used the field's
    // code, so two fields of one light would otherwise save it twice.
    for (const SavedState& other : saved)
      if (other.target == target && other.index == index && other.code == s.code) return;
    saved.push_back(s);
  }

  // Saves each value any pass of the technique can change: its direct states, the states inside
  // sampler-state lists it applies (at that assignment's index), and, for each pixel sampler, the
  // stage's texture and its parameter's sampler states.
  void saveTechniqueStates(const RuntimeTechnique& t) {
    for (const RuntimePass& rp : t.passes) {
      for (const StateAssignment& s : rp.pass->states) {
        save(s.state->target, DWORD(s.index), s.state->code);
        if (s.state->target != StateTarget::SamplerStates) continue;
        for (const StateAssignment& state : samplerStatesOf(s.value))
          save(state.state->target, DWORD(s.index), state.state->code);
      }
      for (const SamplerBinding& b : rp.samplers) {
        save(StateTarget::Texture, b.stage, 0);
        if (b.parameter < 0) continue;
        for (const StateAssignment& s : parameters[size_t(b.parameter)].desc.samplerStates)
          save(s.state->target, b.stage, s.state->code);
      }
    }
  }

  void restore() {
    // Writes the values back in save order, then empties the list.
    for (SavedState& s : saved) {
      switch (s.target) {
        case StateTarget::Render:
          device->SetRenderState(s.code, s.value);
          break;
        case StateTarget::TextureStage:
          device->SetTextureStageState(s.index, s.code, s.value);
          break;
        case StateTarget::Sampler:
          device->SetSamplerState(s.index, s.code, s.value);
          break;
        case StateTarget::Texture:
          device->SetTexture(s.index, s.texture);
          // Drops the reference GetTexture returned at save time, once the device holds the
          // texture again.
          if (s.texture) s.texture->Release();
          break;
        case StateTarget::Transform:
          device->SetTransform(s.code + s.index, &s.matrix);
          break;
        case StateTarget::Fvf:
          device->SetFVF(s.value);
          break;
        case StateTarget::LightEnable:
          device->LightEnable(s.index, s.value != 0);
          break;
        case StateTarget::Light:
          device->SetLight(s.index, &s.light);
          break;
        case StateTarget::Material:
          device->SetMaterial(&s.material);
          break;
        default:
          break;
      }
    }
    saved.clear();
  }
};

namespace {

// Only numeric parameters have cells; textures and samplers have none.
bool isNumeric(const RuntimeParameter& p) { return !p.cells.empty(); }

// Stores a value as the parameter's type. Int truncates toward zero (2.7 gives 2, -2.7 gives -2).
// Bool maps any nonzero value, and also negative zero, to 1.
float convertCell(const RuntimeParameter& p, float value) {
  switch (p.desc.type) {
    case BaseType::Int:
      return std::trunc(value);
    case BaseType::Bool:
      return value != 0.0f || std::signbit(value) ? 1.0f : 0.0f;
    default:
      return value;
  }
}

}  // namespace
}  // namespace fx

using fx::EffectImpl;
using fx::RuntimeParameter;

ID3DXEffect::ID3DXEffect(std::unique_ptr<EffectImpl> impl) : impl_(std::move(impl)) {}
ID3DXEffect::~ID3DXEffect() = default;

ULONG ID3DXEffect::AddRef() { return ++references_; }
// When the count reaches zero the effect is deleted, and EffectImpl's destructor restores saved
// state and releases programs and textures.
ULONG ID3DXEffect::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

D3DXHANDLE ID3DXEffect::GetParameterByName(D3DXHANDLE parent, const char* name) {
  // Only top-level parameters are found; any parent handle yields null.
  if (parent || !name) return nullptr;
  for (RuntimeParameter& p : impl_->parameters)
    if (p.desc.name == name) return reinterpret_cast<D3DXHANDLE>(&p);
  return nullptr;
}

D3DXHANDLE ID3DXEffect::GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) {
  if (parent) return nullptr;
  for (RuntimeParameter& p : impl_->parameters) {
    // A null semantic matches the first parameter that has no semantic.
    if (!semantic ? p.desc.semantic.empty() : p.desc.semantic == semantic)
      return reinterpret_cast<D3DXHANDLE>(&p);
  }
  return nullptr;
}

D3DXHANDLE ID3DXEffect::GetTechniqueByName(const char* name) {
  if (!name) return nullptr;
  for (fx::RuntimeTechnique& t : impl_->techniques)
    if (t.technique->name == name) return reinterpret_cast<D3DXHANDLE>(&t);
  return nullptr;
}

D3DXHANDLE ID3DXEffect::GetCurrentTechnique() {
  return reinterpret_cast<D3DXHANDLE>(impl_->current);
}

HRESULT ID3DXEffect::ValidateTechnique(D3DXHANDLE technique) {
  // Every shader was compiled and linked when the effect was created.
  return (technique ? impl_->technique(technique) : impl_->current) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT ID3DXEffect::SetTechnique(D3DXHANDLE technique) {
  fx::RuntimeTechnique* t = impl_->technique(technique);
  if (!t) return D3DERR_INVALIDCALL;
  impl_->current = t;
  return D3D_OK;
}

HRESULT ID3DXEffect::Begin(UINT* passes, DWORD flags) {
  if (!impl_->current) return D3DERR_INVALIDCALL;
  if (passes) *passes = UINT(impl_->current->passes.size());
  // A Begin without End first puts back what the earlier Begin saved.
  impl_->restore();
  impl_->saving = (flags & D3DXFX_DONOTSAVESTATE) == 0;
  if (impl_->saving) impl_->saveTechniqueStates(*impl_->current);
  impl_->begun = true;
  // Any open pass is dropped, so BeginPass is needed again.
  impl_->activePass = -1;
  return D3D_OK;
}

HRESULT ID3DXEffect::BeginPass(UINT pass) {
  // Passes do not nest: BeginPass before EndPass fails.
  if (!impl_->begun || impl_->activePass >= 0 || pass >= impl_->current->passes.size())
    return D3DERR_INVALIDCALL;
  impl_->activePass = int(pass);
  impl_->applyPass(impl_->current->passes[pass]);
  return D3D_OK;
}

HRESULT ID3DXEffect::CommitChanges() {
  // Re-applies all of the active pass's states and uniforms, not only the changed ones. Outside a
  // pass it does nothing and still succeeds.
  if (impl_->activePass >= 0) impl_->applyPass(impl_->current->passes[size_t(impl_->activePass)]);
  return D3D_OK;
}

HRESULT ID3DXEffect::EndPass() {
  if (impl_->activePass < 0) return D3DERR_INVALIDCALL;
  // Leaves the device as the pass set it; only End restores.
  impl_->activePass = -1;
  return D3D_OK;
}

HRESULT ID3DXEffect::End() {
  if (impl_->begun) {
    // Unbinds the effect's program, then puts back the saved states. End without Begin only resets
    // the flags.
    gfx::useProgram(impl_->device, nullptr);
    impl_->restore();
  }
  impl_->begun = false;
  impl_->activePass = -1;
  return D3D_OK;
}

HRESULT ID3DXEffect::SetFloat(D3DXHANDLE h, float value) {
  RuntimeParameter* p = impl_->parameter(h);
  // Needs exactly one cell; larger parameters go through the array setters.
  if (!p || !fx::isNumeric(*p) || p->cells.size() != 1) return D3DERR_INVALIDCALL;
  p->cells[0] = fx::convertCell(*p, value);
  return D3D_OK;
}

HRESULT ID3DXEffect::SetInt(D3DXHANDLE h, int value) {
  RuntimeParameter* p = impl_->parameter(h);
  if (!p || !fx::isNumeric(*p)) return D3DERR_INVALIDCALL;
  // A single-row float parameter of at least 3 columns takes an int as 0xAARRGGBB. Example:
  // 0x80FF0000 gives (1, 0, 0, 0.502), and a 3-column parameter keeps only red, green and blue.
  if (p->desc.type == fx::BaseType::Float && !p->desc.isMatrix && p->desc.elements == 0 &&
      p->desc.rows == 1 && p->desc.columns >= 3) {  // a packed 0xAARRGGBB colour
    const float channels[4] = {float((value >> 16) & 0xFF) / 255.0f,
                               float((value >> 8) & 0xFF) / 255.0f, float(value & 0xFF) / 255.0f,
                               float((uint32_t(value) >> 24) & 0xFF) / 255.0f};
    std::copy_n(channels, p->cells.size(), p->cells.begin());
    return D3D_OK;
  }
  if (p->cells.size() != 1) return D3DERR_INVALIDCALL;
  p->cells[0] = fx::convertCell(*p, float(value));
  return D3D_OK;
}

HRESULT ID3DXEffect::SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) {
  RuntimeParameter* p = impl_->parameter(h);
  if (!p || !v || !fx::isNumeric(*p) || p->desc.isMatrix || p->desc.elements != 0)
    return D3DERR_INVALIDCALL;
  const float in[4] = {v->x, v->y, v->z, v->w};
  // Copies up to four components, fewer for a smaller vector; other cells keep their values.
  for (size_t i = 0; i < p->cells.size() && i < 4; ++i) p->cells[i] = fx::convertCell(*p, in[i]);
  return D3D_OK;
}

HRESULT ID3DXEffect::SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* v, UINT count) {
  RuntimeParameter* p = impl_->parameter(h);
  // Only vector arrays qualify, and they must have room for count elements.
  if (!p || !v || !fx::isNumeric(*p) || p->desc.isMatrix || p->desc.elements == 0 ||
      UINT(p->desc.elements) < count)
    return D3DERR_INVALIDCALL;
  const size_t columns = size_t(p->desc.columns);
  for (UINT e = 0; e < count; ++e) {
    const float in[4] = {v[e].x, v[e].y, v[e].z, v[e].w};
    // Each element takes the first columns components of its vector; with 2 columns, only x and y
    // are used.
    for (size_t c = 0; c < columns; ++c) p->cells[e * columns + c] = fx::convertCell(*p, in[c]);
  }
  return D3D_OK;
}

HRESULT ID3DXEffect::SetFloatArray(D3DXHANDLE h, const float* values, UINT count) {
  RuntimeParameter* p = impl_->parameter(h);
  // Copies the lesser of count and the cell count; extras on either side are ignored, and count 0
  // with null values succeeds.
  if (!p || !fx::isNumeric(*p) || (!values && count)) return D3DERR_INVALIDCALL;
  for (size_t i = 0; i < count && i < p->cells.size(); ++i)
    p->cells[i] = fx::convertCell(*p, values[i]);
  return D3D_OK;
}

HRESULT ID3DXEffect::SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) {
  RuntimeParameter* p = impl_->parameter(h);
  if (!p || !m || !fx::isNumeric(*p) || !p->desc.isMatrix || p->desc.elements != 0)
    return D3DERR_INVALIDCALL;
  // Copies rows × columns from the top-left of the 4×4 matrix, in the same row-major order as the
  // cells.
  for (int r = 0; r < p->desc.rows; ++r)
    for (int c = 0; c < p->desc.columns; ++c)
      p->cells[size_t(r * p->desc.columns + c)] = fx::convertCell(*p, m->m[r][c]);
  return D3D_OK;
}

HRESULT ID3DXEffect::SetValue(D3DXHANDLE h, const void* data, UINT bytes) {
  RuntimeParameter* p = impl_->parameter(h);
  if (!p) return D3DERR_INVALIDCALL;
  // Samplers cannot be set by value.
  if (p->desc.type == fx::BaseType::Sampler) return E_FAIL;
  if (p->desc.type == fx::BaseType::Texture) {
    // A texture's value is the texture pointer itself; D3DX_DEFAULT skips the size check.
    if (!data || (bytes != D3DX_DEFAULT && bytes < sizeof(void*))) return D3DERR_INVALIDCALL;
    IDirect3DBaseTexture9* texture = nullptr;
    std::memcpy(&texture, data, sizeof texture);
    return SetTexture(h, texture);
  }
  if (!fx::isNumeric(*p)) return D3DERR_INVALIDCALL;
  const size_t size = p->cells.size() * 4;
  if (!data || (bytes != D3DX_DEFAULT && bytes < size)) return D3DERR_INVALIDCALL;
  // Each cell takes 4 bytes of input. Floats are copied bitwise, and ints and bools are read as
  // int32_t, a bool becoming 1 for any nonzero word.
  for (size_t i = 0; i < p->cells.size(); ++i) {
    if (p->desc.type == fx::BaseType::Float) {
      std::memcpy(&p->cells[i], static_cast<const char*>(data) + i * 4, 4);
    } else {
      int32_t cell;
      std::memcpy(&cell, static_cast<const char*>(data) + i * 4, 4);
      p->cells[i] = p->desc.type == fx::BaseType::Bool ? float(cell != 0) : float(cell);
    }
  }
  return D3D_OK;
}

HRESULT ID3DXEffect::SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* texture) {
  RuntimeParameter* p = impl_->parameter(h);
  if (!p || p->desc.type != fx::BaseType::Texture) return D3DERR_INVALIDCALL;
  // AddRef before Release keeps the texture alive when the parameter is set to the texture it
  // already holds.
  if (texture) texture->AddRef();
  if (p->texture) p->texture->Release();
  p->texture = texture;
  return D3D_OK;
}

const float* ID3DXEffect::GetValuePointer(D3DXHANDLE h) const {
  RuntimeParameter* p = impl_->parameter(h);
  // Points into the cells, so the pointer is good until the effect is destroyed. It is null for
  // textures, samplers and unknown handles.
  return p && !p->cells.empty() ? p->cells.data() : nullptr;
}

IDirect3DBaseTexture9* ID3DXEffect::GetTexturePointer(D3DXHANDLE h) const {
  RuntimeParameter* p = impl_->parameter(h);
  return p ? p->texture : nullptr;
}

namespace {

// The effect's text after the preprocessor, its includes read through `include`.
bool preprocess(const void* data, UINT size, const D3DXMACRO* defines, ID3DXInclude* include,
                const std::string& fileName, std::string* out, std::string* errors) {
  std::vector<std::pair<std::string, std::string>> macros;
  // The define list ends at the first entry with a null name; a null definition counts as empty.
  for (const D3DXMACRO* d = defines; d && d->Name; ++d)
    macros.emplace_back(d->Name, d->Definition ? d->Definition : "");
  fx::IncludeReader reader;
  if (include)
    reader = [include](const std::string& name, std::string* text) {
      const void* bytes = nullptr;
      UINT length = 0;
      if (include->Open(D3DXINC_LOCAL, name.c_str(), nullptr, &bytes, &length) != D3D_OK)
        return false;
      if (bytes) text->assign(static_cast<const char*>(bytes), length);
      include->Close(bytes);
      return true;
    };
  return fx::preprocessEffect(std::string_view(static_cast<const char*>(data), size), fileName,
                              macros, reader, out, errors);
}

}  // namespace

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size,
                         const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags, void* pool,
                         ID3DXEffect** effect, std::string* compilationErrors,
                         const std::string& fileName) {
  if (!effect) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  // The out pointer was already cleared, so each later failure leaves it null.
  if (!device || !data) return D3DERR_INVALIDCALL;
  auto impl = std::make_unique<EffectImpl>();
  impl->device = device;
  std::string errors, text;
  // Preprocess, parse, then build, each adding to errors; the first failure stops the rest. The
  // gathered messages are appended to compilationErrors rather than replacing its contents.
  if (!preprocess(data, size, defines, include, fileName, &text, &errors) ||
      !fx::parseEffect(text, &impl->source, &errors, fileName) || !impl->build(&errors)) {
    if (compilationErrors) *compilationErrors += errors;
    return D3DXERR_INVALIDDATA;
  }
  *effect = new ID3DXEffect(std::move(impl));
  return D3D_OK;
}
