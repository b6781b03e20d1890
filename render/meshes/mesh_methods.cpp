// The methods of `mesh` with the per-mesh lock of the editing accessors (see mesh_methods.h).
#include "render/meshes/mesh_methods.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/mesh/d3dx_mesh_geometry.h"
#include "render/meshes/mesh_deform.h"
#include "render/meshes/mesh_misuse.h"
#include "render/meshes/mesh_natives.h"
#include "render/state/camera_state.h"

namespace {

// The byte where each field ends in the editing layout; a mesh's vertex size must reach it, e.g.
// 24-byte vertices hold position and normal but not texture coordinates.
constexpr DWORD kPositionEnd = 12, kNormalEnd = 24, kUVEnd = 32;

// Meshes locked by lockVertex, with their vertex data.  Each holds a reference, so a mesh
// cannot be freed (and its address reused) while it is listed.
std::map<ID3DXMesh*, BYTE*>& lockedMeshes() {
  // Allocated once and never destroyed, so it stays usable for the whole run.
  static auto* locked = new std::map<ID3DXMesh*, BYTE*>;
  return *locked;
}

// The rest positions of radialDeform, three floats per vertex, filled by the first deformation and
// kept for the run.
std::vector<float>& restPositions() {
  static auto* rest = new std::vector<float>;
  return *rest;
}

bool layoutHolds(ID3DXMesh* mesh, DWORD fieldEnd, const char* method) {
  if (mesh->GetNumBytesPerVertex() >= fieldEnd) return true;
  reportMeshMisuse(MeshMisuse::LayoutTooSmall, method,
                   ("the mesh's " + std::to_string(mesh->GetNumBytesPerVertex()) +
                    "-byte vertices do not hold that field")
                       .c_str());
  return false;
}

// Vertex `index` of a mesh locked by lockVertex whose layout reaches `fieldEnd`, or null.
BYTE* lockedVertex(MeshHandle& mesh, int index, DWORD fieldEnd, const char* method) {
  // The checks run in order: empty handle (silent), not locked, vertex number, layout; the address
  // is the locked data plus index times stride, e.g. vertex 3 of 32-byte vertices sits at byte 96.
  if (!mesh) return nullptr;
  const auto locked = lockedMeshes().find(mesh.get());
  if (locked == lockedMeshes().end()) {
    reportMeshMisuse(MeshMisuse::NotLocked, method, "the mesh is not locked (call lockVertex first)");
    return nullptr;
  }
  if (index < 0 || DWORD(index) >= mesh->GetNumVertices()) {
    reportMeshMisuse(MeshMisuse::VertexOutOfRange, method,
                     ("vertex " + std::to_string(index) + " of a mesh of " +
                      std::to_string(mesh->GetNumVertices()))
                         .c_str());
    return nullptr;
  }
  if (!layoutHolds(mesh.get(), fieldEnd, method)) return nullptr;
  return locked->second + size_t(index) * mesh->GetNumBytesPerVertex();
}

// The mesh's vertex data locked for the object's lifetime (for the methods that lock
// themselves).
class ScopedLock {
 public:
  // data_ stays null when the lock fails, so the destructor unlocks only what it locked and
  // callers test data() first.
  explicit ScopedLock(ID3DXMesh* mesh) : mesh_(mesh) {
    void* data = nullptr;
    if (mesh_->LockVertexBuffer(0, &data) == D3D_OK) data_ = static_cast<BYTE*>(data);
  }
  ~ScopedLock() {
    if (data_) mesh_->UnlockVertexBuffer();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  BYTE* data() const { return data_; }

 private:
  ID3DXMesh* mesh_;
  BYTE* data_ = nullptr;
};

void copyPositions(const BYTE* vertices, DWORD count, DWORD stride, vectorN& out) {
  // Resizes the output to three floats per vertex whatever it held before, then copies the first
  // 12 bytes of each vertex.
  std::vector<float>& elements = out.ownElements();
  elements.assign(size_t(count) * 3, 0.0f);
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(&elements[size_t(i) * 3], vertices + size_t(i) * stride, 3 * sizeof(float));
}

}  // namespace

void meshDraw(MeshHandle& mesh) {
  if (!mesh) return;
  // Normals are renormalized after transformation, so a scaled world matrix does not change the
  // lighting.
  device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  // The number of materials for a mesh loaded by name, 1 for any other mesh.
  const DWORD subsets = subsetCountOf(mesh.get());
  for (DWORD i = 0; i < subsets; ++i) mesh->DrawSubset(i);
}

void meshLockVertex(MeshHandle& mesh) {
  // A mesh already listed stays as it is, so a second lockVertex neither locks again nor takes
  // another reference.
  if (!mesh || lockedMeshes().contains(mesh.get())) return;
  void* data = nullptr;
  if (mesh->LockVertexBuffer(0, &data) != D3D_OK) return;
  // The reference taken here is given back by releaseVertex; when the lock fails nothing is listed
  // and the accessors report the mesh as not locked.
  mesh->AddRef();
  lockedMeshes()[mesh.get()] = static_cast<BYTE*>(data);
}

int meshGetNumVertices(MeshHandle& mesh) { return mesh ? int(mesh->GetNumVertices()) : 0; }

void meshGetVertexData(MeshHandle& mesh, vectorN& positions) {
  // Vertex 0 is asked for only to run the checks, so a mesh of no vertices is reported as out of
  // range and the output keeps its value.
  if (!mesh || !lockedVertex(mesh, 0, kPositionEnd, "getVertexData")) return;
  copyPositions(lockedMeshes()[mesh.get()], mesh->GetNumVertices(), mesh->GetNumBytesPerVertex(),
                positions);
}

void meshGetVertex(MeshHandle& mesh, const int& index, vector3& position) {
  if (const BYTE* vertex = lockedVertex(mesh, index, kPositionEnd, "getVertex"))
    std::memcpy(&position, vertex, 12);
}

void meshGetNormal(MeshHandle& mesh, const int& index, vector3& normal) {
  if (const BYTE* vertex = lockedVertex(mesh, index, kNormalEnd, "getNormal"))
    std::memcpy(&normal, vertex + 12, 12);
}

void meshSetVertex(MeshHandle& mesh, const int& index, const vector3& position) {
  if (BYTE* vertex = lockedVertex(mesh, index, kPositionEnd, "setVertex"))
    std::memcpy(vertex, &position, 12);
}

void meshSetUV(MeshHandle& mesh, const int& index, const float& u, const float& v) {
  if (BYTE* vertex = lockedVertex(mesh, index, kUVEnd, "setUV")) {
    // u at byte 24 and v at byte 28, each a 4-byte float.
    std::memcpy(vertex + 24, &u, 4);
    std::memcpy(vertex + 28, &v, 4);
  }
}

void meshReleaseVertex(MeshHandle& mesh, int recomputeNormals) {
  if (!mesh) return;
  const auto locked = lockedMeshes().find(mesh.get());
  if (locked != lockedMeshes().end()) {
    // Removed from the list before Release, which may drop the last reference and free the mesh.
    lockedMeshes().erase(locked);
    mesh->UnlockVertexBuffer();
    mesh->Release();
  }
  // Runs whether or not the mesh was locked here; any other value, such as 2, leaves the normals
  // as they are.
  if (recomputeNormals == 1) D3DXComputeNormals(mesh.get(), nullptr);
}

void meshUpdateSphereEnvMap(MeshHandle& mesh, int recomputeNormals) {
  if (!mesh || !layoutHolds(mesh.get(), kUVEnd, "updateSphereEnvMap")) return;
  {
    ScopedLock lock(mesh.get());
    if (!lock.data()) return;
    D3DMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    // Only the world translation is used: the eye direction runs from the object's origin to the
    // camera, whatever the rotation or scale.
    const D3DXVECTOR3 origin(world._41, world._42, world._43);
    D3DXVECTOR3 eye = D3DXVECTOR3(cameraState.position) - origin;
    D3DXVec3Normalize(&eye, &eye);
    sphereEnvMapUVs(lock.data(), mesh->GetNumVertices(), mesh->GetNumBytesPerVertex(), eye);
  }
  // Outside the block, so the buffer is already unlocked when the normals are recomputed.
  if (recomputeNormals == 1) D3DXComputeNormals(mesh.get(), nullptr);
}

void meshRadialDeform(MeshHandle& mesh, float t, float s, float k, float a, float b) {
  if (!mesh) return;
  ScopedLock lock(mesh.get());
  if (!lock.data()) return;
  const DWORD count = mesh->GetNumVertices(), stride = mesh->GetNumBytesPerVertex();
  std::vector<float>& rest = restPositions();
  // The first call takes the mesh's current positions as the rest positions.
  if (rest.empty()) {
    rest.resize(size_t(count) * 3);
    for (DWORD i = 0; i < count; ++i)
      std::memcpy(&rest[size_t(i) * 3], lock.data() + size_t(i) * stride, 3 * sizeof(float));
  }
  // Only the vertex count is compared, so another mesh of the same count is deformed against the
  // first mesh's rest positions.
  if (rest.size() != size_t(count) * 3) {
    reportMeshMisuse(MeshMisuse::DeformOtherMesh, "radialDeform",
                     ("the rest positions kept are those of a mesh of " +
                      std::to_string(rest.size() / 3) + " vertices, this one has " +
                      std::to_string(count))
                         .c_str());
    return;
  }
  radialDeformVertices(lock.data(), count, stride, rest.data(), t, s, k, a, b);
}

void meshGetVertices(MeshHandle& mesh, vectorN& positions) {
  if (!mesh) return;
  // Locks for itself, so it needs no lockVertex.
  ScopedLock lock(mesh.get());
  if (lock.data())
    copyPositions(lock.data(), mesh->GetNumVertices(), mesh->GetNumBytesPerVertex(), positions);
}
