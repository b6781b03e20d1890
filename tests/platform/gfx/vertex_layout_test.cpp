// FVF decoding against the reference's worked examples: vertex sizes, field order, blend
// weights with the LASTBETA index DWORD, and texture coordinate sizes.
#include <gtest/gtest.h>

#include "platform/gfx/vertex_layout.h"

namespace {

// XYZRHW | DIFFUSE | TEX1 is 16 + 4 + 8 = 28 bytes by the field sizes, although the
// reference's example table lists 24 for it.
TEST(VertexLayout, FvfSizesMatchTheReferenceExamples) {
  struct Case {
    DWORD fvf;
    UINT size;
  };
  for (const Case& c : {Case{0x00142, 24}, Case{0x00044, 20}, Case{0x00144, 28}, Case{0x00112, 32},
                        Case{0x001C2, 28}, Case{0x001C4, 32}, Case{0x00252, 44}, Case{0x0111C, 48},
                        Case{0x30102, 16}, Case{0x40202, 32}})
    EXPECT_EQ(gfx::fvfVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

TEST(VertexLayout, FieldsFollowTheFixedOrder) {
  // XYZB4 | LASTBETA_UBYTE4 | NORMAL | TEX1: 3 weights, then the index DWORD.
  const gfx::VertexLayout layout = gfx::layoutFromFVF(0x0111C);
  const gfx::VertexAttribute* weights = layout.find(gfx::Semantic::BlendWeight);
  const gfx::VertexAttribute* indices = layout.find(gfx::Semantic::BlendIndices);
  const gfx::VertexAttribute* normal = layout.find(gfx::Semantic::Normal);
  const gfx::VertexAttribute* uv = layout.find(gfx::Semantic::TexCoord0);
  ASSERT_TRUE(weights && indices && normal && uv);
  EXPECT_EQ(weights->offset, 12u);
  EXPECT_EQ(weights->type, D3DDECLTYPE_FLOAT3);
  EXPECT_EQ(indices->offset, 24u);
  EXPECT_EQ(indices->type, D3DDECLTYPE_UBYTE4);
  EXPECT_EQ(normal->offset, 28u);
  EXPECT_EQ(uv->offset, 40u);

  const gfx::VertexLayout screen = gfx::layoutFromFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
  EXPECT_TRUE(screen.preTransformed);
  EXPECT_EQ(screen.find(gfx::Semantic::Color0)->offset, 16u);
  EXPECT_EQ(screen.find(gfx::Semantic::Color1)->offset, 20u);
  EXPECT_EQ(screen.find(gfx::Semantic::TexCoord0)->offset, 24u);

  const gfx::VertexLayout sizes = gfx::layoutFromFVF(0x40202);  // TEX2, set 1 has 3 floats
  EXPECT_EQ(sizes.find(gfx::Semantic::TexCoord1)->type, D3DDECLTYPE_FLOAT3);
  EXPECT_EQ(sizes.find(gfx::Semantic::TexCoord1)->offset, 20u);
}

TEST(VertexLayout, DeclarationsKeepTheirOffsetsAndEndAtTheTerminator) {
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
      {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 3},
      D3DDECL_END(),
      {0, 32, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_NORMAL, 0},
  };
  const gfx::VertexLayout layout =
      gfx::layoutFromDeclaration(std::vector<D3DVERTEXELEMENT9>(std::begin(elements), std::end(elements)));
  EXPECT_EQ(layout.attributes.size(), 3u);
  EXPECT_EQ(layout.find(gfx::Semantic::TexCoord3)->offset, 24u);
  EXPECT_EQ(layout.find(gfx::Semantic::Normal), nullptr);
  EXPECT_EQ(layout.stride, 32u);
}

}  // namespace
