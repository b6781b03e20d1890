#include "render/partition/partition_natives.h"

#include "core/process_state.h"
#include "render/textures/texture_natives.h"

namespace {

// A node's extent along an axis for drawing: its cell, except that a face on the outer
// boundary (±9.9e9) is drawn at the tight box of the node's points instead.
void drawnExtent(const BspNode& node, int axis, float& low, float& high) {
  low = node.openFaces & (1u << (2 * axis)) ? node.bounds[axis] : node.region[axis];
  high = node.openFaces & (1u << (2 * axis + 1)) ? node.bounds[3 + axis] : node.region[3 + axis];
}

}  // namespace

BspHandle createSpacePartitionForNodes(const vectorN& points) {
  std::vector<D3DXVECTOR3> copy;
  const int count = points.size() / 3;
  copy.reserve(size_t(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    copy.emplace_back(points.get(3 * i), points.get(3 * i + 1), points.get(3 * i + 2));
  return ownedHandle<BspHandle>(new BSPProxy(std::move(copy)));
}

int bspGetClosestPoint(BspHandle* self, vector3 position) {
  return *self ? (*self)->closestPoint(position) : -1;
}

std::vector<ColoredTexturedVertex> splittingPlaneQuads(const BSPProxy& tree,
                                                       const D3DXVECTOR3& position) {
  std::vector<ColoredTexturedVertex> vertices;
  for (int index : tree.pathTo(position)) {
    const BspNode& node = tree.node(index);
    const int a = node.axis, b = (a + 1) % 3, c = (a + 2) % 3;
    float lowB, highB, lowC, highC;
    drawnExtent(node, b, lowB, highB);
    drawnExtent(node, c, lowC, highC);
    // Corner k at (b, c) = (low or high, low or high), texture corner (k % 2, k / 2).
    ColoredTexturedVertex corners[4];
    for (int k = 0; k < 4; ++k) {
      float xyz[3];
      xyz[a] = node.split;
      xyz[b] = k % 2 ? highB : lowB;
      xyz[c] = k / 2 ? highC : lowC;
      corners[k] = {xyz[0], xyz[1], xyz[2], kWhite, float(k % 2), float(k / 2)};
    }
    for (int k : {0, 1, 2, 3, 2, 1}) vertices.push_back(corners[k]);
  }
  return vertices;
}

void bspRenderBoxTo(BspHandle* self, vector3 position) {
  if (!*self) return;
  const std::vector<ColoredTexturedVertex> vertices = splittingPlaneQuads(*self->get(), position);
  if (vertices.empty()) return;
  device->SetFVF(ColoredTexturedVertex::kFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                          sizeof(ColoredTexturedVertex));
}
