// The interface between the device front end (state tables, resources, validation, call
// log) and what executes it: the OpenGL backend or the recording backend that executes
// nothing.  The front end has already validated every argument; a backend reads the state
// it needs from DeviceState at draw time.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/device_state.h"
#include "platform/gfx/program_hook.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/vertex_layout.h"

namespace gfx {

class Backend;

// A program given through the hook; each backend derives its own.
struct HookedProgram {
  explicit HookedProgram(Backend* owner) : owner(owner) {}
  virtual ~HookedProgram() = default;
  Backend* owner;
  // The device state that draws with it, so releasing it there falls back to the
  // fixed-function programs instead of leaving the device pointing at nothing.
  DeviceState* boundIn = nullptr;
};

// One draw, after validation: vertices come from the bound streams or from `userVertices`,
// indices (when indexed) from the bound index buffer or from `userIndices`.
struct DrawCall {
  const VertexLayout* layout = nullptr;
  DWORD primitiveType = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  UINT vertexCount = 0;   // vertices the primitives use (indices, when indexed)
  UINT startVertex = 0;   // non-indexed: first vertex
  bool indexed = false;
  INT baseVertex = 0;
  UINT minVertex = 0, numVertices = 0;
  UINT startIndex = 0;
  const void* userVertices = nullptr;
  UINT userStride = 0;
  const void* userIndices = nullptr;
  DWORD userIndexFormat = D3DFMT_INDEX16;
};

// A surface as the backends see it: the storage and which image of it.
struct SurfaceImage {
  TextureStorage* storage = nullptr;
  UINT face = 0, level = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // After this the backend's context is gone: releasing GL objects becomes a no-op.
  virtual void shutDown() = 0;

  virtual void createTexture(TextureStorage& storage) = 0;
  virtual void destroyTexture(TextureStorage& storage) = 0;
  virtual void uploadImage(TextureStorage& storage, UINT face, UINT level) = 0;
  // Fills storage.bytes(face, level) from what the backend drew there.
  virtual void readImage(TextureStorage& storage, UINT face, UINT level) = 0;
  virtual void generateMipmaps(TextureStorage& storage) = 0;

  virtual void createBuffer(BufferStorage& storage) = 0;
  virtual void destroyBuffer(BufferStorage& storage) = 0;
  virtual void uploadBuffer(BufferStorage& storage, UINT offset, UINT size) = 0;

  virtual void clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                     D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual void draw(const DeviceState& state, const DrawCall& call) = 0;
  virtual void stretchRect(const SurfaceImage& source, const RECT& sourceRect,
                           const SurfaceImage& dest, const RECT& destRect, DWORD filter) = 0;
  virtual void colorFill(const SurfaceImage& surface, const RECT& rect, D3DCOLOR color) = 0;
  virtual void present(const DeviceState& state, const SurfaceImage& backBuffer) = 0;
  virtual bool readPresented(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

  virtual HookedProgram* createProgram(const ProgramSource& source, std::string* errors) = 0;
  virtual void releaseProgram(HookedProgram* program) = 0;
  virtual int uniformLocation(HookedProgram* program, const char* name) = 0;
  virtual void setUniform(HookedProgram* program, int location, const float* values,
                          int count) = 0;
  virtual void setUniform(HookedProgram* program, int location, const int* values,
                          int count) = 0;

  // Fixed-function programs generated so far (one per distinct state combination).
  virtual size_t generatedProgramCount() const = 0;
};

}  // namespace gfx
