#include "render/geometry/thick_line.h"

#include "core/process_state.h"
#include "render/state/camera_state.h"

std::array<ColoredTexturedVertex, 22> thickLineVertices(const D3DXVECTOR3& from,
                                                        const D3DXVECTOR3& to, float width,
                                                        const D3DXVECTOR3& viewing) {
  constexpr int kStations = 11;
  const D3DXVECTOR3 along = to - from;
  // along × viewing: seen from the camera the side points to the left of the direction, so the
  // strip winds clockwise on screen and the default culling keeps it.
  D3DXVECTOR3 across, side;
  D3DXVec3Cross(&across, &along, &viewing);
  D3DXVec3Normalize(&side, &across);
  side *= width;
  std::array<ColoredTexturedVertex, 2 * kStations> vertices;
  for (int i = 0; i < kStations; ++i) {
    const float t = float(i) / float(kStations - 1);
    const D3DXVECTOR3 p = from + along * t;
    const D3DXVECTOR3 a = p - side, b = p + side;
    vertices[size_t(2 * i)] = {a.x, a.y, a.z, kWhite, t, t};
    vertices[size_t(2 * i + 1)] = {b.x, b.y, b.z, kWhite, t, t};
  }
  return vertices;
}

void draw3DLine(const vector3& from, const vector3& to, float width) {
  const D3DXVECTOR3 viewing = D3DXVECTOR3(cameraState.position) - cameraState.target;
  const auto vertices = thickLineVertices(from, to, width, viewing);
  device->SetFVF(ColoredTexturedVertex::kFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(vertices.size() - 2), vertices.data(),
                          sizeof(ColoredTexturedVertex));
}
