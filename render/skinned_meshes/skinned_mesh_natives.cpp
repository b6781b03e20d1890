// Skinned meshes by name and their methods (see skinned_mesh_natives.h).
#include "render/skinned_meshes/skinned_mesh_natives.h"

#include <cstdio>
#include <map>
#include <vector>

#include "core/fatal.h"
#include "core/process_state.h"
#include "render/state/state_trackers.h"
#include "render/textures/texture_natives.h"
#include "store/rw_database.h"

namespace {

// Each name's mesh, with the file's bytes it was built from: the store hands them out without
// ever freeing them, so they stay reachable here for the run.
struct NamedSkinnedMesh {
  SkinnedMeshHandle mesh;
  RwRawHandle bytes;
};

std::map<std::string, NamedSkinnedMesh>& skinnedMeshes() {
  static auto* meshes = new std::map<std::string, NamedSkinnedMesh>;
  return *meshes;
}

}  // namespace

SkinnedMeshHandle createSkinnedMeshFromFile(const std::string& name) {
  const auto known = skinnedMeshes().find(name);
  if (known != skinnedMeshes().end()) return known->second.mesh;
  RwDataHandler_Raw handler;
  RwRawHandle bytes;
  std::string missing;
  if (activeStore) activeStore->load(name, handler, bytes, 0, missing);
  if (!activeStore || !missing.empty() || !bytes) {
    std::vector<char> message(name.size() + 64);
    std::snprintf(message.data(), message.size(), "Error loading skinned mesh (%s) - Abort",
                  name.c_str());
    scriptFatalError(message.data());
    return SkinnedMeshHandle();  // the authoring mode plays on without it
  }
  // Bytes another part loaded under this name come from the cache without the handler.
  const uint32_t size = handler.data ? handler.size : activeStore->getSize(name);
  SkinnedMeshHandle mesh = ownedHandle<SkinnedMeshHandle>(new CSkinMesh9(device, bytes.get(), size));
  skinnedMeshes()[name] = {mesh, bytes};
  return mesh;
}

void skinnedMeshDraw(SkinnedMeshHandle& mesh, float time) {
  if (!mesh) return;
  setTrackedRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  D3DXMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  mesh->draw(time, world);
}

void skinnedMeshSetOverloadMaterial(SkinnedMeshHandle& mesh, int overload) {
  if (mesh) mesh->overloadMaterial = overload != 0;
}

void skinnedMeshSetOverloadTexture(SkinnedMeshHandle& mesh, int overload) {
  if (mesh) mesh->overloadTexture = overload != 0;
}
