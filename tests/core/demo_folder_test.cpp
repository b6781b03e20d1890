// The demo folder's confinement rules over random names made of the parts that escape folders:
// whatever a name looks like, a path the rules give lies inside the folder once every link and
// ".." is followed, and a write path never has a ".." component.
#include "core/demo_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

TEST(DemoFolder, RandomNamesNeverLeaveTheFolder) {
  const fs::path base = fs::temp_directory_path() / ("quill_confine_" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "demo" / "sub" / "deeper");
  std::ofstream(base / "secret.txt") << "outside";
  std::ofstream(base / "demo" / "inside.txt") << "inside";
  fs::create_symlink(base, base / "demo" / "up");
  fs::create_symlink(base / "secret.txt", base / "demo" / "sub" / "leak.txt");
  const fs::path previous = fs::current_path();
  fs::current_path(base / "demo");
  const fs::path root = fs::canonical(".");

  const char* const parts[] = {"..", ".", "sub", "deeper", "up", "leak.txt", "inside.txt",
                               "secret.txt", "", "SUB", "/", "C:"};
  const char* const separators[] = {"/", "\\"};
  std::mt19937 random(20261212);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string name;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
      if (i > 0) name += separators[random() % 2];
      name += parts[random() % (sizeof parts / sizeof *parts)];
    }
    for (const bool writing : {false, true}) {
      const std::string path = writing ? writableDemoPath(name) : readableDemoPath(name);
      if (path.empty()) continue;
      const fs::path resolved = fs::weakly_canonical(root / path);
      const auto [rootEnd, at] =
          std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
      EXPECT_EQ(rootEnd, root.end()) << (writing ? "write " : "read ") << name << " -> " << path;
      if (writing) {
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
      }
    }
  }
  EXPECT_EQ(readableDemoPath("sub/../inside.txt"), "sub/../inside.txt");
  EXPECT_EQ(readableDemoPath("up/secret.txt"), "");
  EXPECT_EQ(readableDemoPath("sub\\leak.txt"), "");

  fs::current_path(previous);
  fs::remove_all(base);
}

}  // namespace
