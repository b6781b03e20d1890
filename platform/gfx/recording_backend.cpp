// The recording backend.  See recording_backend.h.
#include "platform/gfx/recording_backend.h"

namespace gfx {

namespace {

struct RecordedProgram : HookedProgram {
  using HookedProgram::HookedProgram;
};

class RecordingBackend final : public Backend {
 public:
  void shutDown() override {}
  void createTexture(TextureStorage&) override {}
  void destroyTexture(TextureStorage&) override {}
  void uploadImage(TextureStorage&, UINT, UINT) override {}
  void readImage(TextureStorage& storage, UINT face, UINT level) override {
    storage.bytes(face, level);
  }
  void generateMipmaps(TextureStorage&) override {}
  void createBuffer(BufferStorage&) override {}
  void destroyBuffer(BufferStorage&) override {}
  void uploadBuffer(BufferStorage&, UINT, UINT) override {}
  void clear(const DeviceState&, DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override {}
  void draw(const DeviceState&, const DrawCall&) override {}
  void stretchRect(const SurfaceImage&, const RECT&, const SurfaceImage&, const RECT&,
                   DWORD) override {}
  void colorFill(const SurfaceImage&, const RECT&, D3DCOLOR) override {}
  void present(const DeviceState&, const SurfaceImage&) override {}
  bool readPresented(std::vector<uint8_t>&, int&, int&) override { return false; }
  HookedProgram* createProgram(const ProgramSource&, std::string*) override {
    return new RecordedProgram(this);
  }
  void releaseProgram(HookedProgram* program) override { delete program; }
  int uniformLocation(HookedProgram*, const char*) override { return -1; }
  void setUniform(HookedProgram*, int, const float*, int) override {}
  void setUniform(HookedProgram*, int, const int*, int) override {}
  size_t generatedProgramCount() const override { return 0; }
};

}  // namespace

std::shared_ptr<Backend> makeRecordingBackend() { return std::make_shared<RecordingBackend>(); }

}  // namespace gfx
