// One skinned mesh: its frame hierarchy with mesh containers, its animation controller (may be
// absent), the device's blend-matrix count, the bounding sphere, the two overload flags and the
// time of the last draw.  Built from the bytes of a mesh hierarchy file; a file the loader cannot
// read gives a mesh without frames, which draws nothing.
//
// draw(t, world): animation time (t ≤ 0 a phase in periods, t going on, t going back), then the
// combined transforms from `world` down the frames, then every container: blended groups the
// device can blend, the rest under software vertex processing, then VERTEXBLEND 0; containers
// without skin per material under their frame's transform.
#pragma once

#include <cstddef>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_hierarchy.h"
#include "render/skinned_meshes/allocate_hierarchy.h"

class CSkinMesh9 {
 public:
  CSkinMesh9(IDirect3DDevice9* device, const void* bytes, size_t size);
  ~CSkinMesh9();
  CSkinMesh9(const CSkinMesh9&) = delete;
  CSkinMesh9& operator=(const CSkinMesh9&) = delete;

  void draw(float time, const D3DXMATRIX& world);

  bool overloadMaterial = false;
  bool overloadTexture = false;

  D3DXFRAME* frameRoot() const { return frameRoot_; }
  ID3DXAnimationController* animationController() const { return controller_; }
  const D3DXVECTOR3& boundingCenter() const { return center_; }
  float boundingRadius() const { return radius_; }

 private:
  void advance(float time);
  void updateFrames(D3DXFRAME* frame, const D3DXMATRIX& parent);
  void drawFrames(const D3DXFRAME* frame);
  void drawContainer(const SkinMeshContainer& container, const SkinFrame& frame);
  void drawGroups(const SkinMeshContainer& container, DWORD first, DWORD end);
  void setMaterial(const SkinMeshContainer& container, DWORD material);
  void bindBones(D3DXFRAME* frame);

  IDirect3DDevice9* device_;
  D3DCAPS9 caps_{};
  CAllocateHierarchy allocator_;
  D3DXFRAME* frameRoot_ = nullptr;
  ID3DXAnimationController* controller_ = nullptr;
  D3DXVECTOR3 center_{0, 0, 0};
  float radius_ = 0;
  float lastTime_ = 0;
};
