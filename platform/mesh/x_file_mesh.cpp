// Mesh files into one mesh: frames, meshes, normals, texture coordinates, vertex colours and
// material lists (see d3dx_x_file.h for the numbering and layout rules).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_x_file.h"
#include "platform/mesh/x_file_parser.h"

namespace xfile {
namespace {

// A count above either limit is refused by Numbers::count, and the merged mesh may not pass them
// either.
constexpr DWORD kMaxVertices = 1u << 24;
constexpr DWORD kMaxTriangles = 1u << 24;

struct Material {
  D3DMATERIAL9 material{};
  std::string texture;
};

// White diffuse; every other material field stays zero.
Material defaultMaterial() {
  Material m;
  m.material.Diffuse = {1, 1, 1, 1};
  return m;
}

// Everything the file's meshes give, merged, before it becomes a device mesh.
struct Geometry {
  std::vector<D3DXVECTOR3> positions, normals;
  std::vector<D3DXVECTOR2> uvs;
  std::vector<D3DCOLOR> colors;
  bool hasNormals = false, hasUVs = false, hasColors = false;
  std::vector<DWORD> triangles;  // three vertex numbers per face
  std::vector<DWORD> attributes;  // one per face
  std::vector<Material> materials;
};

// Reads the numbers of one data object in order, refusing to read past them.
class Numbers {
 public:
  // Keeps a reference to the object's numbers, so the object must outlive the reader; next_ is the
  // read position.
  explicit Numbers(const DataObject& object) : values_(object.numbers) {}
  // Accepts only whole numbers in [0, limit]: 3.5, -1 and NaN fail. A rejected value has still
  // been consumed.
  bool count(DWORD& out, DWORD limit) {
    if (next_ >= values_.size()) return false;
    const double v = values_[next_++];
    if (!(v >= 0 && v <= limit) || v != std::floor(v)) return false;
    out = DWORD(v);
    return true;
  }
  // Any value is accepted, with no range check.
  bool real(float& out) {
    if (next_ >= values_.size()) return false;
    out = float(values_[next_++]);
    return true;
  }
  size_t left() const { return values_.size() - next_; }

 private:
  const std::vector<double>& values_;
  size_t next_ = 0;
};

const DataObject* childOfType(const DataObject& object, const char* type) {
  for (const DataObject& child : object.children)
    if (child.type == type) return &child;
  return nullptr;
}

D3DCOLOR packColor(float r, float g, float b, float a) {
  // Each channel is clamped to [0, 1] and rounded to 0..255, so 0.5 gives 128; the result is
  // packed as ARGB.
  auto channel = [](float c) { return DWORD(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

class Builder {
 public:
  // Names at every depth go into a multimap, so a repeated name keeps every object and find
  // returns one of them.
  explicit Builder(const std::vector<DataObject>& objects) : objects_(objects) {
    for (const DataObject& o : objects) indexNames(o);
  }

  // Top-level objects are visited at identity; success needs at least one face somewhere in the
  // file.
  bool build(Geometry& geometry, std::string& error) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const DataObject& o : objects_)
      if (!visit(o, identity, geometry, error)) return false;
    if (geometry.triangles.empty()) {
      error = "no mesh with faces in the file";
      return false;
    }
    return true;
  }

 private:
  void indexNames(const DataObject& object) {
    if (!object.name.empty()) named_.emplace(object.name, &object);
    for (const DataObject& child : object.children) indexNames(child);
  }

  bool visit(const DataObject& object, const D3DXMATRIX& parent, Geometry& g,
             std::string& error) {
    if (object.type == "Mesh") return addMesh(object, parent, g, error);
    // Objects other than Mesh and Frame are ignored here, material lists being reached through
    // their meshes.
    if (object.type != "Frame") return true;
    D3DXMATRIX world = parent;
    if (const DataObject* local = childOfType(object, "FrameTransformMatrix")) {
      if (local->numbers.size() < 16) {
        error = "frame " + object.name + ": transform matrix needs 16 numbers";
        return false;
      }
      D3DXMATRIX m;
      for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(local->numbers[size_t(i)]);
      // The local matrix first, then the parent's, in D3DX row-vector order.
      D3DXMatrixMultiply(&world, &m, &parent);
    }
    for (const DataObject& child : object.children)
      if (!visit(child, world, g, error)) return false;
    // A frame may name a mesh defined elsewhere in the file.
    for (const std::string& reference : object.references) {
      // A mesh referenced by several frames is added once per reference, each copy placed by its
      // own frame.
      const auto found = named_.find(reference);
      if (found != named_.end() && found->second->type == "Mesh" &&
          !addMesh(*found->second, world, g, error))
        return false;
    }
    return true;
  }

  bool addMesh(const DataObject& mesh, const D3DXMATRIX& world, Geometry& g,
               std::string& error) {
    const std::string what = "mesh " + (mesh.name.empty() ? std::string("(unnamed)") : mesh.name);
    auto fail = [&](const std::string& message) {
      error = what + ": " + message;
      return false;
    };
    Numbers in(mesh);
    DWORD vertexCount = 0;
    // The vertex list is the count followed by three numbers per vertex.
    if (!in.count(vertexCount, kMaxVertices) || in.left() < size_t(vertexCount) * 3)
      return fail("vertex list shorter than its count");
    const DWORD base = DWORD(g.positions.size());
    // Summed in 64 bits so the check itself cannot wrap.
    if (base + uint64_t(vertexCount) > kMaxVertices) return fail("too many vertices");
    for (DWORD i = 0; i < vertexCount; ++i) {
      D3DXVECTOR3 p;
      // The count check above guarantees all three reads succeed.
      in.real(p.x), in.real(p.y), in.real(p.z);
      D3DXVec3TransformCoord(&p, &p, &world);
      g.positions.push_back(p);
    }
    // New vertices get a zero normal, zero texture coordinate and opaque white, keeping all four
    // arrays the same length.
    g.normals.resize(g.positions.size(), D3DXVECTOR3(0, 0, 0));
    g.uvs.resize(g.positions.size(), D3DXVECTOR2(0, 0));
    g.colors.resize(g.positions.size(), 0xFFFFFFFF);

    // Faces as lists of file vertex numbers.
    DWORD faceCount = 0;
    if (!in.count(faceCount, kMaxTriangles)) return fail("face count missing");
    // Each face is a corner count followed by that many vertex numbers, which count from this
    // mesh's first vertex.
    std::vector<std::vector<DWORD>> faces(faceCount);
    for (DWORD f = 0; f < faceCount; ++f) {
      DWORD corners = 0;
      if (!in.count(corners, 1u << 16) || in.left() < corners)
        return fail("face list shorter than its counts");
      faces[f].resize(corners);
      for (DWORD& index : faces[f]) {
        // Only the DWORD range is checked here; the test below holds the number to this mesh's
        // vertices.
        in.count(index, ~0u);
        if (index >= vertexCount)
          return fail("face " + std::to_string(f) + " uses vertex " + std::to_string(index) +
                      " of " + std::to_string(vertexCount));
      }
    }

    if (const DataObject* coords = childOfType(mesh, "MeshTextureCoords")) {
      Numbers t(*coords);
      DWORD count = 0;
      // The list must cover at least this mesh's vertices; extra pairs are ignored.
      if (!t.count(count, kMaxVertices) || count < vertexCount || t.left() < size_t(count) * 2)
        return fail("texture coordinates do not cover every vertex");
      for (DWORD i = 0; i < vertexCount; ++i) t.real(g.uvs[base + i].x), t.real(g.uvs[base + i].y);
      g.hasUVs = true;
    }
    if (const DataObject* colors = childOfType(mesh, "MeshVertexColors")) {
      Numbers c(*colors);
      DWORD count = 0;
      // Each entry is five numbers, vertex number then r, g, b, a; entries may come in any order
      // and vertices not listed stay white.
      if (!c.count(count, kMaxVertices) || c.left() < size_t(count) * 5)
        return fail("vertex colour list shorter than its count");
      for (DWORD i = 0; i < count; ++i) {
        DWORD index = 0;
        float r = 0, gr = 0, b = 0, a = 0;
        c.count(index, ~0u);
        c.real(r), c.real(gr), c.real(b), c.real(a);
        if (index >= vertexCount) return fail("vertex colour for vertex " + std::to_string(index));
        g.colors[base + index] = packColor(r, gr, b, a);
      }
      g.hasColors = true;
    }

    // Normals: each corner's normal index; a vertex met with a second, different normal is
    // copied.
    std::vector<std::vector<DWORD>> cornerVertices = faces;
    // Corner numbers shifted into the merged arrays; applyNormals may redirect corners to copies.
    for (auto& face : cornerVertices)
      for (DWORD& v : face) v += base;
    // Runs after texture coordinates and colours are filled, because copies take those from the
    // vertex they copy.
    if (const DataObject* normals = childOfType(mesh, "MeshNormals")) {
      if (!applyNormals(*normals, world, faces, base, cornerVertices, g, error))
        return fail(error);
      g.hasNormals = true;
    }

    // Faces default to material 0, the first of this mesh's materials.
    std::vector<DWORD> faceMaterials(faceCount, 0);
    // This mesh's materials are appended after earlier meshes', so its attributes are offset by
    // their count.
    const DWORD firstMaterial = DWORD(g.materials.size());
    if (const DataObject* list = childOfType(mesh, "MeshMaterialList")) {
      if (!readMaterialList(*list, faceMaterials, g, error)) return fail(error);
    } else {
      g.materials.push_back(defaultMaterial());
    }

    for (DWORD f = 0; f < faceCount; ++f) {
      const std::vector<DWORD>& c = cornerVertices[f];
      // Fan triangulation: a face of n corners gives n - 2 triangles, so the quad 0, 1, 2, 3 gives
      // (0, 1, 2) and (0, 2, 3); faces of fewer than three corners give none.
      for (size_t k = 1; k + 1 < c.size(); ++k) {
        if (g.attributes.size() >= kMaxTriangles) return fail("too many faces");
        g.triangles.insert(g.triangles.end(), {c[0], c[k], c[k + 1]});
        g.attributes.push_back(firstMaterial + faceMaterials[f]);
      }
    }
    return true;
  }

  // Normals are turned by world without its translation and made unit length; zero normals stay
  // zero.
  bool applyNormals(const DataObject& normals, const D3DXMATRIX& world,
                    const std::vector<std::vector<DWORD>>& faces, DWORD base,
                    std::vector<std::vector<DWORD>>& cornerVertices, Geometry& g,
                    std::string& error) {
    Numbers n(normals);
    DWORD count = 0;
    if (!n.count(count, kMaxVertices) || n.left() < size_t(count) * 3) {
      error = "normal list shorter than its count";
      return false;
    }
    std::vector<D3DXVECTOR3> values(count);
    for (D3DXVECTOR3& v : values) {
      n.real(v.x), n.real(v.y), n.real(v.z);
      D3DXVec3TransformNormal(&v, &v, &world);
      if (D3DXVec3LengthSq(&v) > 0) D3DXVec3Normalize(&v, &v);
    }
    DWORD faceCount = 0;
    if (!n.count(faceCount, kMaxTriangles) || faceCount != faces.size()) {
      error = "normal faces do not match the faces";
      return false;
    }
    const DWORD unclaimed = ~0u;
    // For each vertex of this mesh, the normal number that first set its normal.
    std::vector<DWORD> claimed(g.positions.size() - base, unclaimed);
    std::map<std::pair<DWORD, DWORD>, DWORD> copies;
    for (DWORD f = 0; f < faceCount; ++f) {
      DWORD corners = 0;
      if (!n.count(corners, 1u << 16) || corners != faces[f].size() || n.left() < corners) {
        error = "normal face " + std::to_string(f) + " does not match its face";
        return false;
      }
      for (DWORD k = 0; k < corners; ++k) {
        DWORD normal = 0;
        n.count(normal, ~0u);
        if (normal >= count) {
          error = "face " + std::to_string(f) + " uses normal " + std::to_string(normal) +
                  " of " + std::to_string(count);
          return false;
        }
        const DWORD fileVertex = faces[f][k];
        DWORD& owner = claimed[fileVertex];
        if (owner == unclaimed) {
          owner = normal;
          g.normals[base + fileVertex] = values[normal];
        } else if (owner != normal && values[owner] != values[normal]) {
          auto [copy, made] = copies.try_emplace({fileVertex, normal}, DWORD(g.positions.size()));
          if (made) {
            if (g.positions.size() >= kMaxVertices) {
              error = "too many vertices";
              return false;
            }
            g.positions.push_back(g.positions[base + fileVertex]);
            g.normals.push_back(values[normal]);
            g.uvs.push_back(g.uvs[base + fileVertex]);
            g.colors.push_back(g.colors[base + fileVertex]);
          }
          // The corner now uses the copy instead of the shared vertex.
          cornerVertices[f][k] = copy->second;
        }
      }
    }
    return true;
  }

  bool readMaterialList(const DataObject& list, std::vector<DWORD>& faceMaterials, Geometry& g,
                        std::string& error) {
    Numbers in(list);
    DWORD materialCount = 0, indexCount = 0;
    // Layout: material count, index count, then one material number per face.
    if (!in.count(materialCount, 1u << 16) || !in.count(indexCount, kMaxTriangles) ||
        in.left() < indexCount) {
      error = "material list shorter than its counts";
      return false;
    }
    // Faces beyond the list keep the last material listed.
    DWORD last = 0;
    for (DWORD f = 0; f < faceMaterials.size(); ++f) {
      if (f < indexCount) in.count(last, ~0u);
      // A count of zero still allows material 0, for which one default material is made below.
      if (last >= std::max<DWORD>(materialCount, 1)) {
        error = "face " + std::to_string(f) + " uses material " + std::to_string(last) + " of " +
                std::to_string(materialCount);
        return false;
      }
      faceMaterials[f] = last;
    }
    // Inline Material children come first, then materials named by reference; the i-th material of
    // the list is the i-th found, and any not found is the default.
    std::vector<const DataObject*> found;
    for (const DataObject& child : list.children)
      if (child.type == "Material") found.push_back(&child);
    for (const std::string& reference : list.references) {
      const auto named = named_.find(reference);
      if (named != named_.end() && named->second->type == "Material")
        found.push_back(named->second);
    }
    for (DWORD i = 0; i < std::max<DWORD>(materialCount, 1); ++i)
      g.materials.push_back(i < found.size() ? readMaterial(*found[i]) : defaultMaterial());
    return true;
  }

  static Material readMaterial(const DataObject& object) {
    Material m;
    const std::vector<double>& v = object.numbers;
    // Missing numbers read as 0; the layout is diffuse rgba, power, specular rgb, emissive rgb.
    auto at = [&](size_t i) { return i < v.size() ? float(v[i]) : 0.0f; };
    m.material.Diffuse = {at(0), at(1), at(2), at(3)};
    m.material.Power = at(4);
    m.material.Specular = {at(5), at(6), at(7), 1};
    m.material.Emissive = {at(8), at(9), at(10), 1};
    // The texture is the first string of the first TextureFilename child.
    if (const DataObject* texture = childOfType(object, "TextureFilename"))
      if (!texture->strings.empty()) m.texture = texture->strings.front();
    return m;
  }

  const std::vector<DataObject>& objects_;
  std::multimap<std::string, const DataObject*> named_;
};

// Records first, then the texture names packed after them with their terminators; each
// pTextureFilename points into the same buffer. Two materials, one with texture "a.png", need 2 *
// sizeof(D3DXMATERIAL) + 6 bytes.
ID3DXBuffer* materialBuffer(const std::vector<Material>& materials) {
  size_t size = materials.size() * sizeof(D3DXMATERIAL);
  for (const Material& m : materials)
    if (!m.texture.empty()) size += m.texture.size() + 1;
  ID3DXBuffer* buffer = nullptr;
  D3DXCreateBuffer(DWORD(size), &buffer);
  auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
  char* names = reinterpret_cast<char*>(records + materials.size());
  for (size_t i = 0; i < materials.size(); ++i) {
    records[i].MatD3D = materials[i].material;
    records[i].pTextureFilename = nullptr;
    if (materials[i].texture.empty()) continue;
    std::memcpy(names, materials[i].texture.c_str(), materials[i].texture.size() + 1);
    records[i].pTextureFilename = names;
    names += materials[i].texture.size() + 1;
  }
  return buffer;
}

// The FVF bits are set in the order the vertex fields are written below: position, normal, colour,
// texture coordinate.
HRESULT makeMesh(const Geometry& g, DWORD options, IDirect3DDevice9* device, ID3DXMesh** out) {
  const DWORD vertexCount = DWORD(g.positions.size());
  const DWORD faceCount = DWORD(g.attributes.size());
  DWORD fvf = D3DFVF_XYZ;
  if (g.hasNormals) fvf |= D3DFVF_NORMAL;
  if (g.hasColors) fvf |= D3DFVF_DIFFUSE;
  if (g.hasUVs) fvf |= D3DFVF_TEX1;
  // More than 0x10000 vertices need 32-bit indices, whatever options asked.
  if (vertexCount > 0x10000) options |= D3DXMESH_32BIT;
  ID3DXMesh* mesh = nullptr;
  const HRESULT created = D3DXCreateMeshFVF(faceCount, vertexCount, options, fvf, device, &mesh);
  if (created != D3D_OK) return created;

  BYTE* vertices = nullptr;
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
  const DWORD stride = mesh->GetNumBytesPerVertex();
  for (DWORD v = 0; v < vertexCount; ++v) {
    BYTE* out = vertices + size_t(v) * stride;
    auto put = [&out](const void* data, size_t bytes) {
      std::memcpy(out, data, bytes);
      out += bytes;
    };
    put(&g.positions[v], 12);
    if (g.hasNormals) put(&g.normals[v], 12);
    if (g.hasColors) put(&g.colors[v], 4);
    if (g.hasUVs) put(&g.uvs[v], 8);
  }
  mesh->UnlockVertexBuffer();

  // Faces sorted by material (stable, so each subset keeps the file's face order).
  std::vector<DWORD> order(faceCount);
  // order lists face numbers; stable sorting by attribute keeps each material's faces in file
  // order.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](DWORD a, DWORD b) { return g.attributes[a] < g.attributes[b]; });
  void* indexData = nullptr;
  mesh->LockIndexBuffer(0, &indexData);
  DWORD* attributes = nullptr;
  mesh->LockAttributeBuffer(0, &attributes);
  // Index width follows options after the 32-bit promotion above.
  const bool wide = (options & D3DXMESH_32BIT) != 0;
  for (DWORD f = 0; f < faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      const DWORD index = g.triangles[size_t(order[f]) * 3 + size_t(k)];
      if (wide) static_cast<DWORD*>(indexData)[f * 3 + k] = index;
      else static_cast<WORD*>(indexData)[f * 3 + k] = WORD(index);
    }
    // Attributes are written in sorted order, so equal ones sit together.
    attributes[f] = g.attributes[order[f]];
  }
  mesh->UnlockAttributeBuffer();
  mesh->UnlockIndexBuffer();

  std::vector<D3DXATTRIBUTERANGE> table;
  DWORD lowest = 0, highest = 0;
  // After sorting, each material's faces are contiguous and get one range; its vertex range spans
  // the lowest to highest index used, so indices 4 to 9 give VertexStart 4 and VertexCount 6.
  for (DWORD f = 0; f < faceCount; ++f) {
    if (table.empty() || table.back().AttribId != attributes[f]) {
      table.push_back({attributes[f], f, 0, 0, 0});
      // The bounds restart with each new range.
      lowest = ~0u;
      highest = 0;
    }
    D3DXATTRIBUTERANGE& range = table.back();
    ++range.FaceCount;
    for (int k = 0; k < 3; ++k) {
      const DWORD index = g.triangles[size_t(order[f]) * 3 + size_t(k)];
      lowest = std::min(lowest, index);
      highest = std::max(highest, index);
    }
    range.VertexStart = lowest;
    range.VertexCount = highest - lowest + 1;
  }
  mesh->SetAttributeTable(table.data(), DWORD(table.size()));
  *out = mesh;
  return D3D_OK;
}

}  // namespace

HRESULT loadMesh(const void* memory, DWORD sizeOfMemory, DWORD options, IDirect3DDevice9* device,
                 ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh,
                 std::string& error) {
  if (!mesh || !device) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (materials) *materials = nullptr;
  if (numMaterials) *numMaterials = 0;
  std::vector<DataObject> objects;
  if (!parse(memory, sizeOfMemory, objects, error)) return E_FAIL;
  Geometry geometry;
  if (!Builder(objects).build(geometry, error)) return E_FAIL;
  const HRESULT made = makeMesh(geometry, options, device, mesh);
  if (made != D3D_OK) {
    error = "the device could not hold the mesh";
    return made;
  }
  // The material outputs are filled only once the mesh exists.
  if (materials) *materials = materialBuffer(geometry.materials);
  if (numMaterials) *numMaterials = DWORD(geometry.materials.size());
  return D3D_OK;
}

}  // namespace xfile

HRESULT D3DXLoadMeshFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh) {
  // Adjacency and effect instances are never produced and always come back null.
  if (adjacency) *adjacency = nullptr;
  if (effectInstances) *effectInstances = nullptr;
  std::string error;
  return xfile::loadMesh(memory, sizeOfMemory, options, device, materials, numMaterials, mesh,
                         error);
}
