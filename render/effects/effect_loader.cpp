// Effect files through the data store: compiled on the process's device.
#include <cstdio>

#include "core/diagnostics.h"
#include "core/process_state.h"
#include "render/effects/effect_loader.h"

bool RwDataHandler_Effect::load(const void* data, uint32_t size, void*& object,
                                std::string& error) {
  object = nullptr;
  ID3DXEffect* effect = nullptr;
  std::string messages;
  if (D3DXCreateEffect(device, data, size, nullptr, nullptr, 0, nullptr, &effect, &messages) !=
      D3D_OK) {
    // The report has no place on screen: the script just sees an invalid effect.
    const std::string report =
        "Effect compilation error\n--------------\n" + messages + "\n--------------";
    std::fprintf(stderr, "%s\n", report.c_str());
    Diagnostic diagnostic;
    diagnostic.file = fileName;
    diagnostic.text = "the effect does not compile; the script's effect stays invalid";
    diagnostic.quote = messages + (messages.ends_with('\n') ? "" : "\n");
    reportDiagnostic(diagnostic);
    return true;
  }
  auto* compiled = new EffectData(effect);
  compiled->fileName = fileName;
  object = compiled;
  return true;
}
