// What the script type `vertexBuffer` holds: a device vertex buffer with the way it is drawn
// (`VertexBufferData`), behind a reference-counted handle (`VertexBufferHandle`).
//
// Use:
//   VertexBufferHandle quad = createTexturedQuad();   // vertex_buffer_builders.h
//   vertexBufferDraw(&quad);                          // vertex_buffer_draw.h
#pragma once

#include "platform/gfx/d3d9.h"
#include "store/rw_smart_pointer.h"

struct VertexBufferData {
  VertexBufferData() = default;
  ~VertexBufferData() {
    if (buffer) buffer->Release();
  }
  VertexBufferData(const VertexBufferData&) = delete;
  VertexBufferData& operator=(const VertexBufferData&) = delete;

  IDirect3DVertexBuffer9* buffer = nullptr;
  DWORD format = 0;
  D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLESTRIP;
  int primitivesPerSubset = 0;
  int subsetCount = 0;
  int verticesPerSubset = 0;  // start-vertex step between subsets
  int stride = 0;
  bool textured = true;  // false: texture stage 0 is unbound while drawing
};

using VertexBufferHandle = RwSmartPointer<VertexBufferData, DeleteDestruct, TypeNameFunctor>;
