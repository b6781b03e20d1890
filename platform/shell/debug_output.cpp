// Debugger output on standard error.  See debug_output.h.
#include "platform/shell/debug_output.h"

#include <cstdio>

namespace shell {

void OutputDebugStringA(const char* text) {
  if (!text) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void OutputDebugStringW(const wchar_t* text) {
  if (!text) return;
  std::fprintf(stderr, "%ls", text);
  std::fflush(stderr);
}

}  // namespace shell
