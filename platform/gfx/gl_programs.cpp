// Programs of the GL backend: the fixed-function program for the current states (key built
// from the device state, generated once per key, cached) with its uniforms, and programs
// given through the effect hook, wrapped so the device's conventions reach their output.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <regex>

#include "platform/gfx/gl_backend_impl.h"
#include "platform/shell/window.h"

namespace gfx {

namespace {

// Reinterprets the bits of a render or stage state that holds a float as that float; for example,
// the bits 0x3F800000 give 1.0f.
float floatOf(DWORD bits) { return std::bit_cast<float>(bits); }

// D3DCOLOR packs alpha in bits 24..31, red in 16..23, green in 8..15 and blue in 0..7. Each byte
// is scaled to 0..1 and written in RGBA order, so 0x80FF0000 gives {1, 0, 0, 128/255 ≈ 0.502}.
void colorOf(D3DCOLOR color, float out[4]) {
  out[0] = float((color >> 16) & 0xFF) / 255.0f;
  out[1] = float((color >> 8) & 0xFF) / 255.0f;
  out[2] = float(color & 0xFF) / 255.0f;
  out[3] = float(color >> 24) / 255.0f;
}

// The shader or program when its compile or link `status` succeeded; else 0, with its
// messages appended to `errors` and the object deleted.
template <class GetIv, class GetLog, class Delete>
GLuint keepIfBuilt(GLuint object, GLenum status, GetIv getIv, GetLog getLog, Delete destroy,
                   std::string* errors) {
  // On success the object comes back untouched and the caller owns it.
  GLint ok = 0;
  getIv(object, status, &ok);
  if (ok) return object;
  if (errors) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // The buffer has at least one byte, so data() can be written even when the reported log length
    // is zero.
    std::string log(size_t(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, log.data());
    *errors += log;
  }
  // On failure the object is deleted here, so callers only ever delete nonzero results.
  destroy(object);
  return 0;
}

// Calls visit(name, array size, type, location) for each active uniform of a program.
template <class Visit>
void forEachActiveUniform(GLuint program, Visit visit) {
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    // glGetActiveUniform writes at most sizeof name bytes into this buffer, the terminating null
    // included.
    char name[256];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
    // An array is reported once, under its first element's name (e.g. "x[0]"), with its element
    // count in size. The location is queried by name because the index i is not a location.
    visit(std::string(name), size, type, glGetUniformLocation(program, name));
  }
}

// Compiles one shader stage. It returns 0 on failure, with the log appended to errors and the
// shader already deleted.
GLuint compile(GLenum type, const std::string& source, std::string* errors) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return keepIfBuilt(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, errors);
}

// Maps the fixed attribute locations of a generated program back to semantics so vertex data can
// be routed to them. Any location not listed counts as a texture coordinate set, measured from
// kFfTexCoord0Location: kFfTexCoord0Location + 2 gives TexCoord2.
Semantic fixedFunctionSemantic(int location) {
  switch (location) {
    case kFfPositionLocation: return Semantic::Position;
    case kFfBlendWeightLocation: return Semantic::BlendWeight;
    case kFfNormalLocation: return Semantic::Normal;
    case kFfPointSizeLocation: return Semantic::PointSize;
    case kFfDiffuseLocation: return Semantic::Color0;
    case kFfSpecularLocation: return Semantic::Color1;
    default: return Semantic(int(Semantic::TexCoord0) + (location - kFfTexCoord0Location));
  }
}

// A null storage means no texture is bound. Every resource type other than cube or volume is
// sampled as 2D.
FixedFunctionTextureType textureTypeOf(const TextureStorage* storage) {
  if (!storage) return FixedFunctionTextureType::None;
  switch (storage->type) {
    case D3DRTYPE_CUBETEXTURE: return FixedFunctionTextureType::Cube;
    case D3DRTYPE_VOLUMETEXTURE: return FixedFunctionTextureType::Volume;
    default: return FixedFunctionTextureType::Texture2D;
  }
}

// The number of components a declaration type gives a texture coordinate or blend weight. The
// listed two- and three-component types give 2 and 3; every other type, colour types included,
// gives 4.
uint8_t floatsOf(DWORD declType) {
  switch (declType) {
    case D3DDECLTYPE_FLOAT1: return 1;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_FLOAT16_2: return 2;
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: return 3;
    default: return 4;
  }
}

// Used only when the layout has no FVF. It fills the key's vertex part from the declaration's
// semantics.
void setLayoutFromDeclaration(FixedFunctionKey& key, const VertexLayout& layout) {
  key.preTransformed = layout.preTransformed;
  const VertexAttribute* weights = layout.find(Semantic::BlendWeight);
  // At most 3 blend weights are counted, so FLOAT4 weights give 3 and FLOAT1 weights give 1.
  key.blendWeightCount = weights ? std::min<uint8_t>(floatsOf(weights->type), 3) : 0;
  key.hasNormal = layout.find(Semantic::Normal) != nullptr;
  key.hasPointSize = layout.find(Semantic::PointSize) != nullptr;
  key.hasDiffuse = layout.find(Semantic::Color0) != nullptr;
  key.hasSpecular = layout.find(Semantic::Color1) != nullptr;
  key.texCoordSetCount = 0;
  key.texCoordSize.fill(0);
  // The set count is one past the highest set present. A gap therefore leaves a size of 0: sets 0
  // and 2 give texCoordSetCount 3 with texCoordSize[1] = 0.
  for (int set = 0; set < FixedFunctionKey::kTexCoordSetCount; ++set)
    if (const VertexAttribute* a = layout.find(Semantic(int(Semantic::TexCoord0) + set))) {
      key.texCoordSetCount = uint8_t(set + 1);
      key.texCoordSize[set] = floatsOf(a->type);
    }
}

// The key of the current states.  Stages after the first disabled one cannot change the
// picture, so they keep their defaults and do not split the cache.
FixedFunctionKey buildKey(const DeviceState& state, const VertexLayout& layout, bool points) {
  // Fields not set below keep their defaults, so states that differ only in those fields share one
  // cached program.
  FixedFunctionKey key;
  // An FVF takes precedence over the declaration's attributes.
  if (layout.fvf) key.setVertexLayoutFromFVF(layout.fvf);
  else setLayoutFromDeclaration(key, layout);
  const auto& rs = state.renderStates;
  key.lighting = rs[D3DRS_LIGHTING] != 0;
  // Only the first kLightCount enabled lights count. The key holds just their types; colours and
  // positions go in as uniforms in uploadFixedFunctionUniforms, in the same order.
  const size_t lights = std::min<size_t>(state.enabledLights.size(), FixedFunctionKey::kLightCount);
  key.enabledLightCount = uint8_t(lights);
  for (size_t i = 0; i < lights; ++i)
    key.lightType[i] = uint8_t(state.lights.at(state.enabledLights[i]).light.Type);
  key.colorVertex = rs[D3DRS_COLORVERTEX] != 0;
  key.diffuseMaterialSource = uint8_t(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
  key.specularMaterialSource = uint8_t(rs[D3DRS_SPECULARMATERIALSOURCE]);
  key.ambientMaterialSource = uint8_t(rs[D3DRS_AMBIENTMATERIALSOURCE]);
  key.emissiveMaterialSource = uint8_t(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
  key.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
  key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
  key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
  const DWORD blend = rs[D3DRS_VERTEXBLEND];
  // Only 1 to 3 blend weights are kept; any other value of the state becomes 0.
  key.vertexBlendWeights = uint8_t(blend >= 1 && blend <= 3 ? blend : 0);
  key.pointScaleEnable = rs[D3DRS_POINTSCALEENABLE] != 0;
  // The sprite state only splits the cache for point draws.
  key.pointSpriteEnable = points && rs[D3DRS_POINTSPRITEENABLE] != 0;
  key.fogEnable = rs[D3DRS_FOGENABLE] != 0;
  key.fogVertexMode = uint8_t(rs[D3DRS_FOGVERTEXMODE]);
  key.fogTableMode = uint8_t(rs[D3DRS_FOGTABLEMODE]);
  key.rangeFogEnable = rs[D3DRS_RANGEFOGENABLE] != 0;
  // With the alpha test off, the function is stored as 0 whatever ALPHAFUNC holds. Changing only
  // the function while the test is disabled therefore needs no new program.
  key.alphaTestFunc = uint8_t(rs[D3DRS_ALPHATESTENABLE] ? rs[D3DRS_ALPHAFUNC] : 0);
  // Bits 0..5 are the six user clip planes. With clipping off, no plane is enabled.
  key.clipPlaneMask = uint8_t(rs[D3DRS_CLIPPING] ? rs[D3DRS_CLIPPLANEENABLE] & 0x3F : 0);
  key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  for (int i = 0; i < FixedFunctionKey::kStageCount; ++i) {
    const auto& ts = state.stageStates[i];
    FixedFunctionStageKey& stage = key.stages[i];
    stage.colorOp = uint8_t(ts[D3DTSS_COLOROP]);
    // colorOp is stored before the check, so the first disabled stage still marks the end of the
    // chain in the key. Later stages keep their defaults.
    if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    stage.colorArg0 = uint8_t(ts[D3DTSS_COLORARG0]);
    stage.colorArg1 = uint8_t(ts[D3DTSS_COLORARG1]);
    stage.colorArg2 = uint8_t(ts[D3DTSS_COLORARG2]);
    stage.alphaOp = uint8_t(ts[D3DTSS_ALPHAOP]);
    stage.alphaArg0 = uint8_t(ts[D3DTSS_ALPHAARG0]);
    stage.alphaArg1 = uint8_t(ts[D3DTSS_ALPHAARG1]);
    stage.alphaArg2 = uint8_t(ts[D3DTSS_ALPHAARG2]);
    stage.resultArg = uint8_t(ts[D3DTSS_RESULTARG]);
    // The low word selects the coordinate set and the high word the generation mode: 0x10003 gives
    // index 3 and generation 1.
    stage.texCoordIndex = uint8_t(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    stage.texCoordGeneration = uint8_t(ts[D3DTSS_TEXCOORDINDEX] >> 16);
    const DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
    // The low byte is the coordinate count, 0..4. A larger count is stored as 0, and the projected
    // flag is kept separately.
    stage.transformCount = uint8_t((flags & 0xFF) <= 4 ? flags & 0xFF : 0);
    stage.transformProjected = (flags & D3DTTFF_PROJECTED) != 0;
    stage.textureType = textureTypeOf(state.textureStorages[i]);
  }
  return key;
}

// The current program's uniforms by base name ("ff_Light" for "ff_Light[0]"), with its
// fixed-function samplers set to their stages.
void locateFixedFunctionUniforms(GlProgram& program) {
  // Each uniform is stored by name, with a trailing "[0]" stripped, so that a whole array's
  // location is found by its base name. Members of struct arrays such as "ff_Light[0].diffuse" do
  // not end in "[0]" and keep their full names, which is why lights are located one by one at
  // upload.
  forEachActiveUniform(program.name, [&](const std::string& name, GLint, GLenum, GLint at) {
    std::string base = name;
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
    program.uniforms[base] = at;
  });
  for (int stage = 0; stage < FixedFunctionKey::kStageCount; ++stage) {
    // Binds the sampler of stage n to texture unit n. glUniform1i acts on the current program, so
    // callers must make the program current first.
    const GLint sampler = glGetUniformLocation(program.name, ("ff_Texture" + std::to_string(stage)).c_str());
    if (sampler >= 0) glUniform1i(sampler, stage);
  }
}

// The clip-fixup uniforms have fixed names, but the plane array is named by the caller:
// "ff_ClipPlane" for generated vertex stages, "quill_ClipPlane" for wrapped ones. An absent
// uniform gives -1, and the upload code skips it or GL ignores it.
void locateConventionUniforms(GlProgram& program, const char* planes) {
  program.clipFixupScale = glGetUniformLocation(program.name, "ff_ClipFixupScale");
  program.clipFixupOffset = glGetUniformLocation(program.name, "ff_ClipFixupOffset");
  program.clipPlanes = glGetUniformLocation(program.name, planes);
}

// Renames the program's main so the device's own main can run it and then put its
// conventions on gl_Position (and clip-space user planes on gl_ClipDistance); `handOver`
// feeds a generated pixel stage (see fixedFunctionHandOver).
std::string wrapVertexSource(const std::string& source, const std::string& handOver = {}) {
  // Every match of "void main(" is renamed, whatever the spacing. The appended main calls the
  // renamed one first, so gl_Position already holds the hooked program's result when the fixups
  // read it.
  static const std::regex mainFunction(R"(\bvoid\s+main\s*\()");
  std::string wrapped = std::regex_replace(source, mainFunction, "void quill_hookedMain(");
  // The hand-over code is placed before the new main, so the function it defines exists where main
  // calls it.
  wrapped += handOver;
  // Clip distances use the position before the fixup, that is, in the device's clip space. The
  // fixup then maps x to x + w/width, y to -y + w/height, and z to z·zScale + w·zOffset. Without
  // clip control, z = 0 becomes -w and z = w stays w, which covers GL's -w..w range.
  wrapped +=
      "\nuniform vec4 ff_ClipFixupScale;\n"
      "uniform vec4 ff_ClipFixupOffset;\n"
      "uniform vec4 quill_ClipPlane[6];\n"
      "void main() {\n"
      "  quill_hookedMain();\n"
      "  vec4 quill_clip = gl_Position;\n"
      "  gl_ClipDistance[0] = dot(quill_clip, quill_ClipPlane[0]);\n"
      "  gl_ClipDistance[1] = dot(quill_clip, quill_ClipPlane[1]);\n"
      "  gl_ClipDistance[2] = dot(quill_clip, quill_ClipPlane[2]);\n"
      "  gl_ClipDistance[3] = dot(quill_clip, quill_ClipPlane[3]);\n"
      "  gl_ClipDistance[4] = dot(quill_clip, quill_ClipPlane[4]);\n"
      "  gl_ClipDistance[5] = dot(quill_clip, quill_ClipPlane[5]);\n" +
      std::string(handOver.empty() ? "" : "  ff_handOver(quill_clip);\n") +
      "  gl_Position = quill_clip * ff_ClipFixupScale + quill_clip.w * ff_ClipFixupOffset;\n"
      "}\n";
  return wrapped;
}

// The alpha test is an output-merger state of the original that applies to any pixel
// program, so the hooked fragment program's colour output is tested after it runs.
std::string wrapFragmentSource(const std::string& source) {
  // Looks for the first vec4 output, with or without location 0. Its alpha is what the test reads.
  static const std::regex output(R"((?:layout\s*\(\s*location\s*=\s*0\s*\)\s*)?out\s+vec4\s+(\w+)\s*;)");
  static const std::regex mainFunction(R"(\bvoid\s+main\s*\()");
  std::smatch found;
  // Source without such an output is returned unchanged, so it has no alpha test and no
  // quill_AlphaFunc uniform. In particular, an empty source stays empty.
  if (!std::regex_search(source, found, output)) return source;
  std::string wrapped = std::regex_replace(source, mainFunction, "void quill_hookedMain(");
  // Alpha is quantized to 0..255 to compare with the 8-bit reference: 0.5 × 255 + 0.5 = 128.0,
  // which floors to 128. Functions 1..7 follow the D3DCMP order. Any other value, including ALWAYS
  // (8), passes.
  wrapped +=
      "\nuniform int quill_AlphaFunc;\n"
      "uniform float quill_AlphaRef;\n"
      "void main() {\n"
      "  quill_hookedMain();\n"
      "  float a = floor(clamp(" + found[1].str() + ".a, 0.0, 1.0) * 255.0 + 0.5);\n"
      "  bool pass = true;\n"
      "  if (quill_AlphaFunc == 1) pass = false;\n"
      "  else if (quill_AlphaFunc == 2) pass = a < quill_AlphaRef;\n"
      "  else if (quill_AlphaFunc == 3) pass = a == quill_AlphaRef;\n"
      "  else if (quill_AlphaFunc == 4) pass = a <= quill_AlphaRef;\n"
      "  else if (quill_AlphaFunc == 5) pass = a > quill_AlphaRef;\n"
      "  else if (quill_AlphaFunc == 6) pass = a != quill_AlphaRef;\n"
      "  else if (quill_AlphaFunc == 7) pass = a >= quill_AlphaRef;\n"
      "  if (!pass) discard;\n"
      "}\n";
  return wrapped;
}

}  // namespace

GLuint linkProgram(const std::string& vertex, const std::string& fragment,
                   const std::vector<std::pair<std::string, GLint>>& bindings, std::string* errors) {
  // Both stages are compiled before either is checked, so errors collects the logs of both.
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, errors);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, errors);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Attribute bindings take effect only at link time, so they must come before glLinkProgram. An
  // empty list leaves the locations to the shaders and the linker.
  for (const auto& [name, location] : bindings) glBindAttribLocation(program, GLuint(location), name.c_str());
  glLinkProgram(program);
  // The shaders are deleted right after the link. While attached, they stay alive until the
  // program itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return keepIfBuilt(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, errors);
}

// [SECTION] fixed-function programs

GlProgram* GlBackend::fixedFunctionProgram(const DeviceState& state, const VertexLayout& layout,
                                           bool points) {
  const FixedFunctionKey key = buildKey(state, layout, points);
  auto found = fixedFunctionPrograms_.find(key);
  if (found != fixedFunctionPrograms_.end()) return found->second.get();

  // On a cache miss, the program is generated and linked once for this key.
  const FixedFunctionProgram generated = generateFixedFunctionProgram(key);
  auto program = std::make_unique<GlProgram>();
  program->fixedFunction = true;
  std::string errors;
  program->name = linkProgram(generated.vertexSource, generated.fragmentSource, {}, &errors);
  // A failed link is still cached below with name 0. The same key therefore prints its error only
  // once and does not relink on every draw.
  if (!program->name) std::fprintf(stderr, "Fixed-function program failed:\n%s\n", errors.c_str());
  for (const FixedFunctionAttribute& a : generated.attributes)
    program->inputs.emplace_back(a.location, fixedFunctionSemantic(a.location));
  if (program->name) {
    // The program must be current because locateFixedFunctionUniforms sets the sampler units
    // through glUniform1i.
    glUseProgram(program->name);
    locateConventionUniforms(*program, "ff_ClipPlane");
    locateFixedFunctionUniforms(*program);
  }
  GlProgram* result = program.get();
  fixedFunctionPrograms_.emplace(key, std::move(program));
  return result;
}

void GlBackend::uploadConventionUniforms(GlProgram& program, const DeviceState& state) {
  const D3DVIEWPORT9& vp = state.viewport;
  // Upside-down rendering into the framebuffer objects, half a pixel right and down, and
  // depth 0..1 either by clip control or by remapping to GL's -w..w.
  const float zScale = clipControl_ ? 1.0f : 2.0f;
  const float zOffset = clipControl_ ? 0.0f : -1.0f;
  glUniform4f(program.clipFixupScale, 1.0f, -1.0f, zScale, 1.0f);
  glUniform4f(program.clipFixupOffset, 1.0f / float(vp.Width), 1.0f / float(vp.Height), zOffset, 0.0f);
  if (program.clipPlanes >= 0) glUniform4fv(program.clipPlanes, kMaxClipPlanes, state.clipPlanes[0].data());
  if (program.alphaFunc >= 0) {
    const auto& rs = state.renderStates;
    // When the test is disabled, ALWAYS is uploaded so the wrapped fragment passes every pixel.
    // The reference keeps only its low byte, matching the quantized alpha of the wrapper.
    glUniform1i(program.alphaFunc, rs[D3DRS_ALPHATESTENABLE] ? GLint(rs[D3DRS_ALPHAFUNC]) : GLint(D3DCMP_ALWAYS));
    glUniform1f(program.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
  }
}

void GlBackend::uploadFixedFunctionUniforms(GlProgram& program, const DeviceState& state,
                                            const VertexLayout& layout) {
  // The convention uniforms come first; fixed-function values that the program lacks are skipped
  // through the -1 lookups.
  uploadConventionUniforms(program, state);
  auto location = [&](const char* name) {
    auto it = program.uniforms.find(name);
    return it == program.uniforms.end() ? -1 : it->second;
  };
  // count matrices are read one after another from first, in D3DMATRIX memory order with no
  // transpose. The world slot takes 4 matrices for vertex blending and the texture slot takes 8,
  // one per stage.
  auto matrices = [&](const char* name, const D3DMATRIX* first, GLsizei count) {
    GLint at = location(name);
    if (at >= 0) glUniformMatrix4fv(at, count, GL_FALSE, &first->m[0][0]);
  };
  auto vec4 = [&](const char* name, const float* v) {
    GLint at = location(name);
    if (at >= 0) glUniform4fv(at, 1, v);
  };
  auto color = [&](const char* name, D3DCOLOR c) {
    float v[4];
    colorOf(c, v);
    vec4(name, v);
  };
  const auto& rs = state.renderStates;
  matrices("ff_World", &state.transforms[D3DTS_WORLD], 4);
  matrices("ff_View", &state.transforms[D3DTS_VIEW], 1);
  matrices("ff_Projection", &state.transforms[D3DTS_PROJECTION], 1);
  matrices("ff_TextureMatrix", &state.transforms[D3DTS_TEXTURE0], 8);
  const D3DMATERIAL9& m = state.material;
  // Passing &m.Diffuse.r reads the four consecutive floats r, g, b, a of the colour value.
  vec4("ff_MaterialDiffuse", &m.Diffuse.r);
  vec4("ff_MaterialAmbient", &m.Ambient.r);
  vec4("ff_MaterialSpecular", &m.Specular.r);
  vec4("ff_MaterialEmissive", &m.Emissive.r);
  if (GLint at = location("ff_MaterialPower"); at >= 0) glUniform1f(at, m.Power);
  color("ff_GlobalAmbient", rs[D3DRS_AMBIENT]);
  color("ff_TextureFactor", rs[D3DRS_TEXTUREFACTOR]);
  color("ff_FogColor", rs[D3DRS_FOGCOLOR]);
  const D3DMATRIX& projection = state.transforms[D3DTS_PROJECTION];
  // depthFog is true when the projection's last column is (0, 0, 0, 1). The fourth component of
  // ff_FogParams carries it as 1 or 0.
  const bool depthFog = projection._14 == 0.0f && projection._24 == 0.0f &&
                        projection._34 == 0.0f && projection._44 == 1.0f;
  if (GLint at = location("ff_FogParams"); at >= 0)
    glUniform4f(at, floatOf(rs[D3DRS_FOGSTART]), floatOf(rs[D3DRS_FOGEND]),
                floatOf(rs[D3DRS_FOGDENSITY]), depthFog ? 1.0f : 0.0f);
  if (GLint at = location("ff_AlphaRef"); at >= 0) glUniform1f(at, float(rs[D3DRS_ALPHAREF] & 0xFF));
  if (GLint at = location("ff_PointSize"); at >= 0)
    glUniform4f(at, floatOf(rs[D3DRS_POINTSIZE]), floatOf(rs[D3DRS_POINTSIZE_MIN]),
                floatOf(rs[D3DRS_POINTSIZE_MAX]), float(state.viewport.Height));
  if (GLint at = location("ff_PointScale"); at >= 0)
    glUniform3f(at, floatOf(rs[D3DRS_POINTSCALE_A]), floatOf(rs[D3DRS_POINTSCALE_B]),
                floatOf(rs[D3DRS_POINTSCALE_C]));
  if (GLint at = location("ff_ViewportRect"); at >= 0)
    glUniform4f(at, float(state.viewport.X), float(state.viewport.Y), float(state.viewport.Width),
                float(state.viewport.Height));
  // All 8 stages are filled on every call, whatever the key holds for them.
  float constants[8][4], bump[8][4], luminance[8][2];
  for (int i = 0; i < 8; ++i) {
    const auto& ts = state.stageStates[i];
    colorOf(ts[D3DTSS_CONSTANT], constants[i]);
    bump[i][0] = floatOf(ts[D3DTSS_BUMPENVMAT00]);
    bump[i][1] = floatOf(ts[D3DTSS_BUMPENVMAT01]);
    bump[i][2] = floatOf(ts[D3DTSS_BUMPENVMAT10]);
    bump[i][3] = floatOf(ts[D3DTSS_BUMPENVMAT11]);
    luminance[i][0] = floatOf(ts[D3DTSS_BUMPENVLSCALE]);
    luminance[i][1] = floatOf(ts[D3DTSS_BUMPENVLOFFSET]);
  }
  if (GLint at = location("ff_StageConstant"); at >= 0) glUniform4fv(at, 8, constants[0]);
  if (GLint at = location("ff_BumpEnvMatrix"); at >= 0) glUniform4fv(at, 8, bump[0]);
  if (GLint at = location("ff_BumpEnvLuminance"); at >= 0) glUniform2fv(at, 8, luminance[0]);

  // The clamp and order are the same as in buildKey, so element i here matches lightType[i] in the
  // key.
  const size_t lights = std::min<size_t>(state.enabledLights.size(), FixedFunctionKey::kLightCount);
  for (size_t i = 0; i < lights; ++i) {
    const D3DLIGHT9& l = state.lights.at(state.enabledLights[i]).light;
    const std::string prefix = "ff_Light[" + std::to_string(i) + "].";
    auto field = [&](const char* name) {
      // Struct members are located by full name on each upload, because the uniform map keeps them
      // under full names. A missing member gives -1, which GL ignores.
      return glGetUniformLocation(program.name, (prefix + name).c_str());
    };
    glUniform4fv(field("diffuse"), 1, &l.Diffuse.r);
    glUniform4fv(field("specular"), 1, &l.Specular.r);
    glUniform4fv(field("ambient"), 1, &l.Ambient.r);
    glUniform3fv(field("position"), 1, &l.Position.x);
    glUniform3fv(field("direction"), 1, &l.Direction.x);
    glUniform1f(field("range"), l.Range);
    glUniform1f(field("falloff"), l.Falloff);
    glUniform3f(field("attenuation"), l.Attenuation0, l.Attenuation1, l.Attenuation2);
    glUniform1f(field("theta"), l.Theta);
    glUniform1f(field("phi"), l.Phi);
  }
}

// [SECTION] hooked programs

namespace {

// The fixed-function vertex stage in front of a pixel program: every stage hands on its
// texture coordinates (the pixel program samples what it likes), whatever textures are
// bound; colours are smooth, and nothing of the generated pixel stage is used.
FixedFunctionKey vertexStageKey(FixedFunctionKey key) {
  // Every stage is rewritten, including stages past the first disabled one, so the generated
  // vertex stage passes on coordinates for all of them. Bound texture types and the key's pixel
  // settings then no longer split the variants.
  for (FixedFunctionStageKey& stage : key.stages) {
    stage.colorOp = uint8_t(D3DTOP_SELECTARG1);
    stage.colorArg1 = uint8_t(D3DTA_TEXTURE);
    stage.alphaOp = uint8_t(D3DTOP_SELECTARG1);
    stage.alphaArg1 = uint8_t(D3DTA_TEXTURE);
    stage.resultArg = uint8_t(D3DTA_CURRENT);
    stage.textureType = FixedFunctionTextureType::Texture2D;
  }
  key.flatShading = 0;
  key.alphaTestFunc = 0;
  key.pointSpriteEnable = 0;
  return key;
}

void uploadFloats(GLint location, const GlHookedProgram::Uniform& uniform, const float* values,
                  int count) {
  // The element count is the number of values divided by the component count, capped at the
  // uniform's array size. For example, 10 floats sent to a vec4[4] upload 2 elements, and the last
  // 2 floats are ignored.
  auto elements = [&](int perElement) { return GLsizei(std::min(count / perElement, int(uniform.size))); };
  switch (uniform.type) {
    case GL_FLOAT: glUniform1fv(location, elements(1), values); break;
    case GL_FLOAT_VEC2: glUniform2fv(location, elements(2), values); break;
    case GL_FLOAT_VEC3: glUniform3fv(location, elements(3), values); break;
    case GL_FLOAT_VEC4: glUniform4fv(location, elements(4), values); break;
    case GL_FLOAT_MAT2: glUniformMatrix2fv(location, elements(4), GL_FALSE, values); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(location, elements(9), GL_FALSE, values); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(location, elements(16), GL_FALSE, values); break;
    case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(location, elements(12), GL_FALSE, values); break;
    case GL_FLOAT_MAT3x4: glUniformMatrix3x4fv(location, elements(12), GL_FALSE, values); break;
    // Uniform types not listed, such as ints and samplers, ignore float uploads.
    default: break;
  }
}

void uploadInts(GLint location, const GlHookedProgram::Uniform& uniform, const int* values, int count) {
  const GLsizei size = uniform.size;
  switch (uniform.type) {
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    // Samplers take their texture unit as an int, so they share the scalar path with int and bool.
    case GL_SAMPLER_2D_SHADOW: glUniform1iv(location, std::min(GLsizei(count), size), values); break;
    case GL_INT_VEC2: glUniform2iv(location, std::min(GLsizei(count / 2), size), values); break;
    case GL_INT_VEC3: glUniform3iv(location, std::min(GLsizei(count / 3), size), values); break;
    case GL_INT_VEC4: glUniform4iv(location, std::min(GLsizei(count / 4), size), values); break;
    default: break;
  }
}

}  // namespace

// Links one variant. For VertexStage, a generated vertex stage is placed in front of the hooked
// fragment. For PixelStage, the hooked vertex is wrapped with a hand-over into the generated
// fragment.
std::unique_ptr<GlProgram> GlBackend::linkVariant(const GlHookedProgram& hooked,
                                                  const FixedFunctionKey& key, std::string* errors) {
  auto program = std::make_unique<GlProgram>();
  program->fixedFunction = true;
  if (hooked.generated == GlHookedProgram::Generated::VertexStage) {
    const FixedFunctionProgram generated = generateFixedFunctionProgram(vertexStageKey(key));
    // hooked.fragment was already wrapped for the alpha test in createProgram.
    program->name = linkProgram(generated.vertexSource, hooked.fragment, {}, errors);
    for (const FixedFunctionAttribute& a : generated.attributes)
      program->inputs.emplace_back(a.location, fixedFunctionSemantic(a.location));
  } else {
    const FixedFunctionProgram generated = generateFixedFunctionProgram(key);
    program->vertexFromHook = true;
    program->name = linkProgram(wrapVertexSource(hooked.vertex, fixedFunctionHandOver(key)),
                                generated.fragmentSource, hooked.bindings, errors);
    // createProgram appended bindings and program.inputs together, so index i refers to the same
    // attribute in both.
    for (size_t i = 0; i < hooked.bindings.size(); ++i)
      program->inputs.push_back(hooked.program.inputs[i]);
  }
  // A failed variant is returned with name 0, and the caller reports it.
  if (!program->name) return program;
  glUseProgram(program->name);
  // currentProgram_ mirrors glUseProgram, so the backend's record stays in step with GL.
  currentProgram_ = program.get();
  locateConventionUniforms(*program, program->vertexFromHook ? "quill_ClipPlane" : "ff_ClipPlane");
  // Gets -1 when the linked fragment has no quill_AlphaFunc or quill_AlphaRef.
  // uploadConventionUniforms then skips the alpha upload.
  program->alphaFunc = glGetUniformLocation(program->name, "quill_AlphaFunc");
  program->alphaRef = glGetUniformLocation(program->name, "quill_AlphaRef");
  locateFixedFunctionUniforms(*program);
  return program;
}

GlProgram* GlBackend::hookedProgramFor(GlHookedProgram& hooked, const DeviceState& state,
                                       const VertexLayout& layout, bool points) {
  // A program with both stages supplied has no variants and is used as it is.
  if (hooked.generated == GlHookedProgram::Generated::None) return &hooked.program;
  FixedFunctionKey key = buildKey(state, layout, points);
  // Normalizing the key first means that stage settings vertexStageKey overwrites do not create
  // separate variants. Applying it again inside linkVariant leaves the key unchanged.
  if (hooked.generated == GlHookedProgram::Generated::VertexStage) key = vertexStageKey(key);
  auto found = hooked.variants.find(key);
  if (found != hooked.variants.end()) return found->second.get();
  std::string errors;
  std::unique_ptr<GlProgram> variant = linkVariant(hooked, key, &errors);
  // Failed variants are cached too. Successful ones replay every value recorded by
  // shareWithVariants, so they start with the uniforms already set on the base program.
  if (!variant->name) std::fprintf(stderr, "Program with a fixed-function stage failed:\n%s\n", errors.c_str());
  else
    for (const auto& [location, value] : hooked.values)
      uploadHookedValue(*variant, hooked.uniforms.at(location), value);
  return hooked.variants.emplace(key, std::move(variant)).first->second.get();
}

void GlBackend::uploadHookedValue(GlProgram& target, const GlHookedProgram::Uniform& uniform,
                                  const GlHookedProgram::Value& value) {
  // The location is looked up by name, because a variant's locations can differ from those of the
  // base program.
  glUseProgram(target.name);
  currentProgram_ = &target;
  const GLint at = glGetUniformLocation(target.name, uniform.name.c_str());
  if (!value.floats.empty()) uploadFloats(at, uniform, value.floats.data(), int(value.floats.size()));
  if (!value.ints.empty()) uploadInts(at, uniform, value.ints.data(), int(value.ints.size()));
}

HookedProgram* GlBackend::createProgram(const ProgramSource& source, std::string* errors) {
  // Returns null once the backend is no longer alive.
  if (!alive_) return nullptr;
  // The window's context must be current before any GL call below.
  shell::makeContextCurrent(window_);
  auto hooked = std::make_unique<GlHookedProgram>(this);
  for (const auto& [name, semantic] : source.attributes) {
    const GLint location = GLint(hooked->bindings.size());
    // Only the first 16 attributes get locations 0..15; the rest are dropped.
    if (location >= 16) break;
    hooked->bindings.emplace_back(name, location);
    hooked->program.inputs.emplace_back(location, semantic);
  }
  if (source.vertex.empty() || source.fragment.empty()) {
    // The missing stage decides which one is generated.
    hooked->generated = source.vertex.empty() ? GlHookedProgram::Generated::VertexStage
                                              : GlHookedProgram::Generated::PixelStage;
    hooked->vertex = source.vertex;
    hooked->fragment = wrapFragmentSource(source.fragment);
    // The default key links a first variant that becomes the base program. It is not stored in
    // variants, so draws link their own variants by key later.
    std::unique_ptr<GlProgram> linked = linkVariant(*hooked, FixedFunctionKey(), errors);
    // linkVariant left currentProgram_ pointing at the temporary, which is freed at the end of
    // this scope.
    currentProgram_ = nullptr;
    if (!linked->name) return nullptr;
    // The linked program's contents move into the base program, and the unique_ptr then frees the
    // moved-from object.
    hooked->program = std::move(*linked);
  } else {
    hooked->program.name = linkProgram(wrapVertexSource(source.vertex), wrapFragmentSource(source.fragment),
                                       hooked->bindings, errors);
    if (!hooked->program.name) return nullptr;
    locateConventionUniforms(hooked->program, "quill_ClipPlane");
    hooked->program.alphaFunc = glGetUniformLocation(hooked->program.name, "quill_AlphaFunc");
    hooked->program.alphaRef = glGetUniformLocation(hooked->program.name, "quill_AlphaRef");
  }
  // Uniforms are keyed by the base program's locations, which is what uniformLocation returns and
  // setUniform accepts. Negative locations are never stored.
  forEachActiveUniform(hooked->program.name, [&](const std::string& name, GLint size, GLenum type, GLint at) {
    if (at >= 0) hooked->uniforms[at] = {type, size, name};
  });
  return hooked.release();
}

void GlBackend::releaseProgram(HookedProgram* program) {
  auto* hooked = static_cast<GlHookedProgram*>(program);
  // GL objects are deleted only while the context is alive. The C++ objects are freed either way.
  if (alive_ && hooked->program.name) glDeleteProgram(hooked->program.name);
  // currentProgram_ is cleared if it points to the base program or to any variant, so it never
  // refers to freed memory.
  if (currentProgram_ == &hooked->program) currentProgram_ = nullptr;
  for (auto& [key, variant] : hooked->variants) {
    if (alive_ && variant->name) glDeleteProgram(variant->name);
    if (currentProgram_ == variant.get()) currentProgram_ = nullptr;
  }
  delete hooked;
}

int GlBackend::uniformLocation(HookedProgram* program, const char* name) {
  auto* hooked = static_cast<GlHookedProgram*>(program);
  if (!alive_) return -1;
  const GLint at = glGetUniformLocation(hooked->program.name, name);
  // An unknown name gives -1 from GL, and -1 is never a key in the map, so the result is -1.
  return hooked->uniforms.count(at) ? at : -1;
}

const GlHookedProgram::Uniform* GlBackend::useHookedUniform(HookedProgram* program, int location) {
  auto* hooked = static_cast<GlHookedProgram*>(program);
  auto found = hooked->uniforms.find(location);
  // Unknown locations, or a backend that is no longer alive, give null and leave the current
  // program unchanged.
  if (!alive_ || found == hooked->uniforms.end()) return nullptr;
  glUseProgram(hooked->program.name);
  currentProgram_ = &hooked->program;
  return &found->second;
}

void GlBackend::shareWithVariants(HookedProgram* program, int location, GlHookedProgram::Value value) {
  auto* hooked = static_cast<GlHookedProgram*>(program);
  // Only programs with a generated stage keep copies of their values.
  if (hooked->generated == GlHookedProgram::Generated::None) return;
  const GlHookedProgram::Uniform& uniform = hooked->uniforms.at(location);
  // The new value replaces any earlier one for this location. Both callers have already checked
  // the location, so at() finds it. Later variants receive the value in hookedProgramFor.
  GlHookedProgram::Value& kept = hooked->values[location] = std::move(value);
  for (auto& [key, variant] : hooked->variants)
    if (variant->name) uploadHookedValue(*variant, uniform, kept);
}

void GlBackend::setUniform(HookedProgram* program, int location, const float* values, int count) {
  const GlHookedProgram::Uniform* uniform = useHookedUniform(program, location);
  if (!uniform) return;
  // The base program, made current by useHookedUniform, is updated first. shareWithVariants then
  // makes each variant current in turn.
  uploadFloats(location, *uniform, values, count);
  // A negative count stores an empty vector, whose floats are skipped in uploadHookedValue.
  // Otherwise exactly count values are copied, not the number actually uploaded.
  shareWithVariants(program, location, {std::vector<float>(values, values + std::max(count, 0)), {}});
}

void GlBackend::setUniform(HookedProgram* program, int location, const int* values, int count) {
  const GlHookedProgram::Uniform* uniform = useHookedUniform(program, location);
  if (!uniform) return;
  // The int path mirrors the float one: the base program first, then a stored copy for the
  // variants.
  uploadInts(location, *uniform, values, count);
  shareWithVariants(program, location, {{}, std::vector<int>(values, values + std::max(count, 0))});
}


}  // namespace gfx
