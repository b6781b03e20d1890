// The script value types `light` and `material`.  Their leading fields are the device's light
// and material records byte for byte, so the objects themselves are handed to SetLight and
// SetMaterial; `light` adds the device slot it was last bound to and its last enable value.
//
// Use (as scripts do):  light l; l.diffuse = ...; l.bind(0); l.enable(1);
//                       l.loadLightScheme("sunset");     // binds every entry of the scheme
#pragma once

#include <string>

#include "platform/gfx/d3d9_types.h"
#include "scriptlib/math_types.h"

struct ScriptLight {
  D3DLIGHT9 record{};
  int boundIndex = -1;
  int enabled = 0;

  ScriptLight() { record.Type = 1; }  // point

  void bind(int index);
  void enable(int on);
  void loadLightScheme(const std::string& name);
};

struct ScriptMaterial {
  D3DMATERIAL9 record{};

  void setCurrent(int on) const;
};

// A scheme grows no longer than this: an index beyond it is refused rather than allocated.
constexpr int kMaxLightSchemeEntries = 4096;

// Moves entry `index` of the scheme `name` to `position`, growing the scheme with empty entries
// when it is shorter; unknown schemes are left alone.
void setLightSchemePos(const std::string& name, int index, const vector3& position);
