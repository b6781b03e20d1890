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

}  // namespace

int executeWithWatchdog(asIScriptContext* context, std::chrono::milliseconds budget,
                        const std::string& scripletName, const std::string& functionName) {
  WatchState watch{budget};
  context->SetLineCallback(asFUNCTION(onStatement), &watch, asCALL_CDECL);
  const int result = context->Execute();
  context->ClearLineCallback();
  if (watch.expired) {
    std::fprintf(stderr, "Script watchdog: %s() of scriplet \"%s\" ran longer than %lld ms; aborted\n",
                 functionName.c_str(), scripletName.c_str(),
                 static_cast<long long>(budget.count()));
  }
  return result;
}
