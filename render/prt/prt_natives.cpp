// Pool lookups and the draw protocol: lighting update, transforms, technique and material
// colour, then every pass over every subset; without PRT data, the plain subsets.
#include "render/prt/prt_natives.h"

#include <set>
#include <vector>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "render/effects/effect_natives.h"
#include "render/prt/prt_compute.h"
#include "render/prt/prt_lighting.h"
#include "render/state/light_schemes.h"
#include "render/textures/texture_natives.h"

namespace {

// Picks the technique, and whether the lighting constants are recomputed before drawing.
enum class DrawKind { NoAlbedo, WithTexture, NoLightingUpdate };

// Every entry of the attribute table; a mesh without one draws each attribute its faces carry.
void drawSubsets(ID3DXMesh* mesh) {
  DWORD count = 0;
  // A null table asks only for the number of entries.
  mesh->GetAttributeTable(nullptr, &count);
  if (count > 0) {
    std::vector<D3DXATTRIBUTERANGE> table(count);
    mesh->GetAttributeTable(table.data(), &count);
    for (const D3DXATTRIBUTERANGE& range : table) mesh->DrawSubset(range.AttribId);
    return;
  }
  // The set removes duplicate ids and draws them in ascending order; a failed lock draws nothing.
  std::set<DWORD> attributes;
  DWORD* ids = nullptr;
  if (FAILED(mesh->LockAttributeBuffer(0, &ids))) return;
  attributes.insert(ids, ids + mesh->GetNumFaces());
  mesh->UnlockAttributeBuffer();
  for (DWORD attribute : attributes) mesh->DrawSubset(attribute);
}

void render(PrtHandle* self, const EffectHandle& effectHandle, DrawKind kind) {
  PRTData* entry = self->get();
  EffectData* effectData = effectHandle.get();
  if (entry == nullptr || effectData == nullptr || !entry->mesh) return;
  ID3DXMesh* mesh = entry->mesh.get();
  // Without PRT data, the mesh is drawn directly, without beginning the effect.
  if (!entry->hasPrtData()) {
    drawSubsets(mesh);
    return;
  }
  ID3DXEffect* effect = effectData->effect;
  D3DXMATRIX world, view, projection;
  // The world, view and projection matrices come from the device's current transforms, so the
  // caller must set them before drawing.
  device->GetTransform(D3DTS_WORLD, &world);
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  // NoLightingUpdate keeps whatever constants and technique the effect already has, and sets only
  // the matrix.
  if (kind != DrawKind::NoLightingUpdate) updatePrtLighting(*entry, world, effect);
  const D3DXMATRIX worldViewProjection = world * view * projection;
  effect->SetMatrix(effect->GetParameterByName(nullptr, "g_mWorldViewProjection"),
                    &worldViewProjection);
  if (kind != DrawKind::NoLightingUpdate) {
    effect->SetTechnique(effect->GetTechniqueByName(
        kind == DrawKind::WithTexture ? "RenderWithPRTColorLights"
                                      : "RenderWithPRTColorLightsNoAlbedo"));
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    effect->SetValue(effect->GetParameterByName(nullptr, "MaterialDiffuseColor"), white,
                     sizeof white);
  }
  // effectBegin takes a non-const handle, so a copy is passed.
  EffectHandle handle = effectHandle;
  unsigned passes = 0;
  effectBegin(&handle, passes, 0);
  for (unsigned pass = 0; pass < passes; ++pass) {
    effect->BeginPass(pass);
    drawSubsets(mesh);
    effect->EndPass();
  }
  effect->End();
}

}  // namespace

// The first call for a key creates an empty entry, and every later call returns that same shared
// entry.
PrtHandle createSharedPRT(const std::string& key) {
  PrtHandle& entry = prtPool[key];
  if (!entry) entry = ownedHandle<PrtHandle>(new PRTData());
  return entry;
}

PrtHandle createSharedPRTWithLighting(const std::string& key, const std::string& lighting) {
  // This checks whether the entry existed before createSharedPRT creates it; prtPool[key] is
  // reached only when count is non-zero, so the check inserts nothing. The scheme is added only
  // for an existing entry, and try_emplace never replaces one that is already there.
  const bool existed = prtPool.count(key) != 0 && prtPool[key];
  PrtHandle entry = createSharedPRT(key);
  entry->lightingName = lighting;
  if (existed) lightSchemes.try_emplace(lighting);
  return entry;
}

void newInstanceForMesh(PrtHandle* self, const std::string& part1, const std::string& part2,
                        const std::string& part3, const PrtMeshHandle& mesh,
                        const PrtMeshHandle& blocker, PrtHandle& result) {
  const PRTData* pattern = self->get();
  if (pattern == nullptr) return;
  // Plain concatenation means that the parts "ab", "c", "" and "a", "bc", "" give the same key,
  // and so the same instance.
  const std::string key = part1 + part2 + part3;
  PrtHandle& pooled = prtInstancePool[key];
  // Only the first call for a key simulates; later calls return the pooled entry, whatever mesh
  // and blocker they pass.
  if (!pooled) {
    pooled = ownedHandle<PrtHandle>(new PRTData());
    pooled->numRays = pattern->numRays;
    pooled->numBounces = pattern->numBounces;
    pooled->order = pattern->order;
    pooled->numChannels = pattern->numChannels;
    // A failed computation still leaves the entry pooled without PRT data, so it is not retried
    // for this key.
    computePRT(*pooled.get(), mesh.get(), blocker.get());
  }
  result = pooled;
}

void prtRenderEffect(PrtHandle* self, const EffectHandle& effect) {
  render(self, effect, DrawKind::NoAlbedo);
}

void prtRenderEffectWithTexture(PrtHandle* self, const EffectHandle& effect) {
  render(self, effect, DrawKind::WithTexture);
}

void prtRenderEffectNoLightingUpdate(PrtHandle* self, const EffectHandle& effect) {
  render(self, effect, DrawKind::NoLightingUpdate);
}
