// Vertex layouts: what each vertex holds and where, decoded from a flexible vertex format
// code or a vertex declaration, in the form the backends bind to program inputs.  Decoding
// follows the original runtime's FVF-to-declaration rules (field order, blend weights and
// the LASTBETA index DWORD, texture coordinate sizes).
#pragma once

#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/program_hook.h"

namespace gfx {

struct VertexAttribute {
  Semantic semantic;
  DWORD type;    // D3DDECLTYPE_*
  UINT offset;   // bytes from the start of the vertex
  WORD stream;
};

struct VertexLayout {
  std::vector<VertexAttribute> attributes;
  UINT stride = 0;            // of stream 0 when built from an FVF
  bool preTransformed = false;  // positions are screen coordinates with rhw
  DWORD fvf = 0;               // the FVF it came from, 0 for declarations

  const VertexAttribute* find(Semantic semantic) const;
};

// Floats in texture coordinate set `set` of an FVF (1..4).
UINT fvfTexCoordSize(DWORD fvf, UINT set);
// Bytes per vertex of an FVF.
UINT fvfVertexSize(DWORD fvf);

VertexLayout layoutFromFVF(DWORD fvf);
// Elements up to D3DDECL_END; elements with usages the device does not feed are skipped.
VertexLayout layoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);
// The declaration the original runtime makes from an FVF (terminator included).
std::vector<D3DVERTEXELEMENT9> declarationFromFVF(DWORD fvf);

// Bytes of one element of a D3DDECLTYPE, 0 for UNUSED or unknown types.
UINT declTypeSize(DWORD type);

}  // namespace gfx
