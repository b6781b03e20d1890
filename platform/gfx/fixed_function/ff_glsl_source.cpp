// GLSL text accumulation and uniform bookkeeping for the generated programs.
#include "platform/gfx/fixed_function/ff_glsl_source.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

GlslSource::GlslSource(std::vector<std::string>& uniformNames) : uniformNames_(uniformNames) {}

void GlslSource::declare(std::string_view text) {
  declarations_ += text;
  declarations_ += '\n';
}

void GlslSource::uniform(std::string_view type, std::string_view name, int arraySize) {
  // declaredUniforms_ removes duplicates within this one shader. uniformNames_ is shared with the
  // other shader, so a uniform used by both is listed once.
  if (contains(declaredUniforms_, name)) return;
  declaredUniforms_.emplace_back(name);
  std::string declaration = "uniform " + std::string(type) + " " + std::string(name);
  // A positive arraySize makes the uniform an array: ("mat4", "ff_World", 4) declares "uniform
  // mat4 ff_World[4];".
  if (arraySize > 0) declaration += "[" + std::to_string(arraySize) + "]";
  declare(declaration + ";");
  if (!contains(uniformNames_, name)) uniformNames_.emplace_back(name);
}

void GlslSource::line(std::string_view text) {
  // Each body line is indented two spaces inside main().
  body_ += "  ";
  body_ += text;
  body_ += '\n';
}

std::string GlslSource::text() const {
  // Declarations precede main(), so the body can use every helper and uniform declared, in
  // whatever order they were added.
  return "#version 330 core\n" + declarations_ + "void main() {\n" + body_ + "}\n";
}

std::string GlslSource::declarationsText() const { return declarations_; }
