// Bytes become a small mesh (a vertex count, floats for positions and normals, then indices and
// attributes); it is simulated with few rays and one bounce, then compressed.  Invalid meshes
// must be refused, valid ones must simulate without reading or writing outside any buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/prt/d3dx_prt.h"

namespace {

// Reads fixed-size values one after another from the fuzzer's bytes; once the bytes run out it
// keeps returning zero-filled values instead of failing.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <class T>
  T next() {
    T value{};
    // Copies only when the whole value fits, so a partial tail reads as zero: with 5 bytes and
    // offset 4, a float needs 8 > 5 and comes back as 0.0f.
    if (offset_ + sizeof(T) <= size_) std::memcpy(&value, data_ + offset_, sizeof(T));
    // The offset grows even past the end, so done() stays true from then on.
    offset_ += sizeof(T);
    return value;
  }
  bool done() const { return offset_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_, offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  PRTGeometry mesh;
  const unsigned vertices = in.next<uint8_t>() % 16;
  const bool withNormals = in.next<uint8_t>() & 1;
  for (unsigned v = 0; v < vertices; ++v) {
    mesh.positions.emplace_back(in.next<float>(), in.next<float>(), in.next<float>());
    if (withNormals) mesh.normals.emplace_back(in.next<float>(), in.next<float>(), in.next<float>());
  }
  const unsigned faces = in.next<uint8_t>() % 16;
  // Indices run from 0 to 19 against at most 15 vertices, so some meshes carry out-of-range
  // indices that createPRTEngine has to refuse.
  for (unsigned f = 0; f < faces * 3; ++f) mesh.indices.push_back(in.next<uint8_t>() % 20);
  if (in.next<uint8_t>() & 1)
    for (unsigned f = 0; f < faces; ++f) mesh.attributes.push_back(in.next<uint8_t>() % 3);

  ID3DXPRTEngine* engine = nullptr;
  // A refused mesh ends the input here, before any buffer exists.
  if (createPRTEngine(mesh, nullptr, &engine) != D3D_OK) return 0;
  // The order runs from 2 to 6 and the channels from 1 to 3; each buffer holds order × order
  // coefficients per vertex, so order 3 gives 9.
  const UINT order = 2 + in.next<uint8_t>() % 5;
  const UINT channels = 1 + in.next<uint8_t>() % 3;
  engine->SetSamplingInfo(1 + in.next<uint8_t>() % 32, FALSE, TRUE, FALSE, 0.0f);
  const D3DXSHMATERIAL material = {{0.5f, 0.5f, 0.5f, 0}, FALSE, FALSE, 1.3f, {}, {}};
  const D3DXSHMATERIAL* materials[] = {&material, &material};
  engine->SetMeshMaterials(materials, 2, channels, TRUE, 25.0f);
  ID3DXPRTBuffer *direct = nullptr, *bounce = nullptr;
  D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &direct);
  D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &bounce);
  if (engine->ComputeDirectLightingSH(order, direct) == D3D_OK &&
      engine->ComputeBounce(direct, bounce, nullptr) == D3D_OK) {
    ID3DXPRTCompBuffer* compressed = nullptr;
    // Picks between 1 and GetNumVerts() clusters.
    const UINT clusters = 1 + in.next<uint8_t>() % engine->GetNumVerts();
    if (D3DXCreatePRTCompBuffer(D3DXSHCQUAL_FASTLOWQUALITY, clusters, 24, nullptr, nullptr,
                                bounce, &compressed) == D3D_OK) {
      std::vector<float> basis(25 * order * order * channels);
      // Every cluster's basis is written into the same buffer.
      for (UINT c = 0; c < clusters; ++c) compressed->ExtractBasis(c, basis.data());
      compressed->Release();
    }
  }
  // Both buffers are released on every path past the engine's creation, whether or not the
  // lighting steps succeeded.
  direct->Release();
  bounce->Release();
  engine->Release();
  return 0;
}
