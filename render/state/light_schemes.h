// Named light schemes: the demo description's lights section fills them, scripts bind them to
// the device lights with light.loadLightScheme() and move entries with setLightSchemePos().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gfx/d3d9_types.h"

struct LightSchemeEntry {
  int kind = 0;                              // 0 directional, any other value point
  D3DCOLORVALUE color{1.0f, 1.0f, 1.0f, 0.0f};
  D3DVECTOR vector{1.0f, 0.0f, 0.0f};
  float value = 1.57f;
};

// Scheme name → its entries in order; lives as long as the demo description.
extern std::map<std::string, std::vector<LightSchemeEntry>> lightSchemes;
