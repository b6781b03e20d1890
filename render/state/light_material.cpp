// Lights, materials and light schemes.  bind() talks to the device directly, enable() and
// loadLightScheme() go through the trackers so the frame undoes them.
#include "render/state/light_material.h"

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "render/state/light_schemes.h"
#include "render/state/rejection_report.h"
#include "render/state/state_trackers.h"

std::map<std::string, std::vector<LightSchemeEntry>> lightSchemes;

// Indices outside 0..kDeviceLightCount-1 are refused before the device is touched. Otherwise the
// slot is remembered in boundIndex for enable(). The slot is switched on with LightEnable directly
// and also marked in the tracker's array, instead of going through setTrackedLightEnable.
void ScriptLight::bind(int index) {
  if (index < 0 || index >= kDeviceLightCount) {
    reportRejectedCall("light.bind", "invalid light index", index);
    return;
  }
  boundIndex = index;
  device->LightEnable(static_cast<DWORD>(index), TRUE);
  lightEnableTracker().enabled[index] = true;
  // A non-directional light whose three attenuation terms are all zero gets Attenuation0 = 1,
  // written into the script object's own record so it persists.
  if (record.Type != D3DLIGHT_DIRECTIONAL && record.Attenuation0 == 0.0f &&
      record.Attenuation1 == 0.0f && record.Attenuation2 == 0.0f)
    record.Attenuation0 = 1.0f;
  device->SetLight(static_cast<DWORD>(index), &record);
  // Lighting is switched on directly and untracked, unlike enable().
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void ScriptLight::enable(int on) {
  // enable() acts only after a successful bind.
  if (boundIndex < 0) {
    reportRejectedCall("light.enable", "light not bound");
    return;
  }
  enabled = on;
  setTrackedLightEnable(static_cast<DWORD>(boundIndex), on != 0 ? TRUE : FALSE);
  setTrackedRenderState(D3DRS_LIGHTING, TRUE);
}

void ScriptLight::loadLightScheme(const std::string& name) {
  const auto scheme = lightSchemes.find(name);
  if (scheme == lightSchemes.end()) return;
  // Entries beyond the device's eight lights cannot be bound; bind() refuses them.
  for (size_t i = 0; i < scheme->second.size(); ++i) {
    const LightSchemeEntry& entry = scheme->second[i];
    record.Diffuse = entry.color;
    record.Direction = entry.vector;
    record.Theta = entry.value;
    // Entry i goes to device slot i. Record fields not set here, such as specular, position and
    // attenuation, carry over from earlier entries or script assignments.
    record.Type = entry.kind == 0 ? D3DLIGHT_DIRECTIONAL : D3DLIGHT_POINT;
    const int index = static_cast<int>(i);
    bind(index);
    // Entries whose bind was refused are not enabled. boundIndex ends on the last slot that bound.
    if (index >= kDeviceLightCount) continue;
    enabled = 1;
    setTrackedLightEnable(static_cast<DWORD>(index), TRUE);
    setTrackedRenderState(D3DRS_LIGHTING, TRUE);
  }
}

void ScriptMaterial::setCurrent(int on) const {
  // An off call installs an all-zero material.
  const D3DMATERIAL9 none{};
  device->SetMaterial(on != 0 ? &record : &none);
}

void setLightSchemePos(const std::string& name, int index, const vector3& position) {
  const auto scheme = lightSchemes.find(name);
  if (scheme == lightSchemes.end()) return;
  if (index < 0 || index >= kMaxLightSchemeEntries) {
    reportRejectedCall("setLightSchemePos", "invalid entry index", index);
    return;
  }
  std::vector<LightSchemeEntry>& entries = scheme->second;
  // A two-entry scheme moved at index 5 grows to six entries; entries 2 to 4 get the defaults
  // (directional, white, (1,0,0), 1.57).
  if (entries.size() <= static_cast<size_t>(index)) entries.resize(static_cast<size_t>(index) + 1);
  entries[static_cast<size_t>(index)].vector = position;
}
