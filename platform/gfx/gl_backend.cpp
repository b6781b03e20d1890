// The OpenGL backend: context checks, textures and buffers, framebuffers for the render
// targets (all top row first, so GL row 0 is the original's row 0), clears, surface copies
// and presentation with the one vertical flip, scaled into the window with its aspect kept.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gfx/gl_backend.h"
#include "platform/gfx/gl_backend_impl.h"
#include "platform/gfx/present_area.h"
#include "platform/shell/window.h"

namespace gfx {

namespace {

// Starting size of each streaming buffer (8 MiB); append grows it only when a single upload is
// larger.
constexpr size_t kStreamBufferBytes = 8u << 20;

// Walks the indexed extension list one name at a time; core profiles have no single extension
// string. The match is exact, so a name that only shares a prefix does not count.
bool hasExtension(const char* wanted) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))), wanted) == 0)
      return true;
  return false;
}

// D3DCOLOR packs alpha in the top byte, then red, green, blue: 0x80FF0000 gives (1, 0, 0,
// 128/255).
void unpackColor(D3DCOLOR color, float out[4]) {
  out[0] = float((color >> 16) & 0xFF) / 255.0f;
  out[1] = float((color >> 8) & 0xFF) / 255.0f;
  out[2] = float(color & 0xFF) / 255.0f;
  out[3] = float(color >> 24) / 255.0f;
}

// Half-open rectangle: right and bottom are excluded, so left == right is already empty.
struct Box {
  LONG left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

// Disjoint boxes produce an inverted result, which empty() then reports as empty.
Box intersect(Box a, Box b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

// Returns the byte offset the data was written at. When the data does not fit after `used`, fresh
// storage is allocated (at least `bytes` large) and writing restarts at 0; the unsynchronized map
// relies on each write landing past earlier ones or in fresh storage.
size_t GlStreamBuffer::append(const void* data, size_t bytes) {
  glBindBuffer(target, name);
  if (bytes > size || used + bytes > size) {
    // Orphan the old storage; the driver keeps it alive for draws still queued.
    size = std::max(size, bytes);
    glBufferData(target, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
    used = 0;
  }
  const size_t offset = used;
  void* target_memory = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes),
                                         GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  // If mapping fails nothing is copied, but the range is still reserved and its offset returned.
  if (target_memory) {
    std::memcpy(target_memory, data, bytes);
    glUnmapBuffer(target);
  }
  // The next append starts on a 64-byte boundary: 100 bytes written at 0 leave `used` at 128.
  used = (offset + bytes + 63) & ~size_t(63);
  return offset;
}

// Any early return leaves ready_ false, and makeGlBackend then discards the object.
GlBackend::GlBackend(HWND window, const D3DPRESENT_PARAMETERS& params)
    : window_(window), params_(params) {
  shell::makeContextCurrent(window);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Version packed as major * 10 + minor: 3.3 is 33, 4.1 is 41.
  if (major * 10 + minor < 33) {
    std::fprintf(stderr, "The graphics device needs OpenGL 3.3 core (found %d.%d)\n", major, minor);
    return;
  }
  // Immediate presentation turns waiting for vertical sync off; every other interval waits for
  // one.
  shell::setSwapInterval(window, params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  // Clip control comes with GL 4.5 or the extension; GL_ZERO_TO_ONE gives the API's 0..1 depth
  // range instead of GL's -1..1.
  clipControl_ = major * 10 + minor >= 45 || hasExtension("GL_ARB_clip_control");
  if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  // A core profile cannot draw without a bound vertex array object; this one is made once and left
  // bound.
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenSamplers(GLsizei(samplers_.size()), samplers_.data());
  vertexStream_.target = GL_ARRAY_BUFFER;
  indexStream_.target = GL_ELEMENT_ARRAY_BUFFER;
  glGenBuffers(1, &vertexStream_.name);
  glGenBuffers(1, &indexStream_.name);
  // Recorded here so append's fit check matches the storage allocated just below.
  vertexStream_.size = indexStream_.size = kStreamBufferBytes;
  glBindBuffer(GL_ARRAY_BUFFER, vertexStream_.name);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBufferBytes), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream_.name);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kStreamBufferBytes), nullptr, GL_STREAM_DRAW);
  glGenFramebuffers(2, copyFramebuffers_);
  // Rows are transferred with no padding, so a row is exactly the level pitch in bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  glDisable(GL_DITHER);
  // Flat shading takes its colour from each primitive's first vertex, as the API does.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Rendering runs upside down in GL terms, so sprite coordinates start at GL's lower left.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
  glFrontFace(GL_CCW);
  const FormatInfo depthInfo = formatInfo(params.AutoDepthStencilFormat);
  // A 2-byte depth format gets 16 bits; any other, including an unknown format with blockBytes 0,
  // gets 24.
  depthBits_ = depthInfo.blockBytes == 2 ? 16 : 24;
  ready_ = true;
}

// shutDown clears alive_, so a call after an explicit shutDown returns at once.
GlBackend::~GlBackend() { shutDown(); }

// GL names are deleted only when construction completed and after making this window's context
// current; the caches are emptied either way.
void GlBackend::shutDown() {
  if (!alive_) return;
  if (ready_) {
    shell::makeContextCurrent(window_);
    for (auto& [key, program] : fixedFunctionPrograms_) glDeleteProgram(program->name);
    for (auto& [key, fbo] : framebuffers_) glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(2, copyFramebuffers_);
    glDeleteBuffers(1, &vertexStream_.name);
    glDeleteBuffers(1, &indexStream_.name);
    glDeleteSamplers(GLsizei(samplers_.size()), samplers_.data());
    glDeleteVertexArrays(1, &vertexArray_);
  }
  fixedFunctionPrograms_.clear();
  framebuffers_.clear();
  alive_ = false;
}

// [SECTION] textures

void GlBackend::bindForTransfer(GLenum target, GLuint texture) {
  // Unit 0 may hold a texture a draw samples: make the next draw bind its textures again.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(target, texture);
  appliedRasterVersion_ = 0;
}

// Every storage type other than cube and volume maps to a 2D texture.
GLenum GlBackend::textureTarget(const TextureStorage& storage) const {
  switch (storage.type) {
    case D3DRTYPE_CUBETEXTURE: return GL_TEXTURE_CUBE_MAP;
    case D3DRTYPE_VOLUMETEXTURE: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
  }
}

// Cube images are addressed by adding the face index to POSITIVE_X, so faces follow GL's order +X,
// -X, +Y, -Y, +Z, -Z.
GLenum GlBackend::imageTarget(const TextureStorage& storage, UINT face) const {
  return storage.type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face
                                              : textureTarget(storage);
}

// Allocates every level of every face without contents; a format with no GL internal format is
// skipped and backendName is left untouched.
void GlBackend::createTexture(TextureStorage& storage) {
  if (!alive_) return;
  const GlFormat f = glFormat(storage.format.format);
  if (!f.internalFormat) return;
  const GLenum target = textureTarget(storage);
  GLuint name = 0;
  glGenTextures(1, &name);
  bindForTransfer(target, name);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // Capping the max level at the storage's level count keeps a texture with a short chain
  // complete.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(storage.levels - 1));
  // Applies the format's channel swizzle; compressed and depth formats keep GL's default order.
  if (!f.compressed && !storage.format.depth) glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
  for (UINT face = 0; face < storage.faces; ++face)
    for (UINT level = 0; level < storage.levels; ++level) {
      const GLsizei w = GLsizei(storage.levelWidth(level)), h = GLsizei(storage.levelHeight(level));
      const GLenum image = imageTarget(storage, face);
      if (f.compressed) {
        // Compressed levels take a zero-filled buffer of the level's exact byte size, since the
        // call needs the data size.
        std::vector<uint8_t> zeros(storage.imageBytes(level), 0);
        glCompressedTexImage2D(image, GLint(level), f.internalFormat, w, h, 0,
                               GLsizei(zeros.size()), zeros.data());
      } else if (target == GL_TEXTURE_3D) {
        glTexImage3D(image, GLint(level), GLint(f.internalFormat), w, h,
                     GLsizei(storage.levelDepth(level)), 0, f.format, f.type, nullptr);
      } else {
        glTexImage2D(image, GLint(level), GLint(f.internalFormat), w, h, 0, f.format, f.type,
                     nullptr);
      }
    }
  storage.backendName = name;
}

// Key parts are (texture name, face, level) triples, so every third entry from 0 is a texture
// name; index 12, where framebufferFor stores the depth texture, is among them.
void GlBackend::forgetFramebuffersOf(uint32_t textureName) {
  for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
    const auto& parts = it->first.parts;
    bool uses = false;
    for (size_t i = 0; i < parts.size(); i += 3) uses |= parts[i] == textureName;
    if (uses) {
      glDeleteFramebuffers(1, &it->second);
      it = framebuffers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Cached framebuffers go before the texture, so a key holding this name cannot later match a new
// texture GL gives the same name.
void GlBackend::destroyTexture(TextureStorage& storage) {
  if (!alive_ || !storage.backendName) return;
  shell::makeContextCurrent(window_);
  forgetFramebuffersOf(storage.backendName);
  glDeleteTextures(1, &storage.backendName);
  storage.backendName = 0;
}

// Replaces a whole image from the storage's CPU bytes; compressed levels are respecified, others
// overwritten in place.
void GlBackend::uploadImage(TextureStorage& storage, UINT face, UINT level) {
  if (!alive_ || !storage.backendName) return;
  const GlFormat f = glFormat(storage.format.format);
  const GLenum target = textureTarget(storage);
  const std::vector<uint8_t>& bytes = storage.bytes(face, level);
  const GLsizei w = GLsizei(storage.levelWidth(level)), h = GLsizei(storage.levelHeight(level));
  bindForTransfer(target, storage.backendName);
  const GLenum image = imageTarget(storage, face);
  if (f.compressed) {
    glCompressedTexImage2D(image, GLint(level), f.internalFormat, w, h, 0, GLsizei(bytes.size()),
                           bytes.data());
  } else if (target == GL_TEXTURE_3D) {
    glTexSubImage3D(image, GLint(level), 0, 0, 0, w, h, GLsizei(storage.levelDepth(level)),
                    f.format, f.type, bytes.data());
  } else {
    glTexSubImage2D(image, GLint(level), 0, 0, w, h, f.format, f.type, bytes.data());
  }
}

// Copies the GPU image back into the storage's CPU bytes. A compressed image is read only when
// GL's size equals the buffer's; otherwise the bytes stay as they were.
void GlBackend::readImage(TextureStorage& storage, UINT face, UINT level) {
  std::vector<uint8_t>& bytes = storage.bytes(face, level);
  if (!alive_ || !storage.backendName) return;
  const GlFormat f = glFormat(storage.format.format);
  bindForTransfer(textureTarget(storage), storage.backendName);
  const GLenum image = imageTarget(storage, face);
  if (f.compressed) {
    GLint size = 0;
    glGetTexLevelParameteriv(image, GLint(level), GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
    if (size_t(size) == bytes.size()) glGetCompressedTexImage(image, GLint(level), bytes.data());
  } else {
    glGetTexImage(image, GLint(level), f.format, f.type, bytes.data());
  }
}

// Fills levels 1 up to the max level from level 0.
void GlBackend::generateMipmaps(TextureStorage& storage) {
  if (!alive_ || !storage.backendName) return;
  const GLenum target = textureTarget(storage);
  bindForTransfer(target, storage.backendName);
  glGenerateMipmap(target);
}

// [SECTION] buffers

void GlBackend::createBuffer(BufferStorage& storage) {
  // Created with the storage's current bytes as contents; D3DUSAGE_DYNAMIC selects the dynamic
  // usage hint. GL_ARRAY_BUFFER is used only as a binding point for the upload.
  if (!alive_) return;
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(GL_ARRAY_BUFFER, name);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(storage.bytes.size()), storage.bytes.data(),
               (storage.usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  storage.backendName = name;
}

void GlBackend::destroyBuffer(BufferStorage& storage) {
  if (!alive_ || !storage.backendName) return;
  shell::makeContextCurrent(window_);
  glDeleteBuffers(1, &storage.backendName);
  storage.backendName = 0;
}

void GlBackend::uploadBuffer(BufferStorage& storage, UINT offset, UINT size) {
  if (!alive_ || !storage.backendName) return;
  glBindBuffer(GL_ARRAY_BUFFER, storage.backendName);
  // A whole-buffer upload respecifies the storage; a partial one writes just that range from the
  // same offset of the CPU copy.
  if (offset == 0 && size == storage.bytes.size())
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), storage.bytes.data(),
                 (storage.usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  else
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(size), storage.bytes.data() + offset);
}

// [SECTION] framebuffers

GLuint GlBackend::framebufferFor(const SurfaceImage* colours, size_t colourCount,
                                 const SurfaceImage* depth) {
  // The key is built from each colour slot's (name, face, level) and the depth texture's name at
  // part 12. A framebuffer stays cached until forgetFramebuffersOf drops it.
  FramebufferKey key;
  for (size_t i = 0; i < colourCount; ++i)
    if (colours[i].storage)
      key.parts[i * 3] = colours[i].storage->backendName, key.parts[i * 3 + 1] = colours[i].face,
      key.parts[i * 3 + 2] = colours[i].level;
  if (depth && depth->storage) key.parts[12] = depth->storage->backendName;
  auto found = framebuffers_.find(key);
  if (found != framebuffers_.end()) return found->second;

  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // A slot without a texture gets GL_NONE, so colour attachment i keeps serving render target i.
  GLenum drawBuffers[kMaxRenderTargets];
  for (size_t i = 0; i < colourCount; ++i) {
    drawBuffers[i] = GL_NONE;
    const SurfaceImage& c = colours[i];
    if (!c.storage || !c.storage->backendName) continue;
    drawBuffers[i] = GLenum(GL_COLOR_ATTACHMENT0 + i);
    glFramebufferTexture2D(GL_FRAMEBUFFER, drawBuffers[i], imageTarget(*c.storage, c.face),
                           c.storage->backendName, GLint(c.level));
  }
  glDrawBuffers(GLsizei(colourCount), drawBuffers);
  // Depth is attached as level 0 of a 2D texture, at the depth or depth-stencil point the format
  // gives.
  if (depth && depth->storage && depth->storage->backendName) {
    const GlFormat f = glFormat(depth->storage->format.format);
    glFramebufferTexture2D(GL_FRAMEBUFFER, f.attachment, GL_TEXTURE_2D,
                           depth->storage->backendName, 0);
  }
  framebuffers_.emplace(key, fbo);
  return fbo;
}

// count is the highest bound slot + 1 and at least 1: targets 0 and 2 give 3, with slot 1 as
// GL_NONE.
void GlBackend::bindTargets(const DeviceState& state) {
  SurfaceImage colours[kMaxRenderTargets];
  size_t count = 1;
  for (size_t i = 0; i < kMaxRenderTargets; ++i)
    if (Surface* s = state.renderTargets[i]) {
      colours[i] = {&s->storage(), s->face(), s->level()};
      count = i + 1;
    }
  SurfaceImage depth;
  if (state.depthStencil) depth = {&state.depthStencil->storage(), 0, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, framebufferFor(colours, count, &depth));
}

// Two shared framebuffers, one per read and draw target, are re-attached on every call; the
// attachment of the other kind is detached first so a colour copy and a depth copy never leave
// both attached.
void GlBackend::bindImageFramebuffer(GLenum target, const SurfaceImage& image) {
  const GLuint fbo = copyFramebuffers_[target == GL_READ_FRAMEBUFFER ? 0 : 1];
  glBindFramebuffer(target, fbo);
  const TextureStorage& s = *image.storage;
  if (s.format.depth) {
    glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(target, glFormat(s.format.format).attachment, GL_TEXTURE_2D,
                           s.backendName, 0);
  } else {
    glFramebufferTexture2D(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, imageTarget(s, image.face),
                           s.backendName, GLint(image.level));
    if (target == GL_READ_FRAMEBUFFER) glReadBuffer(GL_COLOR_ATTACHMENT0);
    else glDrawBuffer(GL_COLOR_ATTACHMENT0);
  }
}

// [SECTION] clears and copies

void GlBackend::clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                      D3DCOLOR color, float z, DWORD stencil) {
  // Rectangles are cut to the viewport and, when enabled, the scissor; a count of 0 clears the
  // whole area. glClear ignores the viewport but honours the scissor, hence the scissor per box.
  if (!alive_) return;
  bindTargets(state);
  const Surface* target = state.renderTargets[0];
  float rgba[4];
  unpackColor(color, rgba);
  // Targets without alpha keep alpha 1 so that destination-alpha blending reads 1.
  if (!target->storage().format.alpha) rgba[3] = 1.0f;
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  // Depth is clamped to 0..1 and only the stencil's low 8 bits are used.
  glClearDepth(std::clamp(z, 0.0f, 1.0f));
  glClearStencil(GLint(stencil & 0xFF));
  // glClear honours the write masks, so all are opened; resetting appliedRasterVersion_ afterwards
  // makes the next draw restore its own.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  const D3DVIEWPORT9& vp = state.viewport;
  // The viewport becomes a half-open box: X 10, Width 100 gives left 10, right 110.
  Box area{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
  if (state.renderStates[D3DRS_SCISSORTESTENABLE]) {
    const RECT& s = state.scissor;
    area = intersect(area, {s.left, s.top, s.right, s.bottom});
  }
  glEnable(GL_SCISSOR_TEST);
  auto clearBox = [&](Box box) {
    if (box.empty()) return;
    // Render targets keep row 0 at GL row 0, so the box's top goes straight to GL's y.
    glScissor(box.left, box.top, box.right - box.left, box.bottom - box.top);
    glClear(mask);
  };
  if (count == 0) clearBox(area);
  for (DWORD i = 0; i < count; ++i)
    clearBox(intersect(area, {rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}));
  appliedRasterVersion_ = 0;
}

// Depth copies carry depth and stencil together and always use nearest filtering, which GL
// requires for those buffers; the scissor is off because blits honour it.
void GlBackend::stretchRect(const SurfaceImage& source, const RECT& sourceRect,
                            const SurfaceImage& dest, const RECT& destRect, DWORD filter) {
  if (!alive_ || !source.storage->backendName || !dest.storage->backendName) return;
  bindImageFramebuffer(GL_READ_FRAMEBUFFER, source);
  bindImageFramebuffer(GL_DRAW_FRAMEBUFFER, dest);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const bool depth = source.storage->format.depth;
  const GLbitfield mask = depth ? (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
  glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom,
                    destRect.left, destRect.top, destRect.right, destRect.bottom, mask,
                    (filter == D3DTEXF_LINEAR && !depth) ? GL_LINEAR : GL_NEAREST);
  appliedRasterVersion_ = 0;
}

// Fills only the rectangle: the scissor limits the clear of draw buffer 0. Alpha is written as
// given, even for targets without alpha.
void GlBackend::colorFill(const SurfaceImage& surface, const RECT& rect, D3DCOLOR color) {
  if (!alive_ || !surface.storage->backendName) return;
  bindImageFramebuffer(GL_DRAW_FRAMEBUFFER, surface);
  float rgba[4];
  unpackColor(color, rgba);
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearBufferfv(GL_COLOR, 0, rgba);
  appliedRasterVersion_ = 0;
}

// [SECTION] presentation

void GlBackend::present(const DeviceState& state, const SurfaceImage& backBuffer) {
  // Draw framebuffer 0 is the window. Borders are cleared black only when the scaled picture does
  // not fill the window.
  if (!alive_ || !backBuffer.storage->backendName) return;
  bindImageFramebuffer(GL_READ_FRAMEBUFFER, backBuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  int windowWidth = 0, windowHeight = 0;
  shell::windowSize(window_, windowWidth, windowHeight);
  const GLint w = GLint(backBuffer.storage->width), h = GLint(backBuffer.storage->height);
  const PresentArea area = presentArea(w, h, windowWidth, windowHeight);
  const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (area.width != windowWidth || area.height != windowHeight) glClearBufferfv(GL_COLOR, 0, black);
  // Row 0 of the back buffer is the top of the picture: the one flip of the device.  GL
  // counts window rows from the bottom.
  const GLint bottom = windowHeight - area.top - area.height;
  glBlitFramebuffer(0, 0, w, h, area.left, bottom + area.height, area.left + area.width, bottom,
                    GL_COLOR_BUFFER_BIT, (area.width == w && area.height == h) ? GL_NEAREST : GL_LINEAR);
  shell::swapWindow(window_);
  // Remembered so readPresented can read the last presented picture.
  backBufferStorage_ = backBuffer.storage;
  presented_ = true;
  appliedRasterVersion_ = 0;
}

// Reads level 0 of the last presented back buffer as RGBA bytes, row 0 first; alpha is forced to
// 255 for formats without alpha.
bool GlBackend::readPresented(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!alive_ || !presented_ || !backBufferStorage_) return false;
  const SurfaceImage image{const_cast<TextureStorage*>(backBufferStorage_), 0, 0};
  bindImageFramebuffer(GL_READ_FRAMEBUFFER, image);
  width = int(backBufferStorage_->width);
  height = int(backBufferStorage_->height);
  rgba.resize(size_t(width) * height * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (!backBufferStorage_->format.alpha)
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Returns null when the constructor stopped early, for instance on a context below 3.3.
std::shared_ptr<Backend> makeGlBackend(HWND window, const D3DPRESENT_PARAMETERS& params) {
  auto backend = std::make_shared<GlBackend>(window, params);
  if (!backend->ready()) return nullptr;
  return backend;
}

// Upper end of the supported point size range; stays 1 if the query writes nothing.
float glMaxPointSize() {
  GLfloat range[2] = {1.0f, 1.0f};
  glGetFloatv(GL_POINT_SIZE_RANGE, range);
  return range[1];
}

}  // namespace gfx
