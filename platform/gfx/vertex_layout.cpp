// FVF and declaration decoding.  See vertex_layout.h.
#include "platform/gfx/vertex_layout.h"

#include <algorithm>

namespace gfx {

// Linear search in declaration order that returns the first attribute with the semantic, or null
// when none has it; callers such as layoutFromDeclaration use it to keep the first element of each
// semantic.
const VertexAttribute* VertexLayout::find(Semantic semantic) const {
  for (const VertexAttribute& a : attributes)
    if (a.semantic == semantic) return &a;
  return nullptr;
}

// Each set has a 2-bit size code starting at bit 16, and adding one before masking rotates the
// codes so 0 gives 2 floats, 1 gives 3, 2 gives 4 and 3 gives 1 (for example (3 + 1) & 3 = 0, plus
// 1 is 1).
UINT fvfTexCoordSize(DWORD fvf, UINT set) { return (((fvf >> (16 + 2 * set)) + 1) & 3) + 1; }

// The packed types (colours, bytes, short pairs, 10-bit triples, half pairs) take 4 bytes, and the
// four-short and four-half types take 8.
UINT declTypeSize(DWORD type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
  }
}

std::vector<D3DVERTEXELEMENT9> declarationFromFVF(DWORD fvf) {
  std::vector<D3DVERTEXELEMENT9> elements;
  WORD offset = 0;
  // Each element is placed at the running offset in stream 0, and the offset then advances by the
  // element's size, so fields follow each other with no padding.
  auto add = [&](DWORD type, DWORD usage, BYTE index) {
    elements.push_back({0, offset, BYTE(type), BYTE(D3DDECLMETHOD_DEFAULT), BYTE(usage), index});
    offset = WORD(offset + declTypeSize(type));
  };
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  const bool hasBetas = position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5;
  if (position == D3DFVF_XYZRHW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
  } else if (position == D3DFVF_XYZW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
  } else if (position != 0) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
  }
  // The XYZBn position codes step by two, so XYZB3 gives 1 + 2 = 3 betas; when the last beta holds
  // blend indices it is taken out of the weights, so XYZB1 with LASTBETA yields only an indices
  // element.
  if (hasBetas) {
    const bool lastBetaIndices =
        (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
    const bool indices = position == D3DFVF_XYZB5 || lastBetaIndices;
    UINT weights = 1 + ((position - D3DFVF_XYZB1) >> 1);
    if (indices) --weights;
    // FLOAT1 to FLOAT4 are consecutive type values, so three weights select FLOAT3.
    if (weights > 0) add(D3DDECLTYPE_FLOAT1 + (weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
    if (indices) {
      // Without a LASTBETA flag (only possible with XYZB5) the indices stay a plain float.
      DWORD type = D3DDECLTYPE_FLOAT1;
      if (fvf & D3DFVF_LASTBETA_UBYTE4) type = D3DDECLTYPE_UBYTE4;
      else if (fvf & D3DFVF_LASTBETA_D3DCOLOR) type = D3DDECLTYPE_D3DCOLOR;
      add(type, D3DDECLUSAGE_BLENDINDICES, 0);
    }
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  // The texture set count is capped at 8, the most the format can describe.
  const UINT sets = std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT i = 0; i < sets; ++i)
    add(D3DDECLTYPE_FLOAT1 + fvfTexCoordSize(fvf, i) - 1, D3DDECLUSAGE_TEXCOORD, BYTE(i));
  elements.push_back(D3DDECL_END());
  return elements;
}

UINT fvfVertexSize(DWORD fvf) {
  UINT size = 0;
  // The terminator's UNUSED type adds 0, so summing every element gives the vertex size.
  for (const D3DVERTEXELEMENT9& e : declarationFromFVF(fvf)) size += declTypeSize(e.Type);
  return size;
}

namespace {

// Writes the semantic even when it returns false, so callers must check the result before using
// it. Usage indices beyond what the device feeds, for example COLOR2 or TEXCOORD8, are rejected.
bool semanticOf(BYTE usage, BYTE index, Semantic& semantic) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
      semantic = Semantic::Position;
      return index == 0;
    case D3DDECLUSAGE_NORMAL: semantic = Semantic::Normal; return index == 0;
    case D3DDECLUSAGE_BLENDWEIGHT:
      semantic = index == 0 ? Semantic::BlendWeight : Semantic(int(Semantic::BlendWeight1) + index - 1);
      return index <= 6;
    case D3DDECLUSAGE_BLENDINDICES: semantic = Semantic::BlendIndices; return index == 0;
    case D3DDECLUSAGE_PSIZE: semantic = Semantic::PointSize; return index == 0;
    case D3DDECLUSAGE_TANGENT: semantic = Semantic::Tangent; return index == 0;
    case D3DDECLUSAGE_BINORMAL: semantic = Semantic::Binormal; return index == 0;
    case D3DDECLUSAGE_COLOR:
      semantic = index == 0 ? Semantic::Color0 : Semantic::Color1;
      return index <= 1;
    case D3DDECLUSAGE_TEXCOORD:
      semantic = Semantic(int(Semantic::TexCoord0) + index);
      return index <= 7;
    default: return false;
  }
}

}  // namespace

VertexLayout layoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
  VertexLayout layout;
  for (const D3DVERTEXELEMENT9& e : elements) {
    // Stops at the D3DDECL_END marker (stream 0xFF) or any UNUSED element.
    if (e.Stream == 0xFF || e.Type == D3DDECLTYPE_UNUSED) break;
    Semantic semantic;
    if (declTypeSize(e.Type) == 0 || !semanticOf(e.Usage, e.UsageIndex, semantic)) continue;
    // A later element with a semantic already seen, such as a POSITIONT after a POSITION, is
    // dropped.
    if (layout.find(semantic)) continue;
    if (e.Usage == D3DDECLUSAGE_POSITIONT) layout.preTransformed = true;
    layout.attributes.push_back({semantic, e.Type, e.Offset, e.Stream});
    // Stride covers only stream 0, as the end of its furthest element: a FLOAT3 at 0 plus a
    // D3DCOLOR at 12 gives 16.
    if (e.Stream == 0) layout.stride = std::max<UINT>(layout.stride, e.Offset + declTypeSize(e.Type));
  }
  return layout;
}

VertexLayout layoutFromFVF(DWORD fvf) {
  VertexLayout layout = layoutFromDeclaration(declarationFromFVF(fvf));
  layout.fvf = fvf;
  // The stride is taken from the full FVF size, not from the attributes that were kept.
  layout.stride = fvfVertexSize(fvf);
  return layout;
}

}  // namespace gfx
