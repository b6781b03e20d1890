// vectorN: bounds of its own array and of a view, groups that run past the end, overlapping
// copies, and its text files (exact text, partial reads, refused paths).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/process_state.h"
#include "store/rw_database_filesystem.h"
#include "tests/scriptlib/script_runner.h"

namespace {

TEST(ScriptVectorN, OwnArrayBounds) {
  struct Case {
    const char* body;
    float expected;
  };
  // An index outside the array makes set do nothing and get return 0, and a negative size gives an
  // empty vector. The group setters scale the index by the group size: set3(1) on 6 elements
  // writes elements 3 to 5, so 5 + 7 = 12. On 4 elements the same group needs 3 to 5 and is
  // dropped. set3 at 2147483647 overflows when scaled, and nothing is written.
  const Case cases[] = {
      {"vectorN v; v.set(5, 1.0); return v.get(5);", 0},
      {"vectorN v; v.push_back(2); return v.size();", 1},
      {"vectorN v(3); v.set(2, 7); return v.get(2);", 7},
      {"vectorN v(3); v.set(-1, 7); return v.get(-1) + v.get(0);", 0},
      {"vectorN v(-4); return v.size();", 0},
      // A group of three that runs past the end is skipped as a whole.
      {"vectorN v(4); v.set3(1, 5, 6, 7); return v.get(3);", 0},
      {"vectorN v(6); v.set3(1, 5, 6, 7); return v.get(3) + v.get(5);", 12},
      {"vectorN v(7); v.set4(1, 1, 2, 3, 4); return v.get(4);", 0},
      {"vectorN v(8); v.set4(1, 1, 2, 3, 4); return v.get(7);", 4},
      {"vectorN v(6); v.setVector3(1, vector3(1, 2, 3)); return v.get(4);", 2},
      {"vectorN v(6); v.set3(1, 1, 2, 3); vector3 o; v.getVector3(1, o); return o.z;", 3},
      {"vectorN v(3); v.set3(2147483647, 1, 2, 3); return v.get(0);", 0},
      // Overlapping copy through a temporary: 0 1 2 3 4 -> 0 0 1 2 3.
      {"vectorN v; for (int i = 0; i < 5; i++) v.push_back(i); v.copyN(0, 1, 4); "
       "return v.get(1) * 1000 + v.get(2) * 100 + v.get(3) * 10 + v.get(4);",
       123},
      {"vectorN v(5); v.set(4, 9); v.copyN(4, 0, 2); v.copyN(-1, 0, 1); return v.get(0);", 0},
      {"vectorN a(2); a.set(1, 3); vectorN b; b = a; a.set(1, 4); return b.get(1);", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("float f() { ") + c.body + " }"), "");
    EXPECT_EQ(runner.run<float>("float f()"), c.expected);
  }
}

TEST(VectorNView, AccessesStayInsideTheViewedData) {
  float data[5] = {1, 2, 3, 4, -1};
  vectorN v(2);
  // From here the vector reads and writes the caller's 4 floats, and size reports the view's
  // length, not its own 2 elements.
  v.view(data, 4);
  EXPECT_EQ(v.size(), 4);
  v.set(3, 9);
  v.set(4, 8);  // past the view: the float after it is not touched
  EXPECT_EQ(data[3], 9);
  EXPECT_EQ(data[4], -1);
  EXPECT_EQ(v.get(4), 0.0f);
  // A view cannot grow, so push_back leaves the size at 4.
  v.push_back(5);
  EXPECT_EQ(v.size(), 4);
  v.copyN(0, 2, 3);  // would end past the view
  EXPECT_EQ(data[2], 3);
  // Copies 1 2 3 from elements 0 to 2 into 1 to 3, giving data 1 1 2 3.
  v.copyN(0, 1, 3);
  EXPECT_EQ(data[1], 1);
  EXPECT_EQ(data[3], 3);
  vector3 out(7, 7, 7);
  v.getVector3(1, out);  // elements 3..5 run past the view
  EXPECT_EQ(out, D3DXVECTOR3(7, 7, 7));

  vectorN copy;
  copy = v;  // the copy views the same data
  copy.set(0, 42);
  EXPECT_EQ(data[0], 42);
  // The assignment shares the view and also takes the source's own array of 2 elements, which the
  // view leaves unused.
  EXPECT_EQ(copy.ownElements().size(), 2u);

  // Viewing null returns the vector to its own 2 elements.
  v.view(nullptr, 4);
  EXPECT_EQ(v.size(), 2);
}

// Each test runs inside a fresh temp folder, named by process id and test name, which becomes the
// current directory. The fixture also swaps `activeStore` to a filesystem store. TearDown restores
// the store and the directory before removing the folder.
class VectorNFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("vectorn_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "sub");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    previousStore = activeStore;
    activeStore = &store;
  }
  void TearDown() override {
    activeStore = previousStore;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  static std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder, previous;
  RwDatabaseFilesystem store;
  RwDatabase* previousStore = nullptr;
};

TEST_F(VectorNFileTest, WritesExactTextAndReadsOnlyItsOwnCount) {
  ScriptRunner runner;
  ASSERT_EQ(runner.compile(R"(
    void write() { vectorN v(3); v.set(0, 1); v.set(1, 2); v.set(2, 3); v.writeToFile("sub\\v.txt"); }
    float readTwo() { vectorN v(2); v.readFromFile("sub\\v.txt"); return v.get(0) * 10 + v.get(1); }
    float readShort() { vectorN v(4); v.set(3, 7); v.readFromFile("sub\\v.txt"); return v.get(2) * 10 + v.get(3); }
    float readMissing() { vectorN v(1); v.set(0, 5); v.readFromFile("nothing.txt"); return v.get(0); }
  )"),
            "");
  runner.run<void>("void write()");
  // Each element is written with eight decimals followed by a space. The backslash path lands in
  // `sub`.
  EXPECT_EQ(contents(folder / "sub" / "v.txt"), "1.00000000 2.00000000 3.00000000 ");
  EXPECT_EQ(runner.run<float>("float readTwo()"), 12.0f);
  // The file holds three numbers, so element 2 becomes 3 while element 3 keeps 7: 3 × 10 + 7 = 37.
  EXPECT_EQ(runner.run<float>("float readShort()"), 37.0f);
  // A missing file leaves the elements as they were.
  EXPECT_EQ(runner.run<float>("float readMissing()"), 5.0f);
}

TEST_F(VectorNFileTest, RefusesNamesOutsideTheCurrentFolder) {
  vectorN v(1);
  const std::string outside = (folder / "outside.txt").string();
  // Covers an absolute path, backslash and slash climbs above the folder, a drive letter, and a
  // root-relative name. Each one must be refused.
  for (const std::string& name :
       {outside, std::string("..\\escape.txt"), std::string("sub/../../escape.txt"),
        std::string("C:\\escape.txt"), std::string("\\escape.txt")}) {
    SCOPED_TRACE(name);
    v.writeToFile(name);
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "C:\\escape.txt"));
  EXPECT_FALSE(std::filesystem::exists("/escape.txt"));
}

}  // namespace
