// The one ordered list of script-interface registration routines (see script/registration.h for
// the order and how to add a routine).
#include "script/registration.h"

#include <cstring>

#include "script/script_natives.h"

namespace {

constexpr ScriptRegistration kRegistrationList[] = {
    {"script host natives", registerScriptHostNatives},
};

}  // namespace

std::span<const ScriptRegistration> scriptRegistrationList() { return kRegistrationList; }

std::span<const ScriptRegistration> scriptRegistrationsThrough(const char* lastName) {
  std::span<const ScriptRegistration> all = scriptRegistrationList();
  for (size_t i = 0; i < all.size(); ++i) {
    if (std::strcmp(all[i].name, lastName) == 0) return all.first(i + 1);
  }
  return all;
}
