// Mesh constructors, the subset-count map and the letter cache (see mesh_natives.h).
#include "render/meshes/mesh_natives.h"

#include <cstdio>
#include <map>
#include <vector>

#include "core/fatal.h"
#include "core/process_state.h"
#include "platform/mesh/d3dx_shapes.h"
#include "platform/mesh/gdi_fonts.h"
#include "render/meshes/mesh_loader.h"
#include "render/textures/texture_natives.h"
#include "store/rw_database.h"

namespace {

constexpr float kTextDeviation = 0.001f;
constexpr float kLetterExtrusion = 0.1f;

std::map<const ID3DXMesh*, DWORD>& subsetCounts() {
  static auto* counts = new std::map<const ID3DXMesh*, DWORD>;
  return *counts;
}

std::map<std::string, MeshHandle>& letterCache() {
  static auto* cache = new std::map<std::string, MeshHandle>;
  return *cache;
}

// A mesh made here may sit where a freed mesh loaded by name was; it must not inherit that
// mesh's subset count.
MeshHandle ownedMesh(ID3DXMesh* mesh) {
  if (!mesh) return MeshHandle();
  subsetCounts().erase(mesh);
  return ownedHandle<MeshHandle>(mesh);
}

MeshHandle loadMesh(const std::string& name, RwDataHandler_Mesh& handler, uint32_t flags) {
  MeshHandle handle;
  std::string missing;
  if (activeStore) activeStore->load(name, handler, handle, flags, missing);
  if (!activeStore || !missing.empty() || !handle) {
    if (!missing.empty()) std::printf("Error loading mesh (%s): %s\n", name.c_str(), missing.c_str());
    std::vector<char> message(name.size() + 64);
    std::snprintf(message.data(), message.size(), "Error loading mesh (%s) - Abort", name.c_str());
    scriptFatalError(message.data());
  }
  return handle;
}

MeshHandle loadShared(const std::string& name, bool systemMemory, bool computeNormals,
                      bool addTangents, bool addTangentsAndBinormals) {
  RwDataHandler_Mesh handler;
  handler.systemMemory = systemMemory;
  handler.computeNormals = computeNormals;
  handler.addTangents = addTangents;
  handler.addTangentsAndBinormals = addTangentsAndBinormals;
  MeshHandle handle = loadMesh(name, handler, 0);
  // A name met before is shared from the cache without a load, so the handler saw no file:
  // the count entered at the first load stays.
  if (handler.materialCount > 0) subsetCounts()[handle.get()] = handler.materialCount;
  return handle;
}

std::wstring widened(const std::string& text) {
  std::wstring wide;
  for (unsigned char c : text) wide += wchar_t(c);
  return wide;
}

}  // namespace

MeshHandle createMeshFromFile(const std::string& name) {
  return loadShared(name, false, false, false, false);
}

MeshHandle createEditableMeshFromFile(const std::string& name) {
  return loadShared(name, true, false, false, false);
}

MeshHandle createMeshFromFile_withTangents(const std::string& name) {
  return loadShared(name, true, false, true, false);
}

MeshHandle createMeshFromFile_withBinormals(const std::string& name) {
  return loadShared(name, true, true, true, true);
}

MeshHandle createMeshFromFile_uniqueInstance(const std::string& name, int systemMemory) {
  RwDataHandler_Mesh handler;
  handler.systemMemory = systemMemory != 0;
  // The store shares a name already loaded shared even for a unique load; that mesh keeps its
  // subsets.  A mesh built here must not inherit a freed mesh's count.
  const bool shared = activeStore && activeStore->isLoaded(name);
  MeshHandle handle = loadMesh(name, handler, LOAD_UNIQUE);
  if (!shared) subsetCounts().erase(handle.get());
  return handle;
}

MeshHandle createTeapot() {
  ID3DXMesh* mesh = nullptr;
  D3DXCreateTeapot(device, &mesh, nullptr);
  return ownedMesh(mesh);
}

MeshHandle createText(const std::string& face, const std::string& text, const float& extrusion) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_ONLY_PRECIS, 0, ANTIALIASED_QUALITY, 0, widened(face).c_str());
  if (!font) {
    ReleaseDC(nullptr, dc);
    return MeshHandle();
  }
  HGDIOBJ previous = SelectObject(dc, font);
  ID3DXMesh* mesh = nullptr;
  D3DXCreateTextW(device, dc, widened(text).c_str(), kTextDeviation, extrusion, &mesh, nullptr,
                  nullptr);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return ownedMesh(mesh);
}

MeshHandle createMesh_GetFontLetter(const std::string& face, const std::string& letter) {
  const auto cached = letterCache().find(letter);
  if (cached != letterCache().end()) return cached->second;
  std::string first = letter.substr(0, 1);
  if (first == " ") first = "_";
  MeshHandle mesh = createText(face, first, kLetterExtrusion);
  letterCache()[letter] = mesh;
  return mesh;
}

DWORD subsetCountOf(const ID3DXMesh* mesh) {
  const auto found = subsetCounts().find(mesh);
  return found != subsetCounts().end() ? found->second : 1;
}
