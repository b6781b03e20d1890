// The helper library's mesh object: one vertex buffer, one index buffer of triangle lists and a
// per-face attribute (subset) number, drawn subset by subset through the device.  Same names,
// arguments, flags and result codes as the original's ID3DXMesh; the geometry calls that work
// on it (normals, tangents, X files, teapot, text) have their own headers beside this one.
//
// Use:
//   ID3DXMesh* mesh = nullptr;
//   D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, device, &mesh);
//   void* vertexData = nullptr;
//   mesh->LockVertexBuffer(0, &vertexData);   ... write GetNumBytesPerVertex() bytes each ...
//   mesh->UnlockVertexBuffer();
//   (the same with LockIndexBuffer — WORDs, or DWORDs with D3DXMESH_32BIT — and
//    LockAttributeBuffer — one DWORD per face)
//   mesh->DrawSubset(0);
//   mesh->Release();
//
// Buffers live in the device's pool chosen by the options (D3DXMESH_SYSTEMMEM 0x110,
// D3DXMESH_MANAGED 0x220, otherwise the default pool).  A mesh without an attribute table
// draws each subset as the runs of consecutive faces that carry its number; SetAttributeTable
// gives explicit ranges instead.  Not here: adjacency, optimisation, progressive meshes.
#pragma once

#include <atomic>
#include <vector>

#include "platform/gfx/d3d9.h"

// Options of mesh creation and cloning.
constexpr DWORD D3DXMESH_32BIT = 0x001, D3DXMESH_DONOTCLIP = 0x002, D3DXMESH_POINTS = 0x004,
                D3DXMESH_RTPATCHES = 0x008, D3DXMESH_NPATCHES = 0x4000,
                D3DXMESH_VB_SYSTEMMEM = 0x010, D3DXMESH_VB_MANAGED = 0x020,
                D3DXMESH_VB_WRITEONLY = 0x040, D3DXMESH_VB_DYNAMIC = 0x080,
                D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000, D3DXMESH_IB_SYSTEMMEM = 0x100,
                D3DXMESH_IB_MANAGED = 0x200, D3DXMESH_IB_WRITEONLY = 0x400,
                D3DXMESH_IB_DYNAMIC = 0x800, D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000,
                D3DXMESH_VB_SHARE = 0x1000, D3DXMESH_USEHWONLY = 0x2000,
                D3DXMESH_SYSTEMMEM = 0x110, D3DXMESH_MANAGED = 0x220,
                D3DXMESH_WRITEONLY = 0x088, D3DXMESH_DYNAMIC = 0x880,
                D3DXMESH_SOFTWAREPROCESSING = 0x18000;

// Longest declaration a mesh holds, terminator included.
constexpr UINT MAX_FVF_DECL_SIZE = 65;

struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

// A material of a mesh file: the device material and the texture file name (null when none).
struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename;
};

// A reference-counted block of bytes handed out by the helper library (materials, adjacency).
class ID3DXBuffer {
 public:
  explicit ID3DXBuffer(DWORD size) : bytes_(size) {}
  ULONG AddRef() { return ++references_; }
  ULONG Release();
  void* GetBufferPointer() { return bytes_.empty() ? nullptr : bytes_.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<BYTE> bytes_;
  std::atomic<ULONG> references_{1};
};

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer);

class ID3DXMesh {
 public:
  ULONG AddRef();
  ULONG Release();

  // Draws the faces whose attribute is `attribId` with the mesh's buffers and layout.
  HRESULT DrawSubset(DWORD attribId);

  DWORD GetNumFaces() const { return numFaces_; }
  DWORD GetNumVertices() const { return numVertices_; }
  // 0 when the layout has no flexible-vertex-format equivalent.
  DWORD GetFVF() const { return fvf_; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) const;
  DWORD GetNumBytesPerVertex() const { return stride_; }
  DWORD GetOptions() const { return options_; }
  HRESULT GetDevice(IDirect3DDevice9** device);

  // A copy with another vertex layout: elements found in both layouts (same usage and usage
  // index) are converted, the others start at zero.  Faces, indices and attributes are kept.
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone);
  HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration,
                    IDirect3DDevice9* device, ID3DXMesh** clone);

  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer);
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer);
  HRESULT LockVertexBuffer(DWORD flags, void** data);
  HRESULT UnlockVertexBuffer();
  HRESULT LockIndexBuffer(DWORD flags, void** data);
  HRESULT UnlockIndexBuffer();
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data);
  HRESULT UnlockAttributeBuffer();

  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) const;
  HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD tableSize);

  // Made by D3DXCreateMesh / D3DXCreateMeshFVF only.
  ID3DXMesh(IDirect3DDevice9* device, DWORD numFaces, DWORD numVertices, DWORD options,
            DWORD fvf, std::vector<D3DVERTEXELEMENT9> declaration, UINT stride,
            IDirect3DVertexDeclaration9* vertexDeclaration, IDirect3DVertexBuffer9* vertices,
            IDirect3DIndexBuffer9* indices);
  ID3DXMesh(const ID3DXMesh&) = delete;
  ID3DXMesh& operator=(const ID3DXMesh&) = delete;

 private:
  ~ID3DXMesh();
  // Ranges of consecutive faces with one attribute, used when no table was set.
  const std::vector<D3DXATTRIBUTERANGE>& drawRanges();
  D3DXATTRIBUTERANGE rangeOfFaces(DWORD attribId, DWORD faceStart, DWORD faceCount);

  IDirect3DDevice9* device_;
  DWORD numFaces_, numVertices_, options_, fvf_;
  std::vector<D3DVERTEXELEMENT9> declaration_;  // terminator included
  UINT stride_;
  IDirect3DVertexDeclaration9* vertexDeclaration_;
  IDirect3DVertexBuffer9* vertices_;
  IDirect3DIndexBuffer9* indices_;
  std::vector<DWORD> attributes_;
  std::vector<D3DXATTRIBUTERANGE> attributeTable_;
  std::vector<D3DXATTRIBUTERANGE> runRanges_;
  bool runRangesValid_ = false;
  std::atomic<ULONG> references_{1};
};

HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options,
                       const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                       ID3DXMesh** mesh);
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice9* device, ID3DXMesh** mesh);

// The flexible vertex format that describes a declaration exactly, or D3DERR_INVALIDCALL.
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf);
// Bytes per vertex of stream 0 of a declaration.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream);
