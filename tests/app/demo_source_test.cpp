// The choice of the demo's source from the one argument, and the split of a folder-mode path.
#include "app/demo_source.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoSource, ThreeChoices) {
  struct Case {
    const char* cmd;
    bool packed;
    const char* path;
  };
  const Case cases[] = {
      {"", true, "demo.dat"},
      {"other.dat", true, "other.dat"},
      {"c:\\demos\\x.data\\main.demo", true, "c:\\demos\\x.data\\main.demo"},  // ".dat" anywhere
      {"party.DAT", false, ""},                                              // case matters
      {"main.demo", false, ""},
      {"demos/show/main.demo", false, ""},
  };
  for (const Case& c : cases) {
    const DemoSource source = chooseDemoSource(c.cmd);
    EXPECT_EQ(source.packedMode, c.packed) << c.cmd;
    EXPECT_EQ(source.packedPath, c.path) << c.cmd;
  }
}

TEST(DemoSource, FolderPathSplitsAtItsLastSeparator) {
  struct Case {
    const char* cmd;
    const char* directory;
    const char* fileName;
  };
  const Case cases[] = {
      {"demos\\show\\main.demo", "demos\\show", "main.demo"},
      {"demos/show/main.demo", "demos/show", "main.demo"},
      {"demos\\show/main.demo", "demos\\show", "main.demo"},
      {"demos/show\\main.demo", "demos/show", "main.demo"},
      {"main.demo", "", "main.demo"},
      {"\\main.demo", "", "\\main.demo"},  // a separator only in front is not a split
      {"/main.demo", "", "/main.demo"},
      {"/abs/main.demo", "/abs", "main.demo"},
      {"x\\", "x", ""},
  };
  for (const Case& c : cases) {
    const DescriptionPath path = splitDescriptionPath(c.cmd);
    EXPECT_EQ(path.directory, c.directory) << c.cmd;
    EXPECT_EQ(path.fileName, c.fileName) << c.cmd;
  }
}

}  // namespace
