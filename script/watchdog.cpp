// The watchdog rides on the engine's line callback, which the virtual machine calls at every
// statement and loop iteration; reading the clock only every few dozen statements keeps the cost
// of a normal call negligible.  The budget starts at the first clock read, so the short calls
// that make up most frames never read the clock at all (the few statements before it cost
// nothing worth counting).
#include "script/watchdog.h"

#include <angelscript.h>

#include <cstdio>

namespace {

constexpr unsigned kStatementsPerClockRead = 64;

struct WatchState {
  std::chrono::milliseconds budget;
  std::chrono::steady_clock::time_point deadline{};
  unsigned statements = 0;
  bool expired = false;
};

void onStatement(asIScriptContext* context, void* state) {
  WatchState& watch = *static_cast<WatchState*>(state);
  if (++watch.statements % kStatementsPerClockRead != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (watch.statements == kStatementsPerClockRead) watch.deadline = now + watch.budget;
  if (now < watch.deadline) return;
  watch.expired = true;
  context->Abort();
}

// False only for bytecode without a backward jump and without anything that runs other code:
// a call of a script or host function (a host function may call back into scripts), a
// constructor, or a release or copy that may run a script class's destructor or assignment.
bool mayRunLong(asIScriptFunction* function) {
  asUINT length = 0;
  const asDWORD* code = function ? function->GetByteCode(&length) : nullptr;
  if (!code) return true;
  for (asUINT at = 0; at < length;) {
    const auto instruction = static_cast<asEBCInstr>(*reinterpret_cast<const asBYTE*>(&code[at]));
    switch (instruction) {
      case asBC_CALL: case asBC_CALLSYS: case asBC_CALLBND: case asBC_CALLINTF:
      case asBC_CallPtr: case asBC_Thiscall1: case asBC_ALLOC: case asBC_FREE:
      case asBC_REFCPY: case asBC_RefCpyV: case asBC_COPY: case asBC_Cast:
        return true;
      case asBC_JMP: case asBC_JZ: case asBC_JNZ: case asBC_JS: case asBC_JNS: case asBC_JP:
      case asBC_JNP: case asBC_JLowZ: case asBC_JLowNZ:
        if (static_cast<int>(code[at + 1]) < 0) return true;
        break;
      default: break;
    }
    at += static_cast<asUINT>(asBCTypeSize[asBCInfo[instruction].type]);
  }
  return false;
}

}  // namespace

int executeWithWatchdog(asIScriptContext* context, std::chrono::milliseconds budget,
                        const std::string& scripletName, const char* functionName) {
  if (!mayRunLong(context->GetFunction())) return context->Execute();
  WatchState watch{budget};
  context->SetLineCallback(asFUNCTION(onStatement), &watch, asCALL_CDECL);
  const int result = context->Execute();
  context->ClearLineCallback();
  if (watch.expired) {
    std::fprintf(stderr, "Script watchdog: %s() of scriplet \"%s\" ran longer than %lld ms; aborted\n",
                 functionName, scripletName.c_str(),
                 static_cast<long long>(budget.count()));
  }
  return result;
}
