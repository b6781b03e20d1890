// The vertices a vertexBuffer's device buffer holds, read back through a read-only lock.
#pragma once

#include <cstring>
#include <vector>

#include "render/geometry/geometry_handle.h"

template <class Vertex>
std::vector<Vertex> bufferVertices(const VertexBufferHandle& handle) {
  D3DVERTEXBUFFER_DESC desc{};
  handle->buffer->GetDesc(&desc);
  void* bytes = nullptr;
  handle->buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY);
  std::vector<Vertex> vertices(desc.Size / sizeof(Vertex));
  std::memcpy(vertices.data(), bytes, vertices.size() * sizeof(Vertex));
  handle->buffer->Unlock();
  return vertices;
}
