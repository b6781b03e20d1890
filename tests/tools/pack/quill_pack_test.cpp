// quill-pack end to end: create -> the player's packed store -> extract, on a folder of text
// and binary files, in every combination of per-entry LZMA and whole-file gzip; listing; and
// the failures that must exit with 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>

#include "store/pack_reader.h"
#include "store/rw_database_packed_file.h"
#include "tests/store/pack_test_support.h"
#include "tests/store/store_test_support.h"

using namespace store_test;
namespace fs = std::filesystem;

namespace {

// Exercises the pack tool from the shell. `runTool` runs it with the given arguments, sends
// standard output to tool.out and errors to tool.err, and returns the exit status, or -1 when the
// child did not exit normally. The fixture writes `demoFiles()` under demo/, turning the backslash
// pack names into folder paths. The tests then create packs and read them back four ways: through
// the player's RwDatabasePackedFile, through `readPack`, through the `list` output and through
// `extract`. They also check that each bad command exits with 1 and writes an error.
int runTool(const std::string& arguments, std::string* output = nullptr) {
  const std::string command =
      std::string(QUILL_PACK_TOOL) + " " + arguments + " > tool.out 2> tool.err";
  const int status = std::system(command.c_str());
  if (output) *output = readFile("tool.out");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fixed seed gives the same bytes on every run. The generator's output hardly compresses, which
// the listing test relies on to see the entry stored as it is.
std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// name in the pack -> bytes
const std::vector<std::pair<std::string, std::string>>& demoFiles() {
  // Built once on the first call and shared by every test. The set covers text that compresses,
  // random bytes that do not, a 70000-byte run of zeros in a nested folder, and a two-byte file.
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"main.demo", compressibleText(3000)},
      {"scenes\\intro.as", compressibleText(700)},
      {"tex\\Noise.bin", randomBytes(4096, 1)},
      {"tex\\deep\\zeros.raw", std::string(70000, '\0')},
      {"tiny.txt", "hi"},
  };
  return files;
}

class QuillPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : demoFiles()) {
      std::string path = name;
      std::replace(path.begin(), path.end(), '\\', '/');
      writeFile(fs::path("demo") / path, bytes);
    }
  }
  TempFolder folder;
};

TEST_F(QuillPackTest, RoundTripsThroughThePlayerStoreAndExtract) {
  // All four combinations of --store and --gzip; each round overwrites demo.dat and is checked
  // through both the store and extract.
  for (const char* flags : {"", " --store", " --gzip", " --gzip --store"}) {
    SCOPED_TRACE(flags);
    ASSERT_EQ(runTool(std::string("create demo demo.dat") + flags), 0) << readFile("tool.err");

    RwDatabasePackedFile store;
    ASSERT_TRUE(store.open("demo.dat"));
    for (const auto& [name, bytes] : demoFiles()) {
      RwDataHandler_Raw handler;
      RwRawHandle handle;
      std::string missing;
      ASSERT_TRUE(store.load(name, handler, handle, 0, missing)) << name;
      // The loaded buffer has no terminator, so the compared length comes from getSize. The buffer
      // is released with delete[] once it has been compared.
      EXPECT_EQ(std::string(handle.get(), store.getSize(name)), bytes) << name;
      delete[] handle.get();
    }

    // `out` is removed first, so each combination's extraction is judged on its own files.
    fs::remove_all("out");
    ASSERT_EQ(runTool("extract demo.dat out"), 0) << readFile("tool.err");
    for (const auto& [name, bytes] : demoFiles()) {
      std::string path = name;
      std::replace(path.begin(), path.end(), '\\', '/');
      EXPECT_EQ(readFile(fs::path("out") / path), bytes) << name;
    }
  }
}

TEST_F(QuillPackTest, ListShowsMethodAndSizesAndCompressionOnlyWhereItPays) {
  ASSERT_EQ(runTool("create demo demo.dat"), 0);
  std::string listing;
  ASSERT_EQ(runTool("list demo.dat", &listing), 0);
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream lines(listing);
  // Each line is split on tabs into name, method, packed size and original size. Rows are keyed by
  // the first field, so the header sits under "name" and the totals under "5 entries".
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    ASSERT_EQ(fields.size(), 4u) << line;
    rows[fields[0]] = fields;
  }
  ASSERT_EQ(rows.size(), demoFiles().size() + 2);  // the entries, a header and the totals
  EXPECT_EQ(rows["name"][1], "method");
  // The totals row's last field must equal the sum of the original sizes of all demo files.
  EXPECT_EQ(rows[std::to_string(demoFiles().size()) + " entries"][3],
            std::to_string(std::accumulate(demoFiles().begin(), demoFiles().end(), size_t{0},
                                           [](size_t sum, const auto& file) {
                                             return sum + file.second.size();
                                           })));
  EXPECT_EQ(rows["tex\\Noise.bin"][1], "stored");
  EXPECT_EQ(rows["tex\\Noise.bin"][2], "4096");
  EXPECT_EQ(rows["tiny.txt"][1], "stored");
  EXPECT_EQ(rows["tex\\deep\\zeros.raw"][1], "lzma");
  EXPECT_EQ(rows["tex\\deep\\zeros.raw"][3], "70000");
  // The random bytes and the two-byte file are kept as they are, while the 70000 zeros must list a
  // smaller packed size under lzma.
  EXPECT_LT(std::stoul(rows["tex\\deep\\zeros.raw"][2]), 70000u);
}

TEST_F(QuillPackTest, ExcludedFilesAndFoldersStayOut) {
  ASSERT_EQ(runTool("create demo demo.dat --exclude tex/deep --exclude '*.txt'"), 0)
      << readFile("tool.err");
  PackContents pack;
  ASSERT_TRUE(readPack("demo.dat", pack));
  for (const auto& [name, bytes] : demoFiles()) {
    const bool left = name.rfind("tex\\deep\\", 0) == 0 || name.ends_with(".txt");
    EXPECT_EQ(pack.content.count(name), left ? 0u : 1u) << name;
  }
}

TEST_F(QuillPackTest, APackInsideTheFolderIsNotPackedIntoItself) {
  // Creating twice makes the second run find the first demo.dat inside its own source folder; the
  // entry count must still equal the five demo files.
  ASSERT_EQ(runTool("create demo demo/demo.dat"), 0);
  ASSERT_EQ(runTool("create demo demo/demo.dat"), 0);
  PackContents pack;
  ASSERT_TRUE(readPack("demo/demo.dat", pack));
  EXPECT_EQ(pack.names.size(), demoFiles().size());
}

TEST_F(QuillPackTest, FailuresExitWithOneAndAMessage) {
  writeFile("bad.dat", "nothing like a pack");
  // escape.dat holds one valid entry and one whose name climbs out of the target folder with
  // "..\".
  writeFile("escape.dat", packBytes({{"ok.txt", "fine"}, {"..\\escaped.txt", "evil"}}));
  // The list covers no arguments, a missing source, an unknown flag, an output folder that does
  // not exist, missing and malformed packs, the escaping entry and an unknown command.
  const char* failures[] = {"",
                            "create",
                            "create absent demo.dat",
                            "create demo demo.dat --zip",
                            "create demo no/such/folder/demo.dat",
                            "list absent.dat",
                            "list bad.dat",
                            "extract bad.dat out",
                            "extract escape.dat sandbox/out",
                            "unpack demo.dat"};
  for (const char* arguments : failures) {
    // tool.err is rewritten by each run, so the check sees only this command's messages.
    EXPECT_EQ(runTool(arguments), 1) << arguments;
    EXPECT_FALSE(readFile("tool.err").empty()) << arguments;
  }
  // Extraction of escape.dat still writes the valid entry, while nothing lands beside the out
  // folder.
  EXPECT_EQ(readFile("sandbox/out/ok.txt"), "fine");
  EXPECT_FALSE(fs::exists("sandbox/escaped.txt"));
}

}  // namespace
