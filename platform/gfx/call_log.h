// The recording backend's log: one text line per device call with its arguments, e.g.
// "SetRenderState(22, 1)".  Integers print in decimal, `Hex` values (colours, flags) as
// 0x..., floats with %g, resources as their kind and number ("Texture#3"), null as "null".
// Formatting happens only while the log is enabled, so the GL device pays nothing for it.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/gfx/d3d9_types.h"

namespace gfx {

struct Hex {
  DWORD value;
};

struct ResourceName {
  const char* kind;
  uint32_t id;  // 0 for null
};

struct Matrix {
  const D3DMATRIX* value;
};

class CallLog {
 public:
  bool enabled = false;
  std::vector<std::string> lines;

  template <class... Args>
  void add(const char* name, const Args&... args) {
    if (!enabled) return;
    std::string line = name;
    line += '(';
    [[maybe_unused]] bool first = true;
    ((append(line, args, first)), ...);
    line += ')';
    lines.push_back(std::move(line));
  }

 private:
  template <class T>
  static void append(std::string& line, const T& value, bool& first) {
    if (!first) line += ", ";
    first = false;
    line += format(value);
  }
  static std::string format(Hex value);
  static std::string format(float value);
  static std::string format(const ResourceName& value);
  static std::string format(const Matrix& value);
  static std::string format(const char* value) { return value ? value : "null"; }
  template <class T>
  static std::string format(T value)
    requires std::is_integral_v<T>
  {
    return std::to_string(value);
  }
};

}  // namespace gfx
