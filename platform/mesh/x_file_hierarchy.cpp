// Mesh hierarchies from mesh files: frames, one container per mesh with its skin, and the
// animation sets (see d3dx_hierarchy.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/mesh/d3dx_hierarchy.h"
#include "platform/mesh/mesh_access.h"
#include "platform/mesh/x_file_geometry.h"
#include "platform/mesh/x_file_parser.h"

namespace xfile {
namespace {

// Used when the file gives no positive AnimTicksPerSecond; key times are divided by it, so time
// 9600 becomes 2 seconds.
constexpr double kDefaultTicksPerSecond = 4800;
// An AnimationKey claiming more keys than this is skipped whole.
constexpr DWORD kMaxKeys = 1u << 20;

// Holds references to the parsed objects and the caller's error string, so both must outlive it;
// named_ indexes the objects once, at construction.
class HierarchyBuilder {
 public:
  HierarchyBuilder(const std::vector<DataObject>& objects, DWORD options,
                   IDirect3DDevice9* device, ID3DXAllocateHierarchy* allocator,
                   std::string& error)
      : objects_(objects), named_(objects), options_(options), device_(device),
        allocator_(allocator), error_(error) {}

  // The top-level frames as siblings, an unnamed frame first when meshes stand outside frames.
  D3DXFRAME* build() {
    // A Mesh met at top level puts one unnamed frame at the front of the list; later Frames go
    // after it. Frames A, then a Mesh, give root = loose, then A, and next stays at A's sibling
    // link.
    D3DXFRAME* root = nullptr;
    D3DXFRAME** next = &root;
    D3DXFRAME* loose = nullptr;
    for (const DataObject& o : objects_) {
      if (o.type == "Mesh") {
        if (!loose) {
          loose = newFrame("", nullptr);
          if (!loose) return fail(root);
          loose->pFrameSibling = root;
          root = loose;
          // With no frame built yet, next still pointed at root, so it moves to the new frame's
          // sibling link or the next frame would replace it.
          if (next == &root) next = &loose->pFrameSibling;
        }
        if (!addContainer(o, loose)) return fail(root);
      } else if (o.type == "Frame") {
        D3DXFRAME* frame = makeFrame(o, 1);
        if (!frame) return fail(root);
        *next = frame;
        next = &frame->pFrameSibling;
      }
    }
    // An empty result still returns null; the message tells the caller why.
    if (!root) error_ = "no frame or mesh in the file";
    return root;
  }

  ID3DXAnimationController* animations(D3DXFRAME* root) {
    // Every positive AnimTicksPerSecond is taken in turn, so the last one in the file wins.
    double ticks = kDefaultTicksPerSecond;
    for (const DataObject& o : objects_)
      if (o.type == "AnimTicksPerSecond" && !o.numbers.empty() && o.numbers[0] > 0)
        ticks = o.numbers[0];
    std::vector<ID3DXAnimationSet*> sets;
    std::vector<ID3DXAnimationSet::Track> loose;
    // Each AnimationSet becomes one set; Animations outside any set are gathered into one unnamed
    // set added last. Without any sets the controller is null.
    for (const DataObject& o : objects_) {
      if (o.type == "AnimationSet") {
        std::vector<ID3DXAnimationSet::Track> tracks;
        for (const DataObject& animation : o.children)
          if (animation.type == "Animation") addTrack(animation, root, ticks, tracks);
        sets.push_back(new ID3DXAnimationSet(o.name, std::move(tracks)));
      } else if (o.type == "Animation") {
        addTrack(o, root, ticks, loose);
      }
    }
    if (!loose.empty()) sets.push_back(new ID3DXAnimationSet("", std::move(loose)));
    return sets.empty() ? nullptr : new ID3DXAnimationController(std::move(sets));
  }

 private:
  // D3DXFrameDestroy follows children and siblings, so the whole partial list goes; a more
  // specific message already set is kept.
  D3DXFRAME* fail(D3DXFRAME* built) {
    if (built) D3DXFrameDestroy(built, allocator_);
    if (error_.empty()) error_ = "the allocator refused a frame or a mesh";
    return nullptr;
  }

  // The link fields are cleared here rather than trusting the allocator; the transform is written
  // only when one is given, so the unnamed frame keeps what the allocator set.
  D3DXFRAME* newFrame(const std::string& name, const D3DXMATRIX* transform) {
    D3DXFRAME* frame = nullptr;
    if (allocator_->CreateFrame(name.c_str(), &frame) != D3D_OK || !frame) return nullptr;
    if (transform) frame->TransformationMatrix = *transform;
    frame->pMeshContainer = nullptr;
    frame->pFrameSibling = nullptr;
    frame->pFrameFirstChild = nullptr;
    return frame;
  }

  D3DXFRAME* makeFrame(const DataObject& object, int depth) {
    D3DXMATRIX local;
    // Nesting deeper than kMaxDepth, or a short transform matrix, fails the whole build.
    if (depth > kMaxDepth || !frameTransform(object, local, error_)) return nullptr;
    D3DXFRAME* frame = newFrame(object.name, &local);
    if (!frame) return nullptr;
    // Child frames are appended in file order through this link pointer.
    D3DXFRAME** nextChild = &frame->pFrameFirstChild;
    for (const DataObject& child : object.children) {
      bool ok = true;
      if (child.type == "Frame") {
        *nextChild = makeFrame(child, depth + 1);
        ok = *nextChild != nullptr;
        if (ok) nextChild = &(*nextChild)->pFrameSibling;
      } else if (child.type == "Mesh") {
        ok = addContainer(child, frame);
      }
      if (!ok) {
        // The frame's sibling link is still null, so only this frame and the children linked so
        // far are destroyed.
        D3DXFrameDestroy(frame, allocator_);
        return nullptr;
      }
    }
    // Meshes defined elsewhere and named by reference get containers too; a reference that names
    // no Mesh is passed over.
    for (const std::string& reference : object.references)
      if (const DataObject* mesh = named_.find(reference, "Mesh"))
        if (!addContainer(*mesh, frame)) {
          D3DXFrameDestroy(frame, allocator_);
          return nullptr;
        }
    return frame;
  }

  // The skin of a mesh: each SkinWeights names file vertices; every mesh vertex made from one
  // of them (a copy for a second normal too) takes its weight.
  ID3DXSkinInfo* skinOf(const DataObject& mesh, const Geometry& g) {
    // The mesh vertices made from each file vertex.
    std::vector<std::vector<DWORD>> madeFrom;
    // Inverts origins: origins {0, 1, 2, 1} give madeFrom[1] = {1, 3}, so a weight on file vertex
    // 1 reaches both mesh vertices.
    for (DWORD v = 0; v < g.origins.size(); ++v) {
      if (g.origins[v] >= madeFrom.size()) madeFrom.resize(size_t(g.origins[v]) + 1);
      madeFrom[g.origins[v]].push_back(v);
    }
    std::vector<ID3DXSkinInfo::Bone> bones;
    for (const DataObject& weights : mesh.children) {
      if (weights.type != "SkinWeights") continue;
      const std::vector<double>& n = weights.numbers;
      const double count = n.empty() ? -1 : n[0];
      // Layout: count, count vertex numbers, count weights, then 16 offset-matrix numbers; count 2
      // needs 1 + 4 + 16 = 21 numbers. The test !(count >= 0) also rejects NaN.
      if (weights.strings.empty() || !(count >= 0) || n.size() < 1 + 2 * size_t(count) + 16) {
        error_ = "mesh " + mesh.name + ": skin weights shorter than their count";
        return nullptr;
      }
      ID3DXSkinInfo::Bone bone;
      bone.name = weights.strings[0];
      const size_t weightCount = size_t(count);
      for (size_t i = 0; i < weightCount; ++i) {
        const double fileVertex = n[1 + i];
        // Weights naming a file vertex that no mesh vertex came from are dropped.
        if (!(fileVertex >= 0) || fileVertex >= double(madeFrom.size())) continue;
        for (DWORD v : madeFrom[size_t(fileVertex)]) {
          bone.vertices.push_back(v);
          bone.weights.push_back(float(n[1 + weightCount + i]));
        }
      }
      // The 16 numbers after the weights fill the offset matrix row by row.
      for (int i = 0; i < 16; ++i) bone.offset.m[i / 4][i % 4] = float(n[1 + 2 * weightCount + size_t(i)]);
      bones.push_back(std::move(bone));
    }
    // The vertex count includes copies made for second normals, matching the device mesh.
    return new ID3DXSkinInfo(std::move(bones), DWORD(g.positions.size()));
  }

  // Each mesh is built alone, at identity, since its placement comes from the frames; a mesh with
  // no faces succeeds but adds no container.
  bool addContainer(const DataObject& object, D3DXFRAME* frame) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Geometry g;
    if (!appendMesh(object, identity, named_, g, error_)) return false;
    if (g.triangles.empty()) return true;  // nothing to draw: no container
    ID3DXMesh* mesh = nullptr;
    if (makeMesh(g, options_, device_, &mesh) != D3D_OK) {
      error_ = "the device could not hold mesh " + object.name;
      return false;
    }
    ID3DXSkinInfo* skin = nullptr;
    const bool skinned = childOfType(object, "SkinWeights") != nullptr;
    // A skin whose weights are short fails the container, and the mesh made for it is released.
    if (skinned && !(skin = skinOf(object, g))) {
      mesh->Release();
      return false;
    }
    // The buffer holds D3DXMATERIAL records with their texture names in the same block.
    ID3DXBuffer* materials = materialBuffer(g.materials);
    const D3DXMESHDATA data{D3DXMESHTYPE_MESH, mesh};
    D3DXMESHCONTAINER* container = nullptr;
    const HRESULT made = allocator_->CreateMeshContainer(
        object.name.c_str(), &data, static_cast<D3DXMATERIAL*>(materials->GetBufferPointer()),
        nullptr, DWORD(g.materials.size()), nullptr, skin, &container);
    // The allocator took references to what it keeps.
    materials->Release();
    mesh->Release();
    if (skin) skin->Release();
    if (made != D3D_OK || !container) return false;
    // New containers go to the front, so the last mesh added heads the frame's list.
    container->pNextMeshContainer = frame->pMeshContainer;
    frame->pMeshContainer = container;
    return true;
  }

  // Keys of one Animation object for the frame it names; frames not in the hierarchy are
  // skipped, malformed keys end the track's reading.
  void addTrack(const DataObject& animation, D3DXFRAME* root, double ticks,
                std::vector<ID3DXAnimationSet::Track>& tracks) {
    D3DXFRAME* frame = nullptr;
    // The first reference that names a frame in the hierarchy wins.
    for (const std::string& reference : animation.references)
      if (!frame) frame = D3DXFrameFind(root, reference.c_str());
    if (!frame) return;
    ID3DXAnimationSet::Track track{frame, {}, {}, {}, {}};
    for (const DataObject& key : animation.children) {
      if (key.type != "AnimationKey") continue;
      const std::vector<double>& n = key.numbers;
      // n[0] is the key kind, n[1] the key count; each key then gives a time, a value count and
      // that many values.
      if (n.size() < 2 || n[1] < 0 || n[1] > kMaxKeys) continue;
      // Kinds 0, 1, 2 and 4 with 4, 3, 3 and 16 values are kept; any other kind or value count is
      // read past and dropped.
      const int kind = int(n[0]);
      size_t at = 2;
      for (DWORD k = 0; k < DWORD(n[1]); ++k) {
        // Running out of numbers stops this AnimationKey only; later keys of the Animation are
        // still read.
        if (at + 2 > n.size()) break;
        const double time = n[at] / ticks;
        const size_t values = size_t(std::max(0.0, n[at + 1]));
        at += 2;
        if (at + values > n.size()) break;
        const double* v = &n[at];
        at += values;
        // The file gives w first, while D3DXQUATERNION takes x, y, z, w.
        if (kind == 0 && values == 4)  // w, x, y, z
          track.rotations.push_back({time, D3DXQUATERNION(float(v[1]), float(v[2]), float(v[3]), float(v[0]))});
        else if (kind == 1 && values == 3)
          track.scales.push_back({time, D3DXVECTOR3(float(v[0]), float(v[1]), float(v[2]))});
        else if (kind == 2 && values == 3)
          track.positions.push_back({time, D3DXVECTOR3(float(v[0]), float(v[1]), float(v[2]))});
        else if (kind == 4 && values == 16) {
          D3DXMATRIX m;
          for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(v[i]);
          track.matrices.push_back({time, m});
        }
      }
    }
    // Stable, so keys with equal times keep their file order.
    auto byTime = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(track.rotations.begin(), track.rotations.end(), byTime);
    std::stable_sort(track.scales.begin(), track.scales.end(), byTime);
    std::stable_sort(track.positions.begin(), track.positions.end(), byTime);
    std::stable_sort(track.matrices.begin(), track.matrices.end(), byTime);
    tracks.push_back(std::move(track));
  }

  const std::vector<DataObject>& objects_;
  const NamedObjects named_;
  DWORD options_;
  IDirect3DDevice9* device_;
  ID3DXAllocateHierarchy* allocator_;
  std::string& error_;
};

// world is local times parent in D3DX row-vector order; siblings are walked in the loop and
// children by recursion with this frame's world.
void growSphere(const D3DXFRAME* frame, const D3DXMATRIX& parent, std::vector<D3DXVECTOR3>& points) {
  for (; frame; frame = frame->pFrameSibling) {
    const D3DXMATRIX world = frame->TransformationMatrix * parent;
    for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      ID3DXMesh* mesh = c->MeshData.pMesh;
      if (!mesh) continue;
      // Meshes without a FLOAT3 position, or whose buffer will not lock, add no points.
      const int position =
          meshgeometry::elementOffset(*mesh, D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3);
      const BYTE* data = nullptr;
      if (position < 0 ||
          mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&data))) != D3D_OK)
        continue;
      for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
        D3DXVECTOR3 p;
        // 12 bytes: the three floats of the position element.
        std::memcpy(&p, data + size_t(v) * mesh->GetNumBytesPerVertex() + position, 12);
        D3DXVec3TransformCoord(&p, &p, &world);
        points.push_back(p);
      }
      mesh->UnlockVertexBuffer();
    }
    growSphere(frame->pFrameFirstChild, world, points);
  }
}

}  // namespace

HRESULT loadHierarchy(const void* memory, DWORD sizeOfMemory, DWORD options,
                      IDirect3DDevice9* device, ID3DXAllocateHierarchy* allocator,
                      D3DXFRAME** frameHierarchy, ID3DXAnimationController** animationController,
                      std::string& error) {
  if (!device || !allocator || !frameHierarchy) return D3DERR_INVALIDCALL;
  *frameHierarchy = nullptr;
  // Outputs are cleared first, so every failure leaves them null.
  if (animationController) *animationController = nullptr;
  std::vector<DataObject> objects;
  if (!parse(memory, sizeOfMemory, objects, error)) return E_FAIL;
  HierarchyBuilder builder(objects, options, device, allocator, error);
  D3DXFRAME* root = builder.build();
  if (!root) return E_FAIL;
  *frameHierarchy = root;
  // Built after the frames, since tracks find their frames by name in root.
  if (animationController) *animationController = builder.animations(root);
  return D3D_OK;
}

}  // namespace xfile

HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* memory, DWORD sizeOfMemory,
                                           DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocator, void*,
                                           D3DXFRAME** frameHierarchy,
                                           ID3DXAnimationController** animationController) {
  // The loader's message has no way out through this interface and is dropped.
  std::string error;
  return xfile::loadHierarchy(memory, sizeOfMemory, options, device, allocator, frameHierarchy,
                              animationController, error);
}

// Frees the child subtree and the whole sibling chain before the frame's own containers and the
// frame, so passing the root frees every top-level frame.
HRESULT D3DXFrameDestroy(D3DXFRAME* frame, ID3DXAllocateHierarchy* allocator) {
  if (!frame || !allocator) return D3DERR_INVALIDCALL;
  if (frame->pFrameFirstChild) D3DXFrameDestroy(frame->pFrameFirstChild, allocator);
  if (frame->pFrameSibling) D3DXFrameDestroy(frame->pFrameSibling, allocator);
  for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c;) {
    D3DXMESHCONTAINER* next = c->pNextMeshContainer;
    allocator->DestroyMeshContainer(c);
    c = next;
  }
  return allocator->DestroyFrame(frame);
}

// Depth-first, a frame before its children and its children before its later siblings; the first
// match is returned and unnamed frames never match.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* frame, const char* name) {
  for (; frame && name; frame = frame->pFrameSibling) {
    if (frame->Name && std::strcmp(frame->Name, name) == 0) return const_cast<D3DXFRAME*>(frame);
    if (D3DXFRAME* found = D3DXFrameFind(frame->pFrameFirstChild, name)) return found;
  }
  return nullptr;
}

// The centre is the mean of every vertex position in world space and the radius the largest
// distance from it, so vertices given twice weigh twice; without any vertices both are zero and
// D3D_OK is returned.
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME* root, D3DXVECTOR3* center,
                                         float* radius) {
  if (!root || !center || !radius) return D3DERR_INVALIDCALL;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  std::vector<D3DXVECTOR3> points;
  xfile::growSphere(root, identity, points);
  *center = D3DXVECTOR3(0, 0, 0);
  *radius = 0;
  if (points.empty()) return D3D_OK;
  for (const D3DXVECTOR3& p : points) *center += p;
  *center /= float(points.size());
  for (const D3DXVECTOR3& p : points) {
    const D3DXVECTOR3 d = p - *center;
    *radius = std::max(*radius, D3DXVec3Length(&d));
  }
  return D3D_OK;
}
