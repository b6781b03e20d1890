// Mesh hierarchies of the helper library: frames with their transforms and mesh containers, skin
// information (bones, offsets, weights, conversion to a vertex-blended mesh), and the animation
// controller that moves frames by key frames, all read from mesh files in memory.  Same names,
// records and calls as the original.
//
// Use:
//   MyAllocator allocator;   // an ID3DXAllocateHierarchy: makes and frees frames and containers
//   D3DXFRAME* root = nullptr;
//   ID3DXAnimationController* controller = nullptr;
//   D3DXLoadMeshHierarchyFromXInMemory(bytes, size, D3DXMESH_MANAGED, device, &allocator,
//                                      nullptr, &root, &controller);
//   controller->AdvanceTime(elapsedSeconds, nullptr);   // frames' TransformationMatrix move
//   ... combine transforms down the tree, draw each container ...
//   D3DXFrameDestroy(root, &allocator);  controller->Release();
//
// Files: frames (`Frame`, `FrameTransformMatrix`), meshes as in d3dx_x_file.h (one container per
// mesh, in its frame; meshes outside any frame go to an unnamed root frame), `SkinWeights` (bone
// name, vertex numbers of the file's mesh, weights, offset matrix), `AnimTicksPerSecond`
// (4800 when absent), `AnimationSet` / `Animation` / `AnimationKey` (rotation 0 as w, x, y, z;
// scale 1; position 2; matrix 4) naming their frame by reference.  Keys are interpolated
// linearly for scale and position, spherically for rotation; a frame's animated matrix is
// scale × rotation × translation.  Time runs on from AdvanceTime to AdvanceTime and wraps at the
// set's period (its last key).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_mesh.h"

struct D3DXMESHCONTAINER;
class ID3DXSkinInfo;

struct D3DXFRAME {
  char* Name;
  D3DXMATRIX TransformationMatrix;
  D3DXMESHCONTAINER* pMeshContainer;
  D3DXFRAME* pFrameSibling;
  D3DXFRAME* pFrameFirstChild;
};

using D3DXMESHDATATYPE = DWORD;
constexpr D3DXMESHDATATYPE D3DXMESHTYPE_MESH = 1, D3DXMESHTYPE_PMESH = 2,
                           D3DXMESHTYPE_PATCHMESH = 3;

struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  ID3DXMesh* pMesh;
};

struct D3DXEFFECTINSTANCE;

struct D3DXMESHCONTAINER {
  char* Name;
  D3DXMESHDATA MeshData;
  D3DXMATERIAL* pMaterials;
  D3DXEFFECTINSTANCE* pEffects;
  DWORD NumMaterials;
  DWORD* pAdjacency;
  ID3DXSkinInfo* pSkinInfo;
  D3DXMESHCONTAINER* pNextMeshContainer;
};

// The caller's allocator: the loader asks it for every frame and container it builds (and hands
// containers their mesh, materials and skin, which the allocator keeps with AddRef as it needs).
class ID3DXAllocateHierarchy {
 public:
  virtual HRESULT CreateFrame(const char* name, D3DXFRAME** newFrame) = 0;
  virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                      const D3DXMATERIAL* materials,
                                      const D3DXEFFECTINSTANCE* effectInstances,
                                      DWORD numMaterials, const DWORD* adjacency,
                                      ID3DXSkinInfo* skinInfo,
                                      D3DXMESHCONTAINER** newMeshContainer) = 0;
  virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
  virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};

// One group of faces of a blended mesh: its attribute, faces and vertices, and the bones whose
// matrices its vertices' weights refer to, slot by slot (0xFFFFFFFF for slots it does not use).
struct D3DXBONECOMBINATION {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
  DWORD* BoneId;
};

constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000, D3DXMESHOPT_ATTRSORT = 0x02000000,
                D3DXMESHOPT_VERTEXCACHE = 0x04000000, D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD kUnusedBone = 0xFFFFFFFF;

class ID3DXSkinInfo {
 public:
  struct Bone {
    std::string name;
    D3DXMATRIX offset;
    std::vector<DWORD> vertices;  // of the mesh the skin belongs to
    std::vector<float> weights;
  };
  ID3DXSkinInfo(std::vector<Bone> bones, DWORD numVertices);

  ULONG AddRef() { return ++references_; }
  ULONG Release();

  DWORD GetNumBones() const { return DWORD(bones_.size()); }
  const char* GetBoneName(DWORD bone) const;
  D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone);
  DWORD GetNumBoneInfluences(DWORD bone) const;
  HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) const;
  // The most bones that move one vertex.
  HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) const;

  // A copy of `mesh` for non-indexed vertex blending: position, then as many blend weights as
  // the most bones any face needs less one (the last weight is 1 minus the others), then the
  // rest of the mesh's layout.  Faces are split into groups of one attribute whose bones fit in
  // that many slots; vertices shared by groups are copied.  Adjacency and remaps are not made
  // (pass null).
  HRESULT ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD* adjacencyIn,
                               DWORD* adjacencyOut, DWORD* faceRemap,
                               ID3DXBuffer** vertexRemap, DWORD* maxFaceInfluences,
                               DWORD* numBoneCombinations, ID3DXBuffer** boneCombinationTable,
                               ID3DXMesh** blendedMesh);

 private:
  ~ID3DXSkinInfo() = default;
  std::vector<Bone> bones_;
  DWORD numVertices_;
  std::atomic<ULONG> references_{1};
};

class ID3DXAnimationSet {
 public:
  ULONG AddRef() { return ++references_; }
  ULONG Release();
  const char* GetName() const { return name_.c_str(); }
  // Seconds from the first key time 0 to the last key of the set.
  double GetPeriod() const { return period_; }

  // Keys of one frame, times in seconds.
  struct Track {
    D3DXFRAME* frame;
    std::vector<std::pair<double, D3DXVECTOR3>> scales, positions;
    std::vector<std::pair<double, D3DXQUATERNION>> rotations;
    std::vector<std::pair<double, D3DXMATRIX>> matrices;
  };
  ID3DXAnimationSet(std::string name, std::vector<Track> tracks);
  // Sets each animated frame's TransformationMatrix to its pose at `time` (seconds within the
  // period).
  void apply(double time) const;

 private:
  ~ID3DXAnimationSet() = default;
  std::string name_;
  std::vector<Track> tracks_;
  double period_ = 0;
  std::atomic<ULONG> references_{1};
};

class ID3DXAnimationController {
 public:
  explicit ID3DXAnimationController(std::vector<ID3DXAnimationSet*> sets);
  ULONG AddRef() { return ++references_; }
  ULONG Release();

  // Moves the time on and poses the frames of the set on track 0.  The handler is not used.
  HRESULT AdvanceTime(double timeDelta, void* callbackHandler);
  double GetTime() const { return time_; }
  UINT GetNumAnimationSets() const { return UINT(sets_.size()); }
  HRESULT GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set);
  HRESULT SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set);

 private:
  ~ID3DXAnimationController();
  std::vector<ID3DXAnimationSet*> sets_;
  ID3DXAnimationSet* track0_ = nullptr;
  double time_ = 0;
  std::atomic<ULONG> references_{1};
};

// `userDataLoader` is not used (pass null).  Without animations, `animationController` is null.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* memory, DWORD sizeOfMemory,
                                           DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocator,
                                           void* userDataLoader, D3DXFRAME** frameHierarchy,
                                           ID3DXAnimationController** animationController);
HRESULT D3DXFrameDestroy(D3DXFRAME* frameRoot, ID3DXAllocateHierarchy* allocator);
// Depth first through children and siblings; null when no frame has the name.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* frameRoot, const char* name);
// A sphere around every mesh of the hierarchy in its frames' transforms (frames not combined:
// each mesh under its own frame's TransformationMatrix times its parents').
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME* frameRoot, D3DXVECTOR3* center,
                                         float* radius);

namespace xfile {

// D3DXLoadMeshHierarchyFromXInMemory with the reason of a failure in `error`.
HRESULT loadHierarchy(const void* memory, DWORD sizeOfMemory, DWORD options,
                      IDirect3DDevice9* device, ID3DXAllocateHierarchy* allocator,
                      D3DXFRAME** frameHierarchy, ID3DXAnimationController** animationController,
                      std::string& error);

}  // namespace xfile
