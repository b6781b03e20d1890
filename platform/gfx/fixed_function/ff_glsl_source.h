// One GLSL 3.30 shader under construction: a declarations part (inputs, outputs, uniforms,
// helper functions) and the body of main(), filled in pipeline order by the feature writers.
// It remembers the uniforms it declares so the generated program can list them.
//
// Use: `GlslSource vs(program.uniforms); vs.uniform("mat4", "ff_View"); vs.line("...");`
// then `program.vertexSource = vs.text();`. A uniform declared twice, in one shader or in
// both, is declared and listed once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class GlslSource {
 public:
  explicit GlslSource(std::vector<std::string>& uniformNames);

  void declare(std::string_view text);  // a line before main()
  void uniform(std::string_view type, std::string_view name, int arraySize = 0);
  void line(std::string_view text);  // a line of main()
  std::string text() const;
  std::string declarationsText() const;  // without the version line and main()

 private:
  std::vector<std::string>& uniformNames_;
  std::vector<std::string> declaredUniforms_;
  std::string declarations_;
  std::string body_;
};
