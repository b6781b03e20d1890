// Effect files through the data store: compiled on the process's device, with the files they
// include read through the store as well.
#include <cstdio>
#include <vector>

#include "core/diagnostics.h"
#include "core/process_state.h"
#include "render/effects/effect_loader.h"
#include "store/rw_database.h"

namespace {

// Lends the preprocessor the bytes of included files, held until the effect is compiled.
class StoreInclude final : public ID3DXInclude {
 public:
  HRESULT Open(D3DXINCLUDE_TYPE, const char* fileName, const void*, const void** data,
               UINT* bytes) override {
    RwDataHandler_Raw handler;
    RwSmartPointerTyped<char> file;
    std::string missing;
    if (!activeStore || !activeStore->load(fileName, handler, file, 0, missing) || !file ||
        !missing.empty())
      return E_FAIL;
    *data = file.get();
    *bytes = activeStore->getSize(fileName);
    held_.push_back(file);
    return D3D_OK;
  }
  HRESULT Close(const void*) override { return D3D_OK; }

 private:
  std::vector<RwSmartPointerTyped<char>> held_;
};

}  // namespace

bool RwDataHandler_Effect::load(const void* data, uint32_t size, void*& object,
                                std::string& error) {
  object = nullptr;
  ID3DXEffect* effect = nullptr;
  std::string messages;
  StoreInclude include;
  if (D3DXCreateEffect(device, data, size, nullptr, &include, 0, nullptr, &effect, &messages,
                       fileName) != D3D_OK) {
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
