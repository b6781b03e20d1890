// One report per kind of mesh misuse (see mesh_misuse.h).
#include "render/meshes/mesh_misuse.h"

#include <angelscript.h>

#include <cstdio>

void reportMeshMisuse(MeshMisuse kind, const char* method, const char* detail) {
  // One flag per MeshMisuse value, indexed by its number; the first report of a kind sets it for
  // the run.
  static bool reported[4] = {};
  bool& once = reported[static_cast<int>(kind)];
  if (once) return;
  once = true;
  const char* section = "(native)";
  int line = 0;
  // Outside a script call the location stays "(native)":0.
  if (asIScriptContext* context = asGetActiveContext()) {
    line = context->GetLineNumber(0, nullptr, &section);
    if (!section) section = "(script)";
  }
  std::fprintf(stderr, "%s:%d: mesh.%s: %s; ignored (reported once)\n", section, line, method,
               detail);
}
