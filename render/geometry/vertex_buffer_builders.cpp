/*
 * Builds each shape as a list of vertices in memory and passes it, together with a DrawShape, to
 * makeVertexBuffer. makeVertexBuffer copies the list into a write-only default-pool buffer and
 * records how the drawers walk it: subsetCount draws of primitivesPerSubset primitives, each
 * starting verticesPerSubset vertices after the one before. The grid plane checks its size first
 * and takes its positions and normals from grid_plane. sharedTexturedQuad keeps one quad per
 * device for the sprite drawers.
 */
#include "render/geometry/vertex_buffer_builders.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/process_state.h"
#include "render/geometry/grid_plane.h"
#include "render/geometry/vertex_layouts.h"
#include "render/textures/texture_natives.h"

namespace {

struct DrawShape {
  D3DPRIMITIVETYPE primitiveType;
  int primitivesPerSubset;
  int subsetCount;
  int verticesPerSubset;
  bool textured;
};

template <class Vertex>
VertexBufferHandle makeVertexBuffer(const std::vector<Vertex>& vertices, const DrawShape& shape) {
  // Without a device nothing is allocated and an empty handle is returned.
  if (!device) return VertexBufferHandle();
  auto* data = new VertexBufferData;
  const UINT length = UINT(vertices.size() * sizeof(Vertex));
  device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, Vertex::kFormat, D3DPOOL_DEFAULT,
                             &data->buffer, nullptr);
  // This check covers a failed creation that leaves buffer null. The handle is still returned with
  // its shape fields set.
  if (data->buffer) {
    void* bytes = nullptr;
    // Lock(0, 0) locks the whole buffer. If locking fails the copy is skipped and the buffer stays
    // unfilled.
    if (data->buffer->Lock(0, 0, &bytes, 0) == D3D_OK && bytes) {
      std::memcpy(bytes, vertices.data(), length);
      data->buffer->Unlock();
    }
  }
  data->format = Vertex::kFormat;
  data->primitiveType = shape.primitiveType;
  data->primitivesPerSubset = shape.primitivesPerSubset;
  data->subsetCount = shape.subsetCount;
  data->verticesPerSubset = shape.verticesPerSubset;
  data->stride = int(sizeof(Vertex));
  data->textured = shape.textured;
  // The handle takes data, and VertexBufferData's destructor releases the device buffer.
  return ownedHandle<VertexBufferHandle>(data);
}

// Corner k of a face takes the texture's corner k: (0,0), (1,0), (0,1), (1,1).
constexpr float kCornerU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kCornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

VertexBufferHandle createTexturedQuad() {
  // The corners come in strip order (−1,−1), (1,−1), (−1,1), (1,1): two triangles cover the square
  // from −1 to 1 in the z = 0 plane, with normal +z.
  const float x[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
  const float y[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
  std::vector<LitTexturedVertex> vertices;
  for (int k = 0; k < 4; ++k)
    vertices.push_back({x[k], y[k], 0.0f, 0.0f, 0.0f, 1.0f, kWhite, kCornerU[k], kCornerV[k]});
  return makeVertexBuffer(vertices, {D3DPT_TRIANGLESTRIP, 2, 1, 0, true});
}

VertexBufferHandle createTexturedQuad2D(int x, int y, int width, int height) {
  const float left = float(x), top = float(y);
  const float right = float(x + width), bottom = float(y + height);
  // The corners are in pixels, from (x, y) to (x + width, y + height): (10, 20, 100, 50) spans 10
  // to 110 across and 20 to 70 down.
  const std::vector<ScreenTexturedVertex> vertices = {{left, top, 0.0f, 1.0f, 0.0f, 0.0f},
                                              {right, top, 0.0f, 1.0f, 1.0f, 0.0f},
                                              {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
                                              {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f}};
  return makeVertexBuffer(vertices, {D3DPT_TRIANGLESTRIP, 2, 1, 0, true});
}

VertexBufferHandle createTexturedCube() {
  struct Face {
    float corners[4][3];
    float normal[3];
  };
  // Faces in their drawing order; each normal points out of the cube.
  static const Face kFaces[6] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 0, -1}},
      {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}, {-1, 0, 0}},
      {{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, {0, 0, 1}},
      {{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}, {1, 0, 0}},
      {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, -1, 0}},
      {{{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {0, 1, 0}},
  };
  std::vector<LitTexturedVertex> vertices;
  for (const Face& face : kFaces)
    for (int k = 0; k < 4; ++k)
      vertices.push_back({face.corners[k][0], face.corners[k][1], face.corners[k][2],
                          face.normal[0], face.normal[1], face.normal[2], kWhite, kCornerU[k],
                          kCornerV[k]});
  // There are six subsets, one per face, each a strip of 4 vertices and 2 triangles, so subset s
  // starts at vertex 4s.
  return makeVertexBuffer(vertices, {D3DPT_TRIANGLESTRIP, 2, 6, 4, true});
}

VertexBufferHandle createMeshPlane(int columns, int rows) {
  return createMeshPlaneDeformed(columns, rows, std::string(), std::string());
}

VertexBufferHandle createMeshPlaneDeformed(int columns, int rows, const std::string& scripletName,
                                           const std::string& functionName) {
  // A grid without cells, or one too large to address, gives an empty handle.
  constexpr int64_t kMostVertices = int64_t(1) << 22;
  // The product is taken in 64 bits so that it cannot overflow int. Columns 2047 and rows 1024
  // give 2·2048·1024 = 2^22 vertices, the largest grid allowed.
  if (columns < 1 || rows < 1 || 2 * (int64_t(columns) + 1) * rows > kMostVertices)
    return VertexBufferHandle();
  const std::vector<float> displacement =
      gridDisplacement(columns, rows, scripletName, functionName);
  const std::vector<LitTexturedVertex> vertices = gridPlaneVertices(columns, rows, displacement);
  // There is one subset per row: 2·columns triangles from 2·columns + 2 vertices, and the next
  // row's strip starts 2·columns + 2 vertices further on. Columns 3 give 6 triangles from 8
  // vertices per row.
  return makeVertexBuffer(vertices,
                          {D3DPT_TRIANGLESTRIP, 2 * columns, rows, 2 * columns + 2, true});
}

VertexBufferHandle createAxis() {
  constexpr D3DCOLOR kXAxis = 0xFF0000FF;
  const std::vector<ColoredVertex> vertices = {
      {-1, 0, 0, kXAxis}, {1, 0, 0, kXAxis},  {0, -1, 0, kWhite},
      {0, 1, 0, kWhite},  {0, 0, -1, kWhite}, {0, 0, 1, kWhite}};
  // The six vertices form three separate segments, one per axis. Texturing is off, so the vertex
  // colours show: x in kXAxis, y and z in white.
  return makeVertexBuffer(vertices, {D3DPT_LINELIST, 3, 1, 0, false});
}

const VertexBufferHandle& sharedTexturedQuad() {
  // The handle is allocated once and never deleted, so no static destructor releases it at exit.
  static auto* quad = new VertexBufferHandle;
  static IDirect3DDevice9* madeOn = nullptr;
  // A vertex buffer belongs to the device it was made on, so a different device pointer forces a
  // rebuild. With no device the quad stays empty, and the next call tries again.
  if (!*quad || madeOn != device) {
    *quad = createTexturedQuad();
    madeOn = device;
  }
  return *quad;
}
