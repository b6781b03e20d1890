// The files a demo wrote into its folder while it played (the recordings `bake` writes), and
// the ones it could not write, in the order they were attempted: `quill --bake` lists them.
//
//   noteDemoFileWrite("tower.baked", true);
//   for (const DemoFileWrite& write : demoFileWrites()) ...
#pragma once

#include <string>
#include <vector>

struct DemoFileWrite {
  std::string name;  // as the demo named it, relative to its folder
  bool written = false;
};

void noteDemoFileWrite(const std::string& name, bool written);

const std::vector<DemoFileWrite>& demoFileWrites();
