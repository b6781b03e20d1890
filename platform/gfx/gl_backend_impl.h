// The OpenGL backend's class, shared by its source files: gl_backend.cpp (resources,
// framebuffers, clears, copies, presentation), gl_programs.cpp (fixed-function and hooked
// programs, uniforms) and gl_draw.cpp (raster states, samplers, vertex input, draws).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/fixed_function/ff_program_generator.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_formats.h"

namespace gfx {

// A linked program and where its inputs and uniforms are.
struct GlProgram {
  GLuint name = 0;
  std::vector<std::pair<GLint, Semantic>> inputs;  // attribute location -> meaning
  bool fixedFunction = false;  // takes the fixed-function uniforms
  bool vertexFromHook = false;  // clip planes and point size follow a hooked vertex program
  uint64_t uploadedVersion = 0;  // DeviceState::version last uploaded
  // Locations of the device-owned uniforms, -1 when absent.
  GLint clipFixupScale = -1, clipFixupOffset = -1, clipPlanes = -1;
  GLint alphaFunc = -1, alphaRef = -1;  // hooked programs: the alpha test's state
  std::unordered_map<std::string, GLint> uniforms;  // fixed-function uniform name -> location
};

struct GlHookedProgram : HookedProgram {
  using HookedProgram::HookedProgram;
  GlProgram program;
  struct Uniform {
    GLenum type;
    GLint size;
    std::string name;
  };
  std::map<GLint, Uniform> uniforms;  // by location in `program`

  // A program given without one of its two stages runs the fixed-function one of each draw's
  // states in its place: one linked program per fixed-function key.  `program` is the one
  // linked for the default states; it gives the locations the caller sets uniforms by.
  enum class Generated { None, VertexStage, PixelStage } generated = Generated::None;
  std::string vertex, fragment;  // the given stage, wrapped, for linking further keys
  std::vector<std::pair<std::string, GLint>> bindings;  // of the given vertex stage
  std::unordered_map<FixedFunctionKey, std::unique_ptr<GlProgram>, FixedFunctionKeyHash> variants;
  struct Value {
    std::vector<float> floats;
    std::vector<int> ints;
  };
  std::map<GLint, Value> values;  // what was set, by location in `program`, for later keys
};

// One streaming buffer for data drawn from user memory.
struct GlStreamBuffer {
  GLuint name = 0;
  GLenum target = GL_ARRAY_BUFFER;
  size_t size = 0, used = 0;
  // Copies `bytes` in and returns its offset in the buffer (which is left bound).
  size_t append(const void* data, size_t bytes);
};

class GlBackend final : public Backend {
 public:
  GlBackend(HWND window, const D3DPRESENT_PARAMETERS& params);
  ~GlBackend() override;

  void shutDown() override;
  void createTexture(TextureStorage& storage) override;
  void destroyTexture(TextureStorage& storage) override;
  void uploadImage(TextureStorage& storage, UINT face, UINT level) override;
  void readImage(TextureStorage& storage, UINT face, UINT level) override;
  void generateMipmaps(TextureStorage& storage) override;
  void createBuffer(BufferStorage& storage) override;
  void destroyBuffer(BufferStorage& storage) override;
  void uploadBuffer(BufferStorage& storage, UINT offset, UINT size) override;
  void clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
             D3DCOLOR color, float z, DWORD stencil) override;
  void draw(const DeviceState& state, const DrawCall& call) override;
  void stretchRect(const SurfaceImage& source, const RECT& sourceRect, const SurfaceImage& dest,
                   const RECT& destRect, DWORD filter) override;
  void colorFill(const SurfaceImage& surface, const RECT& rect, D3DCOLOR color) override;
  void present(const DeviceState& state, const SurfaceImage& backBuffer) override;
  bool readPresented(std::vector<uint8_t>& rgba, int& width, int& height) override;
  HookedProgram* createProgram(const ProgramSource& source, std::string* errors) override;
  void releaseProgram(HookedProgram* program) override;
  int uniformLocation(HookedProgram* program, const char* name) override;
  void setUniform(HookedProgram* program, int location, const float* values, int count) override;
  void setUniform(HookedProgram* program, int location, const int* values, int count) override;
  size_t generatedProgramCount() const override { return fixedFunctionPrograms_.size(); }

  bool ready() const { return ready_; }

 private:
  // gl_backend.cpp
  GLenum textureTarget(const TextureStorage& storage) const;
  GLenum imageTarget(const TextureStorage& storage, UINT face) const;
  void bindForTransfer(GLenum target, GLuint texture);
  // Binds (creating on first use) the framebuffer of the state's render targets.
  void bindTargets(const DeviceState& state);
  GLuint framebufferFor(const SurfaceImage* colours, size_t colourCount, const SurfaceImage* depth);
  void bindImageFramebuffer(GLenum target, const SurfaceImage& image);
  void forgetFramebuffersOf(uint32_t textureName);

  // gl_programs.cpp
  // The hooked program's uniform at `location`, with its program made current; null when the
  // program has no such uniform or the context is gone.
  const GlHookedProgram::Uniform* useHookedUniform(HookedProgram* program, int location);
  GlProgram* fixedFunctionProgram(const DeviceState& state, const VertexLayout& layout, bool points);
  // The program a hooked program draws with under the current states.
  GlProgram* hookedProgramFor(GlHookedProgram& hooked, const DeviceState& state,
                              const VertexLayout& layout, bool points);
  // Links a hooked program's given stage with the fixed-function stage of `key`.
  std::unique_ptr<GlProgram> linkVariant(const GlHookedProgram& hooked, const FixedFunctionKey& key,
                                         std::string* errors);
  // Uploads a value set through the hook into one linked program of a hooked program.
  void uploadHookedValue(GlProgram& target, const GlHookedProgram::Uniform& uniform,
                         const GlHookedProgram::Value& value);
  // Keeps a value set on a program without a vertex stage for all its linked programs.
  void shareWithVariants(HookedProgram* program, int location, GlHookedProgram::Value value);
  void uploadFixedFunctionUniforms(GlProgram& program, const DeviceState& state,
                                   const VertexLayout& layout);
  void uploadConventionUniforms(GlProgram& program, const DeviceState& state);

  // gl_draw.cpp
  void applyRasterStates(const DeviceState& state);
  void applySamplers(const DeviceState& state);
  void applyProgramSwitches(const GlProgram& program, const DeviceState& state);
  void bindVertexInputs(const GlProgram& program, const DeviceState& state, const DrawCall& call,
                        GLint& baseVertex);

  HWND window_;
  D3DPRESENT_PARAMETERS params_;
  bool ready_ = false;
  bool alive_ = true;
  bool presented_ = false;
  bool clipControl_ = false;  // depth 0..1 by ARB_clip_control instead of a remap
  GLuint vertexArray_ = 0;
  std::array<GLuint, D3DMAXSAMPLERS> samplers_{};
  GlStreamBuffer vertexStream_, indexStream_;
  struct FramebufferKey {
    std::array<uint32_t, 5 * 3> parts{};
    bool operator<(const FramebufferKey& other) const { return parts < other.parts; }
  };
  std::map<FramebufferKey, GLuint> framebuffers_;
  GLuint copyFramebuffers_[2] = {0, 0};
  std::unordered_map<FixedFunctionKey, std::unique_ptr<GlProgram>, FixedFunctionKeyHash>
      fixedFunctionPrograms_;
  const GlProgram* currentProgram_ = nullptr;
  uint64_t appliedRasterVersion_ = 0;
  // The fixed-function program chosen at a state version, reused while nothing changes.
  uint64_t keyVersion_ = 0;
  const VertexLayout* keyLayout_ = nullptr;
  bool keyPoints_ = false;
  GlProgram* keyProgram_ = nullptr;
  // Program-dependent switches last set: user clip planes, program point size.
  int appliedClipMask_ = -1;
  int appliedProgramPointSize_ = -1;
  uint32_t enabledAttributes_ = 0;
  struct AppliedSampler {
    std::array<DWORD, D3DSAMP_TABLE_SIZE> states{};
    bool cube = false;
    bool valid = false;
  };
  std::array<AppliedSampler, D3DMAXSAMPLERS> appliedSamplers_{};
  const TextureStorage* backBufferStorage_ = nullptr;
  int depthBits_ = 24;
};

// Compiles and links; 0 with the messages in `errors` on failure.  `bindings` are attribute
// names given fixed locations before linking.
GLuint linkProgram(const std::string& vertex, const std::string& fragment,
                   const std::vector<std::pair<std::string, GLint>>& bindings, std::string* errors);

}  // namespace gfx
