// Skin information and its conversion to a mesh for non-indexed vertex blending (see
// d3dx_hierarchy.h).
#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/gfx/vertex_layout.h"
#include "platform/mesh/d3dx_hierarchy.h"
#include "platform/mesh/mesh_access.h"

namespace {

using Influences = std::vector<std::pair<DWORD, float>>;  // (bone, weight)

// Faces of one attribute whose bones together fit the slots; `bones` gives each slot its bone, and
// the blend weights of the group's vertices follow that order.
struct Group {
  DWORD attribute;
  std::vector<DWORD> bones;  // slot order
  std::vector<DWORD> faces;  // of the source mesh
};

// One element carried from the source layout to the blended one.
struct ElementCopy {
  // Byte offsets of the element in the source and blended vertex, and its size in bytes.
  WORD from, to;
  UINT size;
};

// The layout of the blended mesh: position, the blend weights, then the source's other
// elements in their order.
std::vector<D3DVERTEXELEMENT9> blendedLayout(const ID3DXMesh& mesh, DWORD weights,
                                             std::vector<ElementCopy>& copies) {
  D3DVERTEXELEMENT9 source[MAX_FVF_DECL_SIZE];
  mesh.GetDeclaration(source);
  std::vector<D3DVERTEXELEMENT9> out = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
  // Position takes the first 12 bytes; the weights follow it.
  WORD offset = 12;
  if (weights > 0) {
    // FLOAT1 to FLOAT4 are consecutive types, so e.g. 3 weights give FLOAT3 and take 12 bytes.
    out.push_back({0, offset, BYTE(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLMETHOD_DEFAULT,
                   D3DDECLUSAGE_BLENDWEIGHT, 0});
    offset = WORD(offset + 4 * weights);
  }
  for (UINT i = 0; i < MAX_FVF_DECL_SIZE && source[i].Stream != 0xFF; ++i) {
    D3DVERTEXELEMENT9 e = source[i];
    // The source's position and blend data are replaced, and elements of other streams are
    // dropped.
    if (e.Stream != 0 || e.Usage == D3DDECLUSAGE_POSITION || e.Usage == D3DDECLUSAGE_BLENDWEIGHT ||
        e.Usage == D3DDECLUSAGE_BLENDINDICES)
      continue;
    // E.g. a normal at source offset 12, behind 2 weights, lands at 12 + 8 = 20.
    copies.push_back({e.Offset, offset, gfx::declTypeSize(e.Type)});
    e.Offset = offset;
    offset = WORD(offset + gfx::declTypeSize(e.Type));
    out.push_back(e);
  }
  out.push_back(D3DDECL_END());
  return out;
}

}  // namespace

ID3DXSkinInfo::ID3DXSkinInfo(std::vector<Bone> bones, DWORD numVertices)
    : bones_(std::move(bones)), numVertices_(numVertices) {}

ULONG ID3DXSkinInfo::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

const char* ID3DXSkinInfo::GetBoneName(DWORD bone) const {
  return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr;
}

D3DXMATRIX* ID3DXSkinInfo::GetBoneOffsetMatrix(DWORD bone) {
  return bone < bones_.size() ? &bones_[bone].offset : nullptr;
}

DWORD ID3DXSkinInfo::GetNumBoneInfluences(DWORD bone) const {
  return bone < bones_.size() ? DWORD(bones_[bone].vertices.size()) : 0;
}

// The caller's arrays must hold GetNumBoneInfluences(bone) entries each.
HRESULT ID3DXSkinInfo::GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) const {
  if (bone >= bones_.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
  std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
  std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
  return D3D_OK;
}

HRESULT ID3DXSkinInfo::GetMaxVertexInfluences(DWORD* maxVertexInfluences) const {
  if (!maxVertexInfluences) return D3DERR_INVALIDCALL;
  // Counts every listed entry per vertex, including zero weights and repeats, e.g. a vertex in
  // three bones' lists counts 3; vertices beyond numVertices_ are ignored.
  std::vector<DWORD> counts(numVertices_, 0);
  for (const Bone& b : bones_)
    for (DWORD v : b.vertices)
      if (v < numVertices_) ++counts[v];
  *maxVertexInfluences = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  return D3D_OK;
}

// The three unnamed arguments are neither read nor written.
HRESULT ID3DXSkinInfo::ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD*,
                                            DWORD*, DWORD*, ID3DXBuffer** vertexRemap,
                                            DWORD* maxFaceInfluences, DWORD* numBoneCombinations,
                                            ID3DXBuffer** boneCombinationTable,
                                            ID3DXMesh** blendedMesh) {
  if (!mesh || !maxFaceInfluences || !numBoneCombinations || !boneCombinationTable ||
      !blendedMesh)
    return D3DERR_INVALIDCALL;
  // The outputs are cleared first, so a failure leaves them null; vertexRemap is never filled.
  if (vertexRemap) *vertexRemap = nullptr;
  *blendedMesh = nullptr;
  *boneCombinationTable = nullptr;
  const DWORD vertexCount = mesh->GetNumVertices();
  std::vector<Influences> influences(vertexCount);
  // The influences per source vertex; zero weights and vertices outside the mesh are left out, so
  // such a bone takes no slot for that vertex.
  for (DWORD b = 0; b < bones_.size(); ++b)
    for (size_t i = 0; i < bones_[b].vertices.size(); ++i)
      if (bones_[b].vertices[i] < vertexCount && bones_[b].weights[i] != 0)
        influences[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});

  const std::vector<DWORD> corners = meshgeometry::triangles(*mesh);
  const DWORD faceCount = DWORD(corners.size() / 3);
  DWORD* sourceAttributes = nullptr;
  mesh->LockAttributeBuffer(D3DLOCK_READONLY, &sourceAttributes);
  std::vector<DWORD> attributes(sourceAttributes, sourceAttributes + mesh->GetNumFaces());
  mesh->UnlockAttributeBuffer();

  // The bones of each face, and the most any face needs.
  std::vector<std::vector<DWORD>> faceBones(faceCount);
  // Starts at 1, so a mesh without influences still gets one slot per group and zero weight
  // elements.
  DWORD maxBones = 1;
  for (DWORD f = 0; f < faceCount; ++f) {
    for (int k = 0; k < 3; ++k)
      for (const auto& [bone, weight] : influences[corners[f * 3 + k]]) faceBones[f].push_back(bone);
    std::sort(faceBones[f].begin(), faceBones[f].end());
    // The union of the three corners' bones, e.g. {2,5}, {5} and {7} give {2,5,7} and need 3
    // slots.
    faceBones[f].erase(std::unique(faceBones[f].begin(), faceBones[f].end()), faceBones[f].end());
    maxBones = std::max(maxBones, DWORD(faceBones[f].size()));
  }

  // Faces by attribute into groups whose bones fit the slots.
  std::vector<DWORD> order(faceCount);
  std::iota(order.begin(), order.end(), 0);
  // Stable sorting keeps the source face order within each attribute.
  std::stable_sort(order.begin(), order.end(),
                   [&](DWORD a, DWORD b) { return attributes[a] < attributes[b]; });
  std::vector<Group> groups;
  for (DWORD f : order) {
    // Greedy grouping: a face joins the last group when it has the same attribute and the union of
    // bones still fits maxBones. E.g. with maxBones 3, a group {2,5} takes a face {5,7} as
    // {2,5,7}, but a following face {1} opens a new group. One attribute can thus span several
    // groups.
    if (!groups.empty() && groups.back().attribute == attributes[f]) {
      std::vector<DWORD> merged = groups.back().bones;
      for (DWORD bone : faceBones[f])
        if (std::find(merged.begin(), merged.end(), bone) == merged.end()) merged.push_back(bone);
      if (merged.size() <= maxBones) {
        groups.back().bones = std::move(merged);
        groups.back().faces.push_back(f);
        continue;
      }
    }
    groups.push_back({attributes[f], faceBones[f], {f}});
  }

  // Vertices per group, with the weights of the group's bones in slot order.
  std::vector<ElementCopy> copies;
  // One weight fewer than slots; the last slot's weight is left out, as fixed-function vertex
  // blending derives it from the others.
  const std::vector<D3DVERTEXELEMENT9> layout = blendedLayout(*mesh, maxBones - 1, copies);
  struct NewVertex {
    DWORD source;
    const Group* group;
  };
  std::vector<NewVertex> newVertices;
  std::vector<DWORD> newCorners;
  std::vector<DWORD> groupOfFace;
  std::vector<std::pair<DWORD, DWORD>> groupVertexRange;
  constexpr DWORD kNotMade = 0xFFFFFFFF;
  std::vector<DWORD> made(vertexCount, kNotMade);  // per group: source vertex -> new vertex
  for (const Group& g : groups) {
    const DWORD first = DWORD(newVertices.size());
    for (DWORD f : g.faces) {
      for (int k = 0; k < 3; ++k) {
        const DWORD source = corners[f * 3 + k];
        // `made` is not reset between groups; an entry below `first` belongs to an earlier group,
        // so each group gets its own contiguous copies of the source vertices it uses.
        if (made[source] == kNotMade || made[source] < first) {
          made[source] = DWORD(newVertices.size());
          newVertices.push_back({source, &g});
        }
        newCorners.push_back(made[source]);
      }
      // The new mesh's attribute is the group number; the source attribute lives on in the table's
      // records.
      groupOfFace.push_back(DWORD(&g - groups.data()));
    }
    groupVertexRange.push_back({first, DWORD(newVertices.size()) - first});
  }

  const DWORD outVertices = DWORD(newVertices.size());
  // The low 16 bits of the options are kept, and 32-bit indices are used only above 65,536
  // vertices, which is the most 16-bit indices 0 to 65,535 can address.
  const DWORD meshOptions = (options & 0xFFFF) | (outVertices > 0x10000 ? D3DXMESH_32BIT : 0);
  ID3DXMesh* out = nullptr;
  IDirect3DDevice9* device = nullptr;
  // GetDevice adds a reference to the device, which is released once the mesh is created.
  mesh->GetDevice(&device);
  const HRESULT created = D3DXCreateMesh(faceCount, outVertices, meshOptions, layout.data(), device, &out);
  device->Release();
  if (created != D3D_OK) return created;

  const BYTE* from = nullptr;
  BYTE* to = nullptr;
  const DWORD fromStride = mesh->GetNumBytesPerVertex(), toStride = out->GetNumBytesPerVertex();
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&from)));
  out->LockVertexBuffer(0, reinterpret_cast<void**>(&to));
  const int sourcePosition =
      meshgeometry::elementOffset(*mesh, D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3);
  for (DWORD v = 0; v < outVertices; ++v) {
    const BYTE* source = from + size_t(newVertices[v].source) * fromStride;
    BYTE* target = to + size_t(v) * toStride;
    // Without a float3 position in the source, the position bytes are not written.
    if (sourcePosition >= 0) std::memcpy(target, source + sourcePosition, 12);
    const std::vector<DWORD>& slots = newVertices[v].group->bones;
    // A slot's weight is the vertex's weight for that slot's bone, or 0 when the bone does not
    // touch this vertex; the last slot is skipped, as the layout has no room for it.
    for (DWORD s = 0; s + 1 < maxBones; ++s) {
      float weight = 0;
      if (s < slots.size())
        for (const auto& [bone, w] : influences[newVertices[v].source])
          if (bone == slots[s]) weight = w;
      std::memcpy(target + 12 + s * 4, &weight, 4);
    }
    for (const ElementCopy& c : copies) std::memcpy(target + c.to, source + c.from, c.size);
  }
  out->UnlockVertexBuffer();
  mesh->UnlockVertexBuffer();

  void* indices = nullptr;
  out->LockIndexBuffer(0, &indices);
  // Corners were made group by group, so each group's faces are contiguous, matching the face
  // starts counted below.
  for (size_t i = 0; i < newCorners.size(); ++i) {
    if (meshOptions & D3DXMESH_32BIT) static_cast<DWORD*>(indices)[i] = newCorners[i];
    else static_cast<WORD*>(indices)[i] = WORD(newCorners[i]);
  }
  out->UnlockIndexBuffer();
  DWORD* outAttributes = nullptr;
  out->LockAttributeBuffer(0, &outAttributes);
  std::copy(groupOfFace.begin(), groupOfFace.end(), outAttributes);
  out->UnlockAttributeBuffer();

  // The table: one record per group, then each group's bone slots.
  const size_t records = groups.size() * sizeof(D3DXBONECOMBINATION);
  D3DXCreateBuffer(DWORD(records + groups.size() * maxBones * sizeof(DWORD)), boneCombinationTable);
  auto* table = static_cast<D3DXBONECOMBINATION*>((*boneCombinationTable)->GetBufferPointer());
  auto* slots = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(table) + records);
  std::vector<D3DXATTRIBUTERANGE> ranges;
  DWORD faceStart = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    const DWORD faces = DWORD(groups[g].faces.size());
    DWORD* boneIds = slots + g * maxBones;
    for (DWORD s = 0; s < maxBones; ++s)
      boneIds[s] = s < groups[g].bones.size() ? groups[g].bones[s] : kUnusedBone;
    table[g] = {groups[g].attribute, faceStart, faces, groupVertexRange[g].first,
                groupVertexRange[g].second, boneIds};
    // Ranges are keyed by group number, matching the attributes written above, so subset g draws
    // group g.
    ranges.push_back({DWORD(g), faceStart, faces, groupVertexRange[g].first,
                      groupVertexRange[g].second});
    faceStart += faces;
  }
  out->SetAttributeTable(ranges.data(), DWORD(ranges.size()));
  *maxFaceInfluences = maxBones;
  *numBoneCombinations = DWORD(groups.size());
  *blendedMesh = out;
  return D3D_OK;
}
