// Draws on the GL backend: the program for the states, the raster and output-merger states
// with the original's meanings (blend factors, comparisons, stencil, clockwise culling,
// depth bias, scissor, colour mask), the samplers, and vertex inputs bound by meaning.
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/gfx/gl_backend_impl.h"

namespace gfx {

namespace {

// Render states keep float values as their raw bit pattern in a DWORD, so this reinterprets the
// bits rather than converting the integer.
float floatOf(DWORD bits) { return std::bit_cast<float>(bits); }

// Both enumerations list the same eight tests in the same order (never, less, equal, less-equal,
// greater, not-equal, greater-equal, always), so the offset carries over: D3DCMP_LESSEQUAL is
// three past D3DCMP_NEVER and becomes GL_NEVER + 3 = GL_LEQUAL. Any value outside the range passes
// every fragment.
GLenum compareFunction(DWORD cmp) {
  return (cmp >= D3DCMP_NEVER && cmp <= D3DCMP_ALWAYS) ? GLenum(GL_NEVER + (cmp - D3DCMP_NEVER))
                                                      : GL_ALWAYS;
}

// Destination alpha of a target without alpha reads as 1.
GLenum blendFactor(DWORD blend, bool targetHasAlpha) {
  // Unknown factors fall back to GL_ONE.
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return targetHasAlpha ? GL_DST_ALPHA : GL_ONE;
    case D3DBLEND_INVDESTALPHA: return targetHasAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

// BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source one.
void blendFactors(DWORD source, DWORD dest, bool targetHasAlpha, GLenum& src, GLenum& dst) {
  // These two ignore `dest` entirely; the destination factor is the complement of the source one.
  if (source == D3DBLEND_BOTHSRCALPHA) {
    src = GL_SRC_ALPHA;
    dst = GL_ONE_MINUS_SRC_ALPHA;
  } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
    src = GL_ONE_MINUS_SRC_ALPHA;
    dst = GL_SRC_ALPHA;
  } else {
    src = blendFactor(source, targetHasAlpha);
    dst = blendFactor(dest, targetHasAlpha);
  }
}

// D3DBLENDOP_ADD and any unknown operation both add.
GLenum blendEquation(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// The saturating INCRSAT and DECRSAT map to GL's clamping INCR and DECR, and the wrapping INCR and
// DECR map to the _WRAP variants.
GLenum stencilOperation(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

// WRAP and any unknown mode repeat.
GLenum addressMode(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// Anisotropic and the quad filters are treated as linear minification. The mip filter picks how
// levels combine: NONE samples only the base level, POINT takes the nearest level, and anything
// else blends two levels. For example, MINFILTER LINEAR with MIPFILTER POINT gives
// GL_LINEAR_MIPMAP_NEAREST.
GLenum minFilter(DWORD min, DWORD mip) {
  const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC ||
                      min == D3DTEXF_PYRAMIDALQUAD || min == D3DTEXF_GAUSSIANQUAD;
  if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// D3DPT_TRIANGLELIST and any unknown type draw separate triangles.
GLenum primitiveMode(DWORD type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

struct AttributeFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

// D3DCOLOR bytes sit in memory as B, G, R, A. A size of GL_BGRA makes GL swap them back into RGBA
// order and normalise each to 0..1. Any type not listed, FLOAT16_4 among them, is read as four
// half floats.
AttributeFormat attributeFormat(DWORD declType) {
  switch (declType) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    default: return {4, GL_HALF_FLOAT, GL_FALSE};
  }
}

bool isColor(Semantic semantic) { return semantic == Semantic::Color0 || semantic == Semantic::Color1; }

}  // namespace

// Viewport and scissor rectangles go to GL unflipped, because every target is drawn with the
// top-left origin and the flip happens only at Present.
void GlBackend::applyRasterStates(const DeviceState& state) {
  const auto& rs = state.renderStates;
  const D3DVIEWPORT9& vp = state.viewport;
  glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
  glDepthRange(vp.MinZ, vp.MaxZ);

  if (rs[D3DRS_SCISSORTESTENABLE]) {
    const RECT& s = state.scissor;
    glEnable(GL_SCISSOR_TEST);
    // Widths and heights clamp at zero, so an inverted scissor rectangle clips everything instead
    // of passing a negative size to GL.
    glScissor(s.left, s.top, std::max(0, s.right - s.left), std::max(0, s.bottom - s.top));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }

  // Only the first render target decides whether destination alpha exists. With no target bound,
  // it is treated as having no alpha.
  const Surface* target = state.renderTargets[0];
  const bool targetHasAlpha = target && target->storage().format.alpha;
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    GLenum src, dst, srcAlpha, dstAlpha;
    blendFactors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], targetHasAlpha, src, dst);
    GLenum equation = blendEquation(rs[D3DRS_BLENDOP]), equationAlpha = equation;
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
      blendFactors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], targetHasAlpha, srcAlpha, dstAlpha);
      equationAlpha = blendEquation(rs[D3DRS_BLENDOPALPHA]);
    } else {
      srcAlpha = src;
      dstAlpha = dst;
    }
    glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    glBlendEquationSeparate(equation, equationAlpha);
    const D3DCOLOR f = rs[D3DRS_BLENDFACTOR];
    // D3DCOLOR is ARGB from the top byte down, while GL takes RGBA. For example, 0x80FF0000
    // becomes (1, 0, 0, 128/255).
    glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                 float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
  } else {
    glDisable(GL_BLEND);
  }
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
  // Alpha writes are masked off on targets without alpha, so the padding byte of an X format is
  // never written.
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0 && targetHasAlpha);

  const Surface* depth = state.depthStencil;
  // The depth test needs a bound depth surface. Both D3DZB_TRUE and D3DZB_USEW enable an ordinary
  // depth test.
  if (depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compareFunction(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }

  // Stencil is enabled only when the depth surface's format has stencil bits. The reference is cut
  // to eight bits to match them.
  if (depth && depth->storage().format.stencil && rs[D3DRS_STENCILENABLE]) {
    glEnable(GL_STENCIL_TEST);
    const GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
    const GLuint readMask = rs[D3DRS_STENCILMASK];
    // GL's front faces are the original's clockwise ones (see glFrontFace in the backend).
    glStencilFuncSeparate(GL_FRONT, compareFunction(rs[D3DRS_STENCILFUNC]), ref, readMask);
    glStencilOpSeparate(GL_FRONT, stencilOperation(rs[D3DRS_STENCILFAIL]),
                        stencilOperation(rs[D3DRS_STENCILZFAIL]), stencilOperation(rs[D3DRS_STENCILPASS]));
    // Without two-sided mode, back faces repeat the clockwise (front) function and operations.
    // With it, they take the CCW set.
    const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
    glStencilFuncSeparate(GL_BACK, compareFunction(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]),
                          ref, readMask);
    glStencilOpSeparate(GL_BACK, stencilOperation(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                        stencilOperation(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                        stencilOperation(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK] & 0xFF);
  } else {
    glDisable(GL_STENCIL_TEST);
  }

  // Because GL's front faces are the original's clockwise ones, culling clockwise faces culls
  // GL_FRONT.
  switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case D3DCULL_CCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default: glDisable(GL_CULL_FACE); break;
  }
  const DWORD fill = rs[D3DRS_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK,
                fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);

  // The bias is in units of the depth range; GL counts steps of the driver's minimum
  // resolvable difference, which Mesa takes as two steps of an n-bit buffer (2^-(n-1)).
  const float bias = floatOf(rs[D3DRS_DEPTHBIAS]);
  // The depth-bias conversion: with a 24-bit buffer and DEPTHBIAS 0.0001, the offset units are
  // 0.0001 × 2^23 ≈ 839. The slope scale passes through as the factor unchanged.
  const float slope = floatOf(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
  if (bias != 0.0f || slope != 0.0f) {
    // A two-byte depth format is counted as 16 bits and any other as 24. Without a depth surface,
    // the backend's own depth size is used.
    const int bits = depth ? (depth->storage().format.blockBytes == 2 ? 16 : 24) : depthBits_;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(slope, bias * float(1u << (bits - 1)));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
  }
}

void GlBackend::applySamplers(const DeviceState& state) {
  for (UINT unit = 0; unit < D3DMAXSAMPLERS; ++unit) {
    const TextureStorage* texture = state.textureStorages[unit];
    // Units with no texture, or with a texture that has no GL object yet, are left exactly as they
    // were.
    if (!texture || !texture->backendName) continue;
    const GLenum target = textureTarget(*texture);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, texture->backendName);
    const auto& ss = state.samplerStates[unit];
    // The base level is texture-object state, not sampler state, so it is set on every pass even
    // when the sampler is unchanged. Without a mip filter it is the texture's lod. With one, it is
    // the larger of MAXMIPLEVEL and lod. Either way it is capped at the last level: eight levels
    // with lod 2 and MAXMIPLEVEL 5 give base 5, with 7 the cap.
    const GLint largest = GLint(texture->levels - 1);
    const GLint base = ss[D3DSAMP_MIPFILTER] == D3DTEXF_NONE
                           ? std::min(GLint(texture->lod), largest)
                           : std::min(GLint(std::max(ss[D3DSAMP_MAXMIPLEVEL], texture->lod)), largest);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, base);

    AppliedSampler& applied = appliedSamplers_[unit];
    const bool cube = texture->type == D3DRTYPE_CUBETEXTURE;
    // Sampler parameters are rewritten only when this unit's sampler states or its cube-ness
    // differ from those last applied.
    if (applied.valid && applied.cube == cube && applied.states == ss) continue;
    applied = {ss, cube, true};
    const GLuint sampler = samplers_[unit];
    glBindSampler(unit, sampler);
    // Cube maps clamp whatever the address modes say.
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, cube ? GL_CLAMP_TO_EDGE : GLint(addressMode(ss[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, cube ? GL_CLAMP_TO_EDGE : GLint(addressMode(ss[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, cube ? GL_CLAMP_TO_EDGE : GLint(addressMode(ss[D3DSAMP_ADDRESSW])));
    const D3DCOLOR border = ss[D3DSAMP_BORDERCOLOR];
    // The border colour converts from ARGB to RGBA the same way as the blend factor.
    const float borderColor[4] = {float((border >> 16) & 0xFF) / 255.0f, float((border >> 8) & 0xFF) / 255.0f,
                                  float(border & 0xFF) / 255.0f, float(border >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
    const DWORD mag = ss[D3DSAMP_MAGFILTER];
    // POINT and NONE magnify with nearest sampling; every other filter is linear.
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER])));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, floatOf(ss[D3DSAMP_MIPMAPLODBIAS]));
    const bool anisotropic = mag == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC;
    // Anisotropy takes effect only when either filter asks for it, with the count clamped to
    // 1..16. Otherwise it is 1, which turns it off.
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY,
                        anisotropic ? float(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f);
  }
  // This leaves texture unit 0 active whichever units the loop bound.
  glActiveTexture(GL_TEXTURE0);
}

void GlBackend::applyProgramSwitches(const GlProgram& program, const DeviceState& state) {
  const auto& rs = state.renderStates;
  // A program counts as generated only if its vertex stage is the fixed-function one. That
  // includes a hooked program whose vertex stage was filled in, but not one whose vertex stage
  // came from the hook.
  const bool generatedVertex = program.fixedFunction && !program.vertexFromHook;
  // Generated vertex stages clip only while D3DRS_CLIPPING is on; hooked vertex programs use the
  // enabled planes directly. The 0x3F mask keeps the six plane bits.
  const int clipMask = int(generatedVertex ? (rs[D3DRS_CLIPPING] ? rs[D3DRS_CLIPPLANEENABLE] & 0x3F : 0)
                                           : rs[D3DRS_CLIPPLANEENABLE] & 0x3F);
  // The applied mask starts at -1, which no real mask equals, so the first draw always sets every
  // clip distance.
  if (clipMask != appliedClipMask_) {
    for (int i = 0; i < int(kMaxClipPlanes); ++i)
      (clipMask & (1 << i)) ? glEnable(GL_CLIP_DISTANCE0 + i) : glDisable(GL_CLIP_DISTANCE0 + i);
    appliedClipMask_ = clipMask;
  }
  // Generated programs write the point size; hooked ones get the render state's size.
  const int programPointSize = generatedVertex ? 1 : 0;
  if (programPointSize != appliedProgramPointSize_) {
    programPointSize ? glEnable(GL_PROGRAM_POINT_SIZE) : glDisable(GL_PROGRAM_POINT_SIZE);
    appliedProgramPointSize_ = programPointSize;
  }
  // A hooked vertex stage gets the fixed point size from the render state, floored at 1, so a
  // POINTSIZE of 0.0 draws one-pixel points.
  if (!generatedVertex) glPointSize(std::max(1.0f, floatOf(rs[D3DRS_POINTSIZE])));
}

void GlBackend::bindVertexInputs(const GlProgram& program, const DeviceState& state,
                                 const DrawCall& call, GLint& baseVertex) {
  const VertexLayout& layout = *call.layout;
  GLuint userBuffer = 0;
  size_t userOffset = 0;
  UINT userStride = call.userStride;
  // Vertices in user memory are copied into the stream buffer, and every attribute then reads from
  // that one copy with the call's stride.
  if (call.userVertices) {
    const UINT first = call.indexed ? call.minVertex : 0;
    const UINT count = call.indexed ? call.numVertices : call.vertexCount;
    userOffset = vertexStream_.append(static_cast<const uint8_t*>(call.userVertices) + size_t(first) * userStride,
                                      size_t(count) * userStride);
    userBuffer = vertexStream_.name;
    // The copy starts at minVertex, so a negative base vertex moves indices back into it. With
    // minVertex 100 and numVertices 50, vertices 100..149 are copied, and index 120 fetches copied
    // vertex 20.
    baseVertex = call.indexed ? -GLint(call.minVertex) : 0;
  } else {
    baseVertex = call.indexed ? call.baseVertex : 0;
  }
  uint32_t enabled = 0;
  for (const auto& [location, semantic] : program.inputs) {
    const VertexAttribute* attribute = layout.find(semantic);
    const StreamSource* stream = attribute && !userBuffer ? &state.streams[attribute->stream] : nullptr;
    // An input the layout lacks, or whose stream has no buffer or a zero stride, gets a constant
    // instead. Colours read as opaque white and everything else as (0, 0, 0, 1).
    if (!attribute || (!userBuffer && (!stream->buffer || !stream->stride))) {
      glDisableVertexAttribArray(GLuint(location));
      if (isColor(semantic)) glVertexAttrib4f(GLuint(location), 1.0f, 1.0f, 1.0f, 1.0f);
      else glVertexAttrib4f(GLuint(location), 0.0f, 0.0f, 0.0f, 1.0f);
      continue;
    }
    const AttributeFormat f = attributeFormat(attribute->type);
    size_t offset;
    GLsizei stride;
    if (userBuffer) {
      glBindBuffer(GL_ARRAY_BUFFER, userBuffer);
      offset = userOffset + attribute->offset;
      stride = GLsizei(userStride);
    } else {
      glBindBuffer(GL_ARRAY_BUFFER, stream->buffer->storage().backendName);
      offset = size_t(stream->offset) + attribute->offset;
      stride = GLsizei(stream->stride);
    }
    glVertexAttribPointer(GLuint(location), f.size, f.type, f.normalized, stride,
                          reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(GLuint(location));
    // The mask records the locations enabled by this draw.
    enabled |= 1u << location;
  }
  // Arrays enabled by an earlier program but unused by this one are disabled. Only locations 0..15
  // are tracked.
  const uint32_t stale = enabledAttributes_ & ~enabled;
  for (GLuint location = 0; location < 16; ++location)
    if (stale & (1u << location)) glDisableVertexAttribArray(location);
  enabledAttributes_ = enabled;
}

void GlBackend::draw(const DeviceState& state, const DrawCall& call) {
  // Once the context is gone, draws do nothing.
  if (!alive_) return;
  bindTargets(state);
  GlProgram* program;
  const bool points = call.primitiveType == D3DPT_POINTLIST;
  // The fixed-function program is reused without a lookup while the state version, the layout
  // pointer and the point-list flag all match the last draw.
  if (state.program) {
    program = hookedProgramFor(*static_cast<GlHookedProgram*>(state.program), state, *call.layout, points);
  } else if (keyVersion_ == state.version && keyLayout_ == call.layout && keyPoints_ == points &&
             keyProgram_) {
    program = keyProgram_;
  } else {
    program = fixedFunctionProgram(state, *call.layout, points);
    keyVersion_ = state.version;
    keyLayout_ = call.layout;
    keyPoints_ = points;
    keyProgram_ = program;
  }
  // A program name of 0 means linking failed, and the draw is dropped.
  if (!program->name) return;
  if (currentProgram_ != program) {
    glUseProgram(program->name);
    currentProgram_ = program;
    // Switching programs zeroes the uploaded version. The check below then uploads this program's
    // uniforms for the current state even if it last saw the same version.
    program->uploadedVersion = 0;
  }
  if (program->uploadedVersion != state.version) {
    if (program->fixedFunction) uploadFixedFunctionUniforms(*program, state, *call.layout);
    else uploadConventionUniforms(*program, state);
    program->uploadedVersion = state.version;
  }
  // Raster and sampler states depend only on the device state, so they are reapplied only when its
  // raster version moves. Clip planes and point size depend on the program, so they are checked on
  // every draw.
  if (appliedRasterVersion_ != state.rasterVersion) {
    applyRasterStates(state);
    applySamplers(state);
    appliedRasterVersion_ = state.rasterVersion;
  }
  applyProgramSwitches(*program, state);

  GLint baseVertex = 0;
  bindVertexInputs(*program, state, call, baseVertex);
  const GLenum mode = primitiveMode(call.primitiveType);
  if (!call.indexed) {
    // User vertices were copied starting from the first one drawn, so the draw starts at 0 in the
    // stream buffer.
    glDrawArrays(mode, call.userVertices ? 0 : GLint(call.startVertex), GLsizei(call.vertexCount));
    return;
  }
  size_t indexOffset;
  GLenum indexType;
  if (call.userIndices) {
    const UINT size = call.userIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // For indexed draws vertexCount is the index count, so that many 16- or 32-bit indices are
    // copied, and the returned offset is where they landed.
    indexOffset = indexStream_.append(call.userIndices, size_t(call.vertexCount) * size);
    indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  } else {
    const BufferStorage& indices = state.indices->storage();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.backendName);
    const UINT size = indices.format == D3DFMT_INDEX32 ? 4 : 2;
    // The offset is in bytes: startIndex 30 in a 16-bit buffer starts 60 bytes in.
    indexOffset = size_t(call.startIndex) * size;
    indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  }
  glDrawElementsBaseVertex(mode, GLsizei(call.vertexCount), indexType,
                           reinterpret_cast<const void*>(indexOffset), baseVertex);
}

}  // namespace gfx
