// The effect preprocessor: glslang's preprocessor in HLSL mode with an includer over the
// caller's reader.
#include "platform/effect/effect_preprocessor.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <algorithm>
#include <list>
#include <mutex>

namespace fx {
namespace {

// Included files nest no deeper than this, and no more than kMaxIncludes are read in all: a
// file that includes itself twice would otherwise grow without end.
constexpr size_t kMaxIncludeDepth = 32;
constexpr size_t kMaxIncludes = 256;

class ReaderIncluder : public glslang::TShader::Includer {
 public:
  ReaderIncluder(const IncludeReader& reader, std::string* errors)
      : reader_(reader), errors_(errors) {}

  IncludeResult* includeLocal(const char* header, const char* includer, size_t depth) override {
    return include(header, includer, depth);
  }
  IncludeResult* includeSystem(const char* header, const char* includer, size_t depth) override {
    return include(header, includer, depth);
  }
  void releaseInclude(IncludeResult* result) override { delete result; }

 private:
  IncludeResult* include(const char* header, const char* includer, size_t depth) {
    const std::string name = includedName(includer ? includer : "", header ? header : "");
    std::string text;
    if (depth > kMaxIncludeDepth || texts_.size() >= kMaxIncludes) {
      *errors_ += name + ": included more than " + std::to_string(kMaxIncludeDepth) +
                  " files deep, or more than " + std::to_string(kMaxIncludes) + " files in all\n";
      return nullptr;
    }
    if (!reader_ || !reader_(name, &text)) return nullptr;  // glslang reports the line
    // glslang keeps the pointer until the whole preprocessing ends.
    texts_.push_back(std::move(text));
    return new IncludeResult(name, texts_.back().data(), texts_.back().size(), nullptr);
  }

  const IncludeReader& reader_;
  std::string* errors_;
  std::list<std::string> texts_;
};

}  // namespace

std::string includedName(const std::string& includer, const std::string& file) {
  std::string name = file;
  std::replace(name.begin(), name.end(), '/', '\\');
  const size_t slash = includer.find_last_of("\\/");
  if (slash == std::string::npos || (!name.empty() && name[0] == '\\')) return name;
  std::string folder = includer.substr(0, slash + 1);
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return folder + name;
}

bool preprocessEffect(std::string_view text, const std::string& fileName,
                      const std::vector<std::pair<std::string, std::string>>& macros,
                      const IncludeReader& reader, std::string* out, std::string* errors) {
  static std::mutex mutex;  // glslang's process-wide state
  std::lock_guard<std::mutex> lock(mutex);
  static const bool initialised = glslang::InitializeProcess();
  (void)initialised;
  // A NUL would end glslang's reading early and hide the rest of the file from it.
  if (text.find('\0') != std::string_view::npos) {
    *errors += fileName + ": the file contains a NUL byte\n";
    return false;
  }
  glslang::TShader shader(EShLangFragment);
  const std::string source(text);
  const char* strings = source.c_str();
  const int length = int(source.size());
  const char* names = fileName.c_str();
  shader.setStringsWithLengthsAndNames(&strings, &length, &names, 1);
  std::string preamble;
  for (const auto& [name, value] : macros) preamble += "#define " + name + " " + value + "\n";
  shader.setPreamble(preamble.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, EShLangFragment, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  ReaderIncluder includer(reader, errors);
  const auto messages = EShMessages(EShMsgReadHlsl | EShMsgHlslDX9Compatible);
  if (!shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, messages, out,
                         includer)) {
    *errors += shader.getInfoLog();
    return false;
  }
  return true;
}

}  // namespace fx
