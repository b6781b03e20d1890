#include "render/fonts/font_drawing.h"

#include <algorithm>
#include <vector>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "render/geometry/sprite_basis.h"
#include "render/geometry/vertex_buffer_builders.h"

namespace {

// Glyphs per draw: far below the device's 0xFFFFF primitives, and a bounded vertex array.
constexpr size_t kGlyphsPerDraw = 16384;

// Quads as a triangle list, each as the two triangles its strip makes, in the strip's own
// vertex order ((0, 1, 2) then (2, 1, 3)): one draw per string gives the pixels of one draw per
// glyph, without the device's per-call cost a thousand times over.
void drawQuadsAsTriangleList(std::span<const GlyphQuad> quads) {
  std::vector<GlyphVertex> vertices;
  vertices.reserve(std::min(quads.size(), kGlyphsPerDraw) * 6);
  for (size_t first = 0; first < quads.size(); first += kGlyphsPerDraw) {
    const std::span<const GlyphQuad> batch =
        quads.subspan(first, std::min(kGlyphsPerDraw, quads.size() - first));
    vertices.clear();
    for (const GlyphQuad& quad : batch) {
      const auto& c = quad.corners;
      vertices.insert(vertices.end(), {c[0], c[1], c[2], c[2], c[1], c[3]});
    }
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(2 * batch.size()), vertices.data(),
                            sizeof(GlyphVertex));
  }
}

}  // namespace

void drawGlyphQuads(const TextureFont& font, const D3DXVECTOR3& position, float size,
                    std::span<const GlyphQuad> quads) {
  sharedTexturedQuad();
  D3DMATRIX savedWorld{};
  device->GetTransform(D3DTS_WORLD, &savedWorld);
  const D3DXMATRIX world = spriteWorldMatrix(cameraSpriteBasis(), position, size);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, font.texture.get());
  drawQuadsAsTriangleList(quads);
  device->SetTransform(D3DTS_WORLD, &savedWorld);
}
