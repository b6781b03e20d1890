// The computation in the order of its steps: engine, clone, sampling, materials, refinement,
// buffer, direct lighting, bounces, compression, extraction.
#include "render/prt/prt_compute.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "core/process_state.h"
#include "platform/gfx/d3d9_constants.h"
#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/d3dx_x_file.h"
#include "render/textures/texture_natives.h"
#include "store/rw_data_handler.h"
#include "store/rw_database.h"

namespace {

// Position, normal and texture coordinates fill bytes 0–31, the float at byte 32 (blend weight 0)
// receives the cluster offset, and blend weights 1–6 give 24 floats from byte 36 for the PCA
// weights, 132 bytes per vertex.
constexpr D3DVERTEXELEMENT9 kPrtLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
    {0, 36, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 1},
    {0, 52, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 2},
    {0, 68, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 3},
    {0, 84, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 4},
    {0, 100, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 5},
    {0, 116, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 6},
    D3DDECL_END(),
};

const D3DXSHMATERIAL kPrtMaterial = {{1.0f, 1.0f, 1.0f, 0.0f}, FALSE, FALSE, 1.3f,
                                     {0.003f, 0.003f, 0.046f, 0.0f}, {2.0f, 2.0f, 2.0f, 0.0f}};

// Walks the declaration up to its end marker, whose stream is 0xFF.
bool hasNormals(ID3DXMesh* mesh) {
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  mesh->GetDeclaration(declaration);
  for (const D3DVERTEXELEMENT9* e = declaration; e->Stream != 0xFF; ++e)
    if (e->Usage == D3DDECLUSAGE_NORMAL) return true;
  return false;
}

// Releases the engine and the bounce buffers on every path out of the computation.
struct Scratch {
  ID3DXPRTEngine* engine = nullptr;
  ID3DXPRTBuffer* input = nullptr;
  ID3DXPRTBuffer* output = nullptr;
  // Buffers are released before the engine; the direct-lighting and compressed buffers are not
  // scratch, as the entry owns them.
  ~Scratch() {
    for (ID3DXPRTBuffer* b : {input, output})
      if (b != nullptr) b->Release();
    if (engine != nullptr) engine->Release();
  }
};

// Each vertex's cluster as the float4 offset of its constants, then its PCA weights.
bool extractToClone(PRTData& entry) {
  ID3DXPRTCompBuffer* compressed = entry.compressedBuffer;
  ID3DXMesh* clone = entry.mesh.get();
  const UINT clusters = compressed->GetNumClusters();
  // Each cluster's basis is a mean plus kPrtPcaVectors vectors, each numCoeffs × numChannels
  // floats (order 3 with 3 channels gives 27). clusterBases must already be sized for all
  // clusters, as computePRT sizes it.
  const UINT basisSize = (kPrtPcaVectors + 1) * compressed->GetNumCoeffs() * compressed->GetNumChannels();
  for (UINT c = 0; c < clusters; ++c) {
    if (FAILED(compressed->ExtractBasis(c, entry.clusterBases.data() + c * basisSize))) return false;
  }
  std::vector<UINT> ids(compressed->GetNumSamples());
  if (FAILED(compressed->ExtractClusterIDs(ids.data()))) return false;
  void* data = nullptr;
  if (FAILED(clone->LockVertexBuffer(0, &data))) return false;
  // A float4 register holds four constants, so a cluster using 100 constants spans 25 registers
  // and a vertex of cluster 2 gets offset 50.
  const float registersPerCluster = entry.clusterConstantCount() / 4.0f;
  for (UINT v = 0; v < ids.size(); ++v) {
    const float offset = static_cast<float>(ids[v]) * registersPerCluster;
    // Byte 32 is the float blend weight 0 of kPrtLayout; vertices are indexed by sample number.
    std::memcpy(static_cast<BYTE*>(data) + v * clone->GetNumBytesPerVertex() + 32, &offset, 4);
  }
  clone->UnlockVertexBuffer();
  // The PCA weights go to blend weight usage 1 onward, the float4 slots after the offset.
  return SUCCEEDED(compressed->ExtractToMesh(kPrtPcaVectors, D3DDECLUSAGE_BLENDWEIGHT, 1, clone));
}

PrtMeshHandle loadMeshFile(const std::string& name) {
  // An empty name gives an empty handle, which is how an entry without a blocker file comes out.
  if (name.empty() || activeStore == nullptr) return {};
  RwDataHandler_Raw handler;
  RwSmartPointerTyped<char> bytes;  // owns the copy, freed with the last handle
  std::string missing;
  // A load that reports anything missing counts as a failure.
  if (!activeStore->load(name, handler, bytes, 0, missing) || !missing.empty()) return {};
  ID3DXMesh* mesh = nullptr;
  if (FAILED(D3DXLoadMeshFromXInMemory(handler.data, handler.size, D3DXMESH_MANAGED, device,
                                       nullptr, nullptr, nullptr, nullptr, &mesh))) {
    return {};
  }
  return ownedHandle<PrtMeshHandle>(mesh);
}

}  // namespace

PrtMeshHandle prtLayoutClone(ID3DXMesh* source) {
  // Lives until the process ends, like every resource, so the sources it keeps stay reachable.
  static auto& clones = *new std::map<ID3DXMesh*, PrtMeshHandle>;
  const auto cached = clones.find(source);
  // A clone carries the weights of the entry computed on it: the cached one is handed out only
  // while nothing else holds it, so a second entry on the same mesh cannot overwrite the first's.
  if (cached != clones.end() && cached->second.useCount() == 1) return cached->second;
  IDirect3DDevice9* meshDevice = nullptr;
  // GetDevice adds a reference, released right after cloning.
  source->GetDevice(&meshDevice);
  ID3DXMesh* clone = nullptr;
  const bool normals = hasNormals(source);
  // The clone keeps the source's options but takes kPrtLayout, carrying over the elements the two
  // share.
  const HRESULT result = source->CloneMesh(source->GetOptions(), kPrtLayout, meshDevice, &clone);
  if (meshDevice != nullptr) meshDevice->Release();
  if (FAILED(result)) return {};
  // Normals are computed only when the source had none to carry over.
  if (!normals) D3DXComputeNormals(clone, nullptr);
  const PrtMeshHandle handle = ownedHandle<PrtMeshHandle>(clone);
  // When the cached clone is still in use, the fresh one goes to the caller without replacing it
  // in the cache.
  if (cached != clones.end()) return handle;
  // The cache keeps the source alive, so that its address is never reused by another mesh.
  source->AddRef();
  return clones[source] = handle;
}

void computePRT(PRTData& entry, ID3DXMesh* mesh, ID3DXMesh* blocker) {
  // Out-of-range settings leave the entry untouched; a failure further on returns with whatever
  // was already set, such as a new clone or buffer.
  if (mesh == nullptr || entry.order < 1 || entry.order > 6 || entry.numChannels < 1 ||
      entry.numChannels > 3 || entry.numRays < 1) {
    return;
  }
  Scratch scratch;
  // The engine works on the original mesh, with the blocker (null for none) as extra occluding
  // geometry; the clone is taken only after it exists.
  if (FAILED(D3DXCreatePRTEngine(mesh, nullptr, FALSE, blocker, &scratch.engine))) return;
  entry.mesh = prtLayoutClone(mesh);
  if (!entry.mesh) return;
  ID3DXPRTEngine* engine = scratch.engine;
  // numRays rays per sample point, cosine-weighted, without adaptive sampling.
  engine->SetSamplingInfo(static_cast<UINT>(entry.numRays), FALSE, TRUE, FALSE, 0.0f);

  DWORD attributeCount = 0;
  // Two counts of attributes: the attribute table's entries, then one more than the highest id any
  // face uses.
  mesh->GetAttributeTable(nullptr, &attributeCount);
  DWORD attributes = 0;
  {
    DWORD* ids = nullptr;
    if (SUCCEEDED(mesh->LockAttributeBuffer(0, &ids))) {
      for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) attributes = std::max(attributes, ids[f] + 1);
      mesh->UnlockAttributeBuffer();
    }
  }
  // One material per attribute in use (at least one), all alike.
  const UINT materialCount = std::max<UINT>({1u, static_cast<UINT>(attributeCount), static_cast<UINT>(attributes)});
  std::vector<const D3DXSHMATERIAL*> materials(materialCount, &kPrtMaterial);
  engine->SetMeshMaterials(materials.data(), materialCount, static_cast<UINT>(entry.numChannels),
                           TRUE, 25.0f);
  // Refinement subdivides the engine's copy of the mesh, which can raise the vertex count the
  // buffers below are sized by.
  if (entry.robustRefine) {
    engine->RobustMeshRefine(entry.minEdgeLength, static_cast<UINT>(entry.robustMaxSubdiv));
  }
  const UINT order = static_cast<UINT>(entry.order);
  const UINT channels = static_cast<UINT>(entry.numChannels);
  ID3DXPRTBuffer* buffer = nullptr;
  // Order² coefficients per vertex and channel: order 3 gives 9.
  if (FAILED(D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &buffer))) return;
  // The entry's previous buffer is released only once its replacement exists.
  if (entry.prtBuffer != nullptr) entry.prtBuffer->Release();
  entry.prtBuffer = buffer;
  const HRESULT direct =
      entry.adaptive ? engine->ComputeDirectLightingSHAdaptive(
                           order, entry.adaptiveThreshold, entry.minEdgeLength,
                           static_cast<UINT>(entry.adaptiveMaxSubdiv), buffer)
                     : engine->ComputeDirectLightingSH(order, buffer);
  if (FAILED(direct)) return;
  // A bounce count of 0 or 1 keeps direct light only; a count of 3 runs ComputeBounce twice.
  if (entry.numBounces > 1) {
    // input starts as a copy of the direct light; each bounce lights output from input and adds it
    // to buffer, then the swap makes this bounce the next one's source.
    if (FAILED(D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &scratch.input)) ||
        FAILED(D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &scratch.output)) ||
        FAILED(scratch.input->AddBuffer(buffer))) {
      return;
    }
    for (int32_t b = 1; b < entry.numBounces; ++b) {
      if (FAILED(engine->ComputeBounce(scratch.input, scratch.output, buffer))) return;
      std::swap(scratch.input, scratch.output);
    }
  }
  // Recorded once lighting is complete; it equals order².
  entry.numCoeffs = static_cast<int32_t>(buffer->GetNumCoeffs());

  ID3DXPRTCompBuffer* compressed = nullptr;
  // One cluster is requested, with kPrtPcaVectors PCA vectors, compressed from the total in
  // buffer.
  if (FAILED(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, 1, kPrtPcaVectors, nullptr,
                                     nullptr, buffer, &compressed))) {
    return;
  }
  if (entry.compressedBuffer != nullptr) entry.compressedBuffer->Release();
  entry.compressedBuffer = compressed;
  const UINT clusters = compressed->GetNumClusters();
  // The same per-cluster size extractToClone uses, with order² standing for numCoeffs.
  entry.clusterBases.assign(clusters * (kPrtPcaVectors + 1) * order * order * channels, 0.0f);
  // A failed extraction clears the bases but keeps the compressed buffer and the clone.
  if (!extractToClone(entry)) {
    entry.clusterBases.clear();
    return;
  }
  // clusterConstantCount floats per cluster, left zero here.
  entry.prtConstants.assign(clusters * entry.clusterConstantCount(), 0.0f);
  entry.reserved1 = entry.reserved2 = 0;
}

bool preparePrtPoolEntry(PRTData& entry) {
  // Only a main mesh that cannot be loaded makes preparation fail; a failed computation still
  // returns true.
  const PrtMeshHandle mesh = loadMeshFile(entry.meshFile);
  if (!mesh) return false;
  // An empty or unloadable blocker file yields a null blocker, and the computation runs without
  // one.
  const PrtMeshHandle blocker = loadMeshFile(entry.blockerFile);
  // Both loaded meshes are released when their handles go out of scope; the entry keeps its own
  // clone.
  computePRT(entry, mesh.get(), blocker.get());
  return true;
}
