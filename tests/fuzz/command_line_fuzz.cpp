// Fuzzes what the player makes of its command line: the option parser, the choice of the
// demo's source and the split of a folder-mode path.  The input is a list of arguments
// separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_source.h"
#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1, "quill");
  words.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) words.emplace_back();
    else words.back() += static_cast<char>(data[i]);
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());

  const PlayerOptions options = parsePlayerOptions(static_cast<int>(argv.size()), argv.data());
  const DemoSource source = chooseDemoSource(options.commandLine);
  if (!source.packedMode) {
    const DescriptionPath path = splitDescriptionPath(options.commandLine);
    if (path.directory.size() + path.fileName.size() >= options.commandLine.size() + 1) __builtin_trap();
  }
  return 0;
}
