// The texts and codes of the refusal table, and their reporting.  See refusals.h.
#include "platform/gfx/refusals.h"

#include <string>

#include "platform/gfx/call_log.h"
#include "platform/gfx/d3d_error_names.h"
#include "platform/shell/debug_output.h"

namespace gfx {

namespace {

struct RefusalEntry {
  HRESULT code;
  const char* text;
};

constexpr RefusalEntry kRefusals[] = {
#define QUILL_GFX_REFUSAL_ENTRY(name, code, text) {code, text},
    QUILL_GFX_REFUSALS(QUILL_GFX_REFUSAL_ENTRY)
#undef QUILL_GFX_REFUSAL_ENTRY
};

}  // namespace

const char* refusalText(Refusal reason) { return kRefusals[size_t(reason)].text; }

HRESULT refusalCode(Refusal reason) { return kRefusals[size_t(reason)].code; }

HRESULT RefusalReports::refuse(Refusal reason, CallLog* log) {
  const size_t index = size_t(reason);
  if (!reported_.test(index)) {
    reported_.set(index);
    const std::string line = "Graphics device refused a call (" +
                             d3dErrorName(refusalCode(reason)) + "): " + refusalText(reason) + "\n";
    OutputDebugStringA(line.c_str());
    if (log) log->add("Refused", refusalText(reason));
  }
  return refusalCode(reason);
}

}  // namespace gfx
