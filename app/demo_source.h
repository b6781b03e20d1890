// Where the demo's content comes from, decided from the system's one argument `cmd` (what is
// left of the command line once this port's "--" options are taken out):
//   - `cmd` contains ".dat" anywhere (case-sensitive): the packed file at that whole path;
//   - `cmd` is empty: the packed file "demo.dat";
//   - otherwise: the folder of loose files, `cmd` naming its demo description.
// A folder-mode description path splits at its last '/' or '\' (scanning down to index 1, so
// a separator in front alone does not split): the text before it becomes the current
// directory and the name after it is loaded from there.
#pragma once

#include <string>

struct DemoSource {
  bool packedMode = false;
  std::string packedPath;  // packed mode: the file to open
};

DemoSource chooseDemoSource(const std::string& cmd);

struct DescriptionPath {
  std::string directory;  // empty: stay in the current directory
  std::string fileName;   // the description to load
};

DescriptionPath splitDescriptionPath(const std::string& cmd);

// A path given to `quill --check` or `quill --bake`: a folder stands for its "main.demo"; any
// other path is taken as it is.
std::string demoPathArgument(const std::string& path);
