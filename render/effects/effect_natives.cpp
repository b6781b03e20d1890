// The effect script methods, each in the order of the original's calls.
#include "render/effects/effect_natives.h"

#include <algorithm>
#include <vector>

#include "core/process_state.h"
#include "script/call_site.h"
#include "render/effects/effect_loader.h"
#include "store/rw_database.h"

namespace {

// A null self and a handle that holds nothing both give null, which each native below answers with
// 0 or no action.
EffectData* dataOf(EffectHandle* self) { return self ? self->get() : nullptr; }

// Searches top-level parameters only (null parent); an unknown name gives a null handle, which the
// setters still hand to the effect and then report.
D3DXHANDLE byName(EffectData* data, const std::string& name) {
  return data->effect->GetParameterByName(nullptr, name.c_str());
}

// Copies the script vector element by element; a negative size is clamped to zero, so the result
// is empty rather than huge.
std::vector<float> elementsOf(const vectorN& values) {
  std::vector<float> elements(size_t(std::max(0, values.size())));
  for (size_t i = 0; i < elements.size(); ++i) elements[i] = values.get(int(i));
  return elements;
}

// Unbinds, by name, each texture that setParamTexture recorded; a name recorded twice is simply
// unset twice. The list is empty afterwards, so a second call does nothing.
void cleanupBoundTextures(EffectData* data) {
  for (const std::string& name : data->boundTextureNames)
    data->effect->SetTexture(byName(data, name), nullptr);
  data->boundTextureNames.clear();
}

// Plain and cube textures are recorded once per name, but volume textures pass evenIfKnown and add
// an entry on every set: three sets of "noise" leave three entries.
void rememberTexture(EffectData* data, const std::string& name, bool evenIfKnown) {
  auto& names = data->boundTextureNames;
  if (evenIfKnown || std::find(names.begin(), names.end(), name) == names.end())
    names.push_back(name);
}

// A setter that names no parameter, or one of another type or size, changes nothing; the maker
// is told at the script's line, once.
void reportRefusedSetter(const EffectData* data, const std::string& name, const char* setter,
                         D3DXHANDLE parameter, HRESULT result) {
  // The call is silent only when the name resolved and the effect accepted the value; a null
  // parameter always warns.
  if (parameter && result == D3D_OK) return;
  const std::string call = std::string(setter) + "(\"" + name + "\"): ";
  reportAtScriptCall(Severity::warning,
                     parameter ? call + "parameter '" + name + "' of effect '" + data->fileName +
                                     "' is of another type or size; nothing is set"
                               : call + "effect '" + data->fileName + "' has no parameter '" +
                                     name + "'; nothing is set");
}

// Matrices the effect does not declare are skipped without a message, unlike in the script
// setters.
void setIfFound(ID3DXEffect* effect, D3DXHANDLE h, const D3DXMATRIX& m) {
  if (h) effect->SetMatrix(h, &m);
}

// Automatic parameters: the view and projection products first, then the world ones.
void setAutomaticParameters(EffectData* data) {
  ID3DXEffect* e = data->effect;
  // View and projection are read from the device on every begin and kept in the EffectData.
  device->GetTransform(D3DTS_VIEW, &data->view);
  device->GetTransform(D3DTS_PROJECTION, &data->projection);

  // The handles are looked up again on every begin and kept in the EffectData. The first three go
  // by parameter name and the rest by semantic, with "WORLDVIEW" tried before "WorldView".
  data->hWorldViewProjection = e->GetParameterByName(nullptr, "WorldViewProjection");
  data->hWorld = e->GetParameterByName(nullptr, "world");
  data->hWorldInverseTranspose = e->GetParameterByName(nullptr, "worldInverseTranspose");
  data->hWorldView = e->GetParameterBySemantic(nullptr, "WORLDVIEW");
  if (!data->hWorldView) data->hWorldView = e->GetParameterBySemantic(nullptr, "WorldView");
  data->hWorldViewProjectionSemantic = e->GetParameterBySemantic(nullptr, "WORLDVIEWPROJECTION");
  data->hWorldViewInverse = e->GetParameterBySemantic(nullptr, "WorldViewInverse");
  data->hWorldSemantic = e->GetParameterBySemantic(nullptr, "WORLD");

  // viewInverse feeds both the named "ViewInverse" and the semantic one; viewProjection is view
  // times projection in D3DX row-vector order.
  D3DXMATRIX viewInverse, viewProjection;
  D3DXMatrixInverse(&viewInverse, nullptr, &data->view);
  D3DXMatrixMultiply(&viewProjection, &data->view, &data->projection);
  setIfFound(e, e->GetParameterByName(nullptr, "ViewInverse"), viewInverse);
  setIfFound(e, e->GetParameterBySemantic(nullptr, "View"), data->view);
  setIfFound(e, e->GetParameterBySemantic(nullptr, "ViewProjection"), viewProjection);
  setIfFound(e, e->GetParameterBySemantic(nullptr, "ViewInverse"), viewInverse);
  setIfFound(e, e->GetParameterBySemantic(nullptr, "PROJECTION"), data->projection);

  D3DXMATRIX world, view, worldView, worldViewProjection, worldViewInverse, worldInverse,
      worldInverseTranspose;
  // World is taken from the device at this moment, so the world transform must be set before
  // begin; a later change reaches the effect only through the script's own setters.
  device->GetTransform(D3DTS_WORLD, &world);
  device->GetTransform(D3DTS_VIEW, &view);
  // Row-vector order: a point goes through world, then view, then projection, so the product is
  // world * view * projection.
  D3DXMatrixMultiply(&worldView, &world, &view);
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &data->projection);
  D3DXMatrixInverse(&worldViewInverse, nullptr, &worldView);
  D3DXMatrixInverse(&worldInverse, nullptr, &world);
  // The inverse transpose of world is the matrix for normals; for a pure rotation it equals world
  // itself.
  D3DXMatrixTranspose(&worldInverseTranspose, &worldInverse);
  // Where the name handle and the semantic handle for the same matrix are both found, both are
  // set, so an effect may declare either one.
  setIfFound(e, data->hWorldViewProjection, worldViewProjection);
  setIfFound(e, data->hWorldViewInverse, worldViewInverse);
  setIfFound(e, data->hWorld, world);
  setIfFound(e, data->hWorldInverseTranspose, worldInverseTranspose);
  setIfFound(e, data->hWorldView, worldView);
  setIfFound(e, data->hWorldViewProjectionSemantic, worldViewProjection);
  setIfFound(e, data->hWorldSemantic, world);
}

template <class Handle>
void setParamTexture(EffectHandle* self, const std::string& name, const Handle& texture,
                     bool appendAlways) {
  EffectData* data = dataOf(self);
  // An empty texture or an unknown name is ignored with no warning and nothing recorded.
  if (!data || !texture) return;
  D3DXHANDLE h = byName(data, name);
  if (!h) return;
  data->effect->SetTexture(h, texture.get());
  // The name is recorded once SetTexture has been called, whatever SetTexture returned, so end()
  // or cleanup() will unset it.
  rememberTexture(data, name, appendAlways);
}

}  // namespace

EffectHandle createEffectFromFile(const std::string& name) {
  EffectHandle handle;
  RwDataHandler_Effect handler;
  // Set before the load so compiler messages name this file and its `#include`s resolve beside it.
  handler.fileName = name;
  std::string missing;
  // Without an active store the result is the empty effect and no message. The warning below fires
  // only when the store reports a missing file; a file that fails to compile is reported by the
  // loader instead.
  if (activeStore) activeStore->load(name, handler, handle, 0, missing);
  // The empty effect is the documented result, but a demo maker must hear of the missing file:
  // every draw through the effect would otherwise silently do nothing.
  if (!handle && !missing.empty())
    reportAtScriptCall(Severity::warning, "createEffectFromFile(\"" + name + "\"): no file '" +
                                              missing + "'; the effect is empty");
  return handle;
}

int effectIsValid(EffectHandle* self) { return dataOf(self) ? 1 : 0; }

int effectValidateTechnique(EffectHandle* self, const std::string& name) {
  EffectData* data = dataOf(self);
  if (!data) return 0;
  D3DXHANDLE technique = data->effect->GetTechniqueByName(name.c_str());
  // 1 only when the technique exists and ValidateTechnique returns S_OK, so an unknown name and an
  // unsupported technique look the same to the script.
  return technique && data->effect->ValidateTechnique(technique) == S_OK ? 1 : 0;
}

int effectSetTechnique(EffectHandle* self, const std::string& name) {
  EffectData* data = dataOf(self);
  if (!data) return 0;
  D3DXHANDLE technique = data->effect->GetTechniqueByName(name.c_str());
  return technique && data->effect->SetTechnique(technique) == S_OK ? 1 : 0;
}

int effectBegin(EffectHandle* self, unsigned& passes, int flags) {
  EffectData* data = dataOf(self);
  if (!data) return 0;
  // Filled before Begin, so the first pass already sees the current transforms.
  setAutomaticParameters(data);
  UINT count = 0;
  const HRESULT result = data->effect->Begin(&count, DWORD(flags));
  // A failed Begin sets passes to 0, so a script loop over the passes runs zero times; for the
  // empty effect, passes is left as the script passed it.
  passes = result == S_OK ? count : 0;
  return int(result);
}

int effectEnd(EffectHandle* self) {
  EffectData* data = dataOf(self);
  if (!data) return 0;
  const HRESULT result = data->effect->End();
  // Unbinding follows End, so the recorded textures stay bound through the last pass.
  cleanupBoundTextures(data);
  return int(result);
}

// Leaves the recorded textures bound and listed, for a later cleanup() or end().
int effectEndNoCleanup(EffectHandle* self) {
  EffectData* data = dataOf(self);
  return data ? int(data->effect->End()) : 0;
}

// The raw HRESULT goes back to the script as an int; the empty effect gives 0.
int effectBeginPass(EffectHandle* self, unsigned pass) {
  EffectData* data = dataOf(self);
  return data ? int(data->effect->BeginPass(pass)) : 0;
}

int effectEndPass(EffectHandle* self) {
  EffectData* data = dataOf(self);
  return data ? int(data->effect->EndPass()) : 0;
}

int effectCommitChanges(EffectHandle* self) {
  EffectData* data = dataOf(self);
  return data ? int(data->effect->CommitChanges()) : 0;
}

void effectSetParamTexture(EffectHandle* self, const std::string& name, const TextureHandle& t) {
  setParamTexture(self, name, t, false);
}

void effectSetParamCubeTexture(EffectHandle* self, const std::string& name,
                               const CubeTextureHandle& t) {
  setParamTexture(self, name, t, false);
}

void effectSetParamVolumeTexture(EffectHandle* self, const std::string& name,
                                 const VolumeTextureHandle& t) {
  // true: each set of a volume texture adds another entry to the list that cleanup unsets.
  setParamTexture(self, name, t, true);
}

void effectSetParamFloat(EffectHandle* self, const std::string& name, const float& value) {
  EffectData* data = dataOf(self);
  if (!data) return;
  const D3DXHANDLE parameter = byName(data, name);
  // SetFloat is called even with a null parameter; its result decides between the two warnings.
  reportRefusedSetter(data, name, "setParamFloat", parameter, data->effect->SetFloat(parameter, value));
}

void effectSetParamInt(EffectHandle* self, const std::string& name, const int& value) {
  EffectData* data = dataOf(self);
  if (!data) return;
  const D3DXHANDLE parameter = byName(data, name);
  reportRefusedSetter(data, name, "setParamInt", parameter, data->effect->SetInt(parameter, value));
}

void effectSetParamVectorN(EffectHandle* self, const std::string& name, const vectorN& values) {
  EffectData* data = dataOf(self);
  if (!data) return;
  const std::vector<float> elements = elementsOf(values);
  const D3DXHANDLE parameter = byName(data, name);
  reportRefusedSetter(data, name, "setParamVectorN", parameter,
                      data->effect->SetFloatArray(parameter, elements.data(), UINT(elements.size())));
}

void effectSetParamVector(EffectHandle* self, const std::string& name, const vector3& v) {
  EffectData* data = dataOf(self);
  if (!data) return;
  // w is 1, so the three components reach the effect as a point in homogeneous form.
  const D3DXVECTOR4 value(v.x, v.y, v.z, 1.0f);
  const D3DXHANDLE parameter = byName(data, name);
  reportRefusedSetter(data, name, "setParamVector", parameter, data->effect->SetVector(parameter, &value));
}

void effectSetParamVector4Array(EffectHandle* self, const std::string& name,
                                const vectorN& values) {
  EffectData* data = dataOf(self);
  if (!data) return;
  const std::vector<float> elements = elementsOf(values);
  std::vector<D3DXVECTOR4> vectors;
  // Only whole groups of four become vectors: 10 elements give 2 vectors and the last 2 elements
  // are dropped, and fewer than 4 elements give an empty array.
  for (size_t i = 0; i + 3 < elements.size(); i += 4)
    vectors.emplace_back(elements[i], elements[i + 1], elements[i + 2], elements[i + 3]);
  const D3DXHANDLE parameter = byName(data, name);
  reportRefusedSetter(data, name, "setParamVector4Array", parameter,
                      data->effect->SetVectorArray(parameter, vectors.data(), UINT(vectors.size())));
}

void effectSetParamColor(EffectHandle* self, const std::string& name, const color& c) {
  EffectData* data = dataOf(self);
  if (!data) return;
  // Components go in r, g, b, a order into x, y, z, w.
  const D3DXVECTOR4 value(c.r, c.g, c.b, c.a);
  const D3DXHANDLE parameter = byName(data, name);
  reportRefusedSetter(data, name, "setParamColor", parameter, data->effect->SetVector(parameter, &value));
}

void effectSetParamMatrix(EffectHandle* self, const std::string& name, const matrix4& m) {
  EffectData* data = dataOf(self);
  if (!data) return;
  const D3DXHANDLE parameter = byName(data, name);
  reportRefusedSetter(data, name, "setParamMatrix", parameter, data->effect->SetMatrix(parameter, &m));
}

void effectCleanup(EffectHandle* self) {
  // Unbinds the recorded textures without ending the effect, to follow endNoCleanup.
  if (EffectData* data = dataOf(self)) cleanupBoundTextures(data);
}
