// Loading, animating and drawing one skinned mesh (see skin_mesh.h).
#include "render/skinned_meshes/skin_mesh.h"

#include <cmath>

namespace {

// If GetDeviceCaps fails, the caps stay zeroed, which gives a blend-matrix limit of 0.
D3DCAPS9 capsOf(IDirect3DDevice9* device) {
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  return caps;
}

}  // namespace

CSkinMesh9::CSkinMesh9(IDirect3DDevice9* device, const void* bytes, size_t size)
    : device_(device), caps_(capsOf(device)), allocator_(device, caps_.MaxVertexBlendMatrices) {
  // A failed load leaves frameRoot_ null, and draw then does nothing.
  if (D3DXLoadMeshHierarchyFromXInMemory(bytes, DWORD(size), D3DXMESH_MANAGED, device,
                                         &allocator_, nullptr, &frameRoot_, &controller_) != D3D_OK)
    return;
  // Bones are bound only after the whole hierarchy exists, because a bone's frame can appear
  // anywhere in the tree.
  bindBones(frameRoot_);
  D3DXFrameCalculateBoundingSphere(frameRoot_, &center_, &radius_);
}

CSkinMesh9::~CSkinMesh9() {
  if (frameRoot_) D3DXFrameDestroy(frameRoot_, &allocator_);
  if (controller_) controller_->Release();
}

// Each bone of each skin reads the combined transform of the frame that has its name.
void CSkinMesh9::bindBones(D3DXFRAME* frame) {
  for (; frame; frame = frame->pFrameSibling) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      auto* container = static_cast<SkinMeshContainer*>(c);
      if (!container->pSkinInfo) continue;
      for (DWORD b = 0; b < container->pSkinInfo->GetNumBones(); ++b) {
        auto* bone = static_cast<SkinFrame*>(
            D3DXFrameFind(frameRoot_, container->pSkinInfo->GetBoneName(b)));
        // A bone with no frame of its name stays null, and drawGroups skips its matrix.
        container->boneMatrices[b] = bone ? &bone->CombinedTransformationMatrix : nullptr;
      }
    }
    bindBones(frame->pFrameFirstChild);
  }
}

void CSkinMesh9::advance(float t) {
  if (!controller_) return;
  ID3DXAnimationSet* set = nullptr;
  controller_->GetTrackAnimationSet(0, &set);
  // With no animation set the period is 0, so restOfCycle is also 0.
  const double period = set ? set->GetPeriod() : 0;
  if (set) set->Release();
  // What is left of the current cycle, so that the next starts from its beginning.
  const double restOfCycle = period > 0 ? period - std::fmod(double(lastTime_), period) : 0;
  // A non-positive t is a fraction of the period: with a period of 4 and t = -0.25, the controller
  // runs to the end of the cycle, then 1 more second, and lastTime_ becomes 1.
  if (t <= 0) {
    const double phase = -double(t);
    controller_->AdvanceTime(restOfCycle + phase * period, nullptr);
    lastTime_ = float(phase * period);
  } else if (t >= lastTime_) {
    controller_->AdvanceTime(t - lastTime_, nullptr);
    lastTime_ = t;
  } else {
    // A smaller positive t wraps around: with a period of 2, a lastTime_ of 1.5 and a t of 0.5,
    // the controller advances 0.5 + 0.5 = 1.0, which lands at 0.5 in the next cycle.
    controller_->AdvanceTime(restOfCycle + t, nullptr);
    lastTime_ = t;
  }
}

void CSkinMesh9::updateFrames(D3DXFRAME* frame, const D3DXMATRIX& parent) {
  for (; frame; frame = frame->pFrameSibling) {
    auto* f = static_cast<SkinFrame*>(frame);
    // The local transform is applied before the parent's, so children inherit every ancestor's
    // transform.
    f->CombinedTransformationMatrix = f->TransformationMatrix * parent;
    updateFrames(f->pFrameFirstChild, f->CombinedTransformationMatrix);
  }
}

void CSkinMesh9::setMaterial(const SkinMeshContainer& container, DWORD material) {
  // An out-of-range material id changes no device state.
  if (material >= container.materials.size()) return;
  // When an overload flag is set, the material or texture the caller put on the device is kept.
  if (!overloadMaterial) device_->SetMaterial(&container.materials[material].MatD3D);
  if (!overloadTexture) device_->SetTexture(0, container.textures[material]);
}

void CSkinMesh9::drawGroups(const SkinMeshContainer& c, DWORD first, DWORD end) {
  const auto* groups = static_cast<const D3DXBONECOMBINATION*>(c.boneCombinations->GetBufferPointer());
  for (DWORD g = first; g < end; ++g) {
    DWORD used = 0;
    for (DWORD s = 0; s < c.numInfluences; ++s) {
      const DWORD bone = groups[g].BoneId[s];
      if (bone == kUnusedBone) continue;
      ++used;
      if (bone < c.boneMatrices.size() && c.boneMatrices[bone]) {
        // The bone's offset matrix is applied before the combined transform of the frame that
        // bound it.
        const D3DXMATRIX matrix = c.boneOffsets[bone] * *c.boneMatrices[bone];
        device_->SetTransform(D3DTS_WORLDMATRIX(s), &matrix);
      }
    }
    // The vertex-blend state is one less than the number of bones used: 3 bones give a value of 2,
    // and the last weight is implied.
    device_->SetRenderState(D3DRS_VERTEXBLEND, used > 0 ? used - 1 : 0);
    setMaterial(c, groups[g].AttribId);
    // In the blended mesh, subset g is bone-combination group g.
    c.MeshData.pMesh->DrawSubset(g);
  }
}

void CSkinMesh9::drawContainer(const SkinMeshContainer& c, const SkinFrame& frame) {
  if (c.pSkinInfo) {
    // The hardware groups are drawn first; software vertex processing is switched on only for the
    // groups from softwareStart on, and then switched off again.
    drawGroups(c, 0, c.softwareStart);
    if (c.softwareStart < c.numAttributeGroups) {
      device_->SetSoftwareVertexProcessing(TRUE);
      drawGroups(c, c.softwareStart, c.numAttributeGroups);
      device_->SetSoftwareVertexProcessing(FALSE);
    }
    // Blending is reset, so the draws that follow are not vertex-blended.
    device_->SetRenderState(D3DRS_VERTEXBLEND, 0);
    return;
  }
  // An unskinned container is drawn with its frame's combined transform as the world matrix.
  device_->SetTransform(D3DTS_WORLD, &frame.CombinedTransformationMatrix);
  for (DWORD m = 0; m < c.NumMaterials; ++m) {
    setMaterial(c, m);
    c.MeshData.pMesh->DrawSubset(m);
  }
}

void CSkinMesh9::drawFrames(const D3DXFRAME* frame) {
  for (; frame; frame = frame->pFrameSibling) {
    for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
      drawContainer(*static_cast<const SkinMeshContainer*>(c), *static_cast<const SkinFrame*>(frame));
    drawFrames(frame->pFrameFirstChild);
  }
}

// The animation must advance and the frames be updated before drawing, so that the bone pointers
// read current combined transforms; world acts as the root's parent.
void CSkinMesh9::draw(float time, const D3DXMATRIX& world) {
  if (!frameRoot_) return;
  advance(time);
  updateFrames(frameRoot_, world);
  drawFrames(frameRoot_);
}
