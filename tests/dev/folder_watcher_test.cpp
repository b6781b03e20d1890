// The folder watcher on a real folder: changes come out once, after the debounce, with their
// paths relative to the folder, including in folders made while watching.
#include "dev/folder_watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class WatchedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quill-watch-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    fs::create_directories(folder / "scenes");
  }
  void TearDown() override { fs::remove_all(folder); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  fs::path folder;
};

using Files = std::vector<std::string>;

TEST_F(WatchedFolder, AChangeComesOutOnceAfterItsEventsSettle) {
  FolderWatcher watcher(folder.string(), 0.1);
  ASSERT_TRUE(watcher.watching());
  write("main.demo", "6\n");
  write("scenes/a.scr", "x");
  EXPECT_EQ(watcher.poll(1.0), Files{});
  write("scenes/a.scr", "y");  // a second save restarts the wait of that file only
  EXPECT_EQ(watcher.poll(1.05), Files{});
  EXPECT_EQ(watcher.poll(1.1), Files{"main.demo"});
  EXPECT_EQ(watcher.poll(1.2), Files{"scenes/a.scr"});
  EXPECT_EQ(watcher.poll(5.0), Files{});
}

TEST_F(WatchedFolder, FoldersMadeWhileWatchingAreWatchedToo) {
  FolderWatcher watcher(folder.string(), 0.0);
  fs::create_directories(folder / "tex");
  EXPECT_EQ(watcher.poll(0.0), Files{});
  write("tex/stone.png", "png");
  EXPECT_EQ(watcher.poll(0.0), Files{"tex/stone.png"});
}

TEST_F(WatchedFolder, AMissingFolderIsNotWatched) {
  FolderWatcher watcher((folder / "absent").string(), 0.1);
  EXPECT_EQ(watcher.poll(1.0), Files{});
}

}  // namespace
