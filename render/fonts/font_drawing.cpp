#include "render/fonts/font_drawing.h"

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "render/geometry/sprite_basis.h"
#include "render/geometry/vertex_buffer_builders.h"

void drawGlyphQuads(const TextureFont& font, const D3DXVECTOR3& position, float size,
                    std::span<const GlyphQuad> quads) {
  sharedTexturedQuad();
  D3DMATRIX savedWorld{};
  device->GetTransform(D3DTS_WORLD, &savedWorld);
  const D3DXMATRIX world = spriteWorldMatrix(cameraSpriteBasis(), position, size);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, font.texture.get());
  for (const GlyphQuad& quad : quads) {
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.corners.data(), sizeof(GlyphVertex));
  }
  device->SetTransform(D3DTS_WORLD, &savedWorld);
}
