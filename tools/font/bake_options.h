// The quill-font command line:
//
//   quill-font FACE-OR-FILE --size PX [--chars RANGES] -o NAME [--padding PX]
//              [--outline PX | --glow PX] [--sdf SPREAD] [--monospace] [--texture-name FILE]
//
// RANGES is a comma-separated list of codes and code ranges, decimal or 0x hexadecimal, all in
// 0..255 ("32-126", "32-126,0xA0-0xFF"); the default is 32-126.
#pragma once

#include <string>
#include <vector>

struct BakeOptions {
  std::string face;        // a font file, or a fontconfig face name
  int pixelSize = 0;
  std::vector<int> codes;  // ascending, each once
  std::string outputName;  // NAME: writes NAME.mini and NAME.tga
  std::string textureName; // the name line of NAME.mini; default: NAME's file name + ".tga"
  int padding = 2;
  int outline = 0;
  int glow = 0;
  int distanceFieldSpread = 0;  // 0: plain coverage
  bool monospace = false;       // every cell as wide as the widest, the ink centred in it
};

extern const char* const kBakeUsage;

// False with `error` set on anything it does not understand; `--help` gives false and no error.
bool parseBakeArguments(int argc, const char* const* argv, BakeOptions& options,
                        std::string& error);

bool parseCharRanges(const std::string& text, std::vector<int>& codes, std::string& error);
