// quill-font: bakes a ".mini" texture font from a TrueType or OpenType face (see bake_options.h
// for the command line and font_baker.h for what it writes).
#include <cstdio>

#include "tools/font/font_baker.h"

int main(int argc, char** argv) {
  BakeOptions options;
  std::string error;
  if (!parseBakeArguments(argc, argv, options, error)) {
    if (!error.empty()) std::fprintf(stderr, "quill-font: %s\n", error.c_str());
    std::fputs(kBakeUsage, error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  BakeSummary summary;
  if (!bakeFont(options, summary, error)) {
    std::fprintf(stderr, "quill-font: %s\n", error.c_str());
    return 1;
  }
  std::printf("quill-font: %s.mini and %s.tga: %d glyphs of %s, %d x %d texture, line %d px\n",
              options.outputName.c_str(), options.outputName.c_str(), summary.glyphCount,
              summary.faceFile.c_str(), summary.textureWidth, summary.textureHeight,
              summary.lineHeight);
  return 0;
}
