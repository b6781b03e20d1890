// The packed store: open, keys, lookups served from resident contents, failures and getSize.
#include "store/rw_database_packed_file.h"

#include <gtest/gtest.h>

#include "store/current_script_folder.h"
#include "tests/store/pack_test_support.h"
#include "tests/store/store_test_support.h"

using namespace store_test;

namespace {

// Each case sets the global script folder first because the key depends on it. One leading "..\"
// is dropped, so "..\..\a.jpg" keeps one; a ".." further in stays as written. The folder is
// prefixed only when no "..\" was dropped, so "..\a.jpg" under "scenes\" gives "a.jpg". Forward
// slashes become backslashes.
TEST(PackedCacheKey, DropsOneLeadingParentOrAddsTheScriptFolderWithEitherSlash) {
  struct Case {
    const char* name;
    const char* scriptFolder;
    const char* key;
  };
  const Case cases[] = {
      {"tex\\a.jpg", "", "tex\\a.jpg"},
      {"..\\tex\\a.jpg", "", "tex\\a.jpg"},
      {"..\\..\\a.jpg", "", "..\\a.jpg"},
      {"tex\\..\\a.jpg", "", "tex\\..\\a.jpg"},
      {"a.jpg", "scenes\\", "scenes\\a.jpg"},
      {"..\\a.jpg", "scenes\\", "a.jpg"},
      // Forward slashes, as folder demos allow, name the same entries.
      {"post/a.fx", "", "post\\a.fx"},
      {"../tex/a.jpg", "", "tex\\a.jpg"},
      {"a/b.jpg", "scenes\\", "scenes\\a\\b.jpg"},
  };
  for (const Case& c : cases) {
    currentScriptFolder = c.scriptFolder;
    EXPECT_EQ(RwDatabasePackedFile::cacheKey(c.name), c.key) << c.name;
  }
  // The folder is a global, so it is cleared for the tests that follow in the same process.
  currentScriptFolder.clear();
}

class PackedStoreTest : public StoreTest<RwDatabasePackedFile> {
 protected:
  // A failed ASSERT here returns only from this helper, so the calling test records the failure
  // and goes on.
  void openPack(const std::string& bytes) {
    writeFile("demo.dat", bytes);
    ASSERT_TRUE(store.open("demo.dat"));
  }
};

// A missing file and a file of other bytes are expected to be refused, while a gzipped pack opens.
TEST_F(PackedStoreTest, OpenChecksTheMagicOnly) {
  writeFile("other.dat", "not a pack");
  EXPECT_FALSE(store.open("absent.dat"));
  EXPECT_FALSE(store.open("other.dat"));
  writeFile("demo.dat", gzipped(packBytes({{"a", "a"}})));
  EXPECT_TRUE(store.open("demo.dat"));
}

// The ".7ztmp" suffix is cut from the name and the LZMA block is unpacked, so "x.txt" yields the
// original text and its length. The stored name itself is unknown and lands in `missing`.
TEST_F(PackedStoreTest, CompressedEntriesAreFoundUnderTheirCutName) {
  const std::string text = compressibleText(4000);
  openPack(packBytes({{"x.txt.7ztmp", lzmaBlock(text)}}));
  ProbeHandle handle, stored;
  ASSERT_TRUE(load("x.txt", handle));
  EXPECT_EQ(handle->bytes, text);
  EXPECT_EQ(store.getSize("x.txt"), text.size());
  EXPECT_FALSE(load("x.txt.7ztmp", stored));
  EXPECT_EQ(missing, "x.txt.7ztmp");
}

TEST_F(PackedStoreTest, ParentNamesAndPlainNamesShareOneEntry) {
  openPack(packBytes({{"tex\\a.jpg", "jpeg"}, {"a.jpg", "other"}}));
  ProbeHandle parent, plain, inner;
  ASSERT_TRUE(load("..\\tex\\a.jpg", parent));
  ASSERT_TRUE(load("tex\\a.jpg", plain));
  EXPECT_EQ(parent.get(), plain.get());
  // Two handles plus one reference held outside them; the handler ran once, so the second spelling
  // reused the first object.
  EXPECT_EQ(plain.useCount(), 3);
  EXPECT_EQ(handler.calls, 1);
  // A ".." after the first part is not resolved, so this name does not reach the "a.jpg" entry.
  EXPECT_FALSE(load("tex\\..\\a.jpg", inner));
  EXPECT_EQ(missing, "tex\\..\\a.jpg");
}

// Each unique load calls the handler with the same resident buffer, and each object is kept under
// the name plus a running suffix, "_0" then "_1".
TEST_F(PackedStoreTest, UniqueLoadsShareTheResidentBytesButNotTheObject) {
  openPack(packBytes({{"s.wav", "RIFF"}}));
  ProbeHandle first, second;
  ASSERT_TRUE(load("s.wav", first, LOAD_UNIQUE));
  const void* firstBytes = handler.lastData;
  ASSERT_TRUE(load("s.wav", second, LOAD_UNIQUE));
  EXPECT_EQ(handler.lastData, firstBytes);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(store.isLoaded("s.wav_0"));
  EXPECT_TRUE(store.isLoaded("s.wav_1"));
  EXPECT_EQ(Probe::alive, 2);
}

TEST_F(PackedStoreTest, AnEmptyPackOpensAndEveryLoadFails) {
  openPack(packBytes({}));
  ProbeHandle handle;
  EXPECT_FALSE(load("splash.jpg", handle));
  EXPECT_FALSE(load("main.demo", handle));
  // Failed names are appended to `missing` with no separator between them.
  EXPECT_EQ(missing, "splash.jpgmain.demo");
}

TEST_F(PackedStoreTest, GetSizeAnswersOnlyForLoadedNames) {
  openPack(packBytes({{"a.txt", "12345"}}));
  // The entry is in the pack, yet getSize reports 0 until a load has been made.
  EXPECT_EQ(store.getSize("a.txt"), 0u);
  ProbeHandle handle;
  ASSERT_TRUE(load("a.txt", handle));
  EXPECT_EQ(store.getSize("a.txt"), 5u);
  // The "..\" spelling maps to the same key, so it also reports the 5 bytes of "12345".
  EXPECT_EQ(store.getSize("..\\a.txt"), 5u);
}

TEST_F(PackedStoreTest, AFailedHandlerGetsTheSameBytesAgain) {
  openPack(packBytes({{"a.fx", "effect"}}));
  ProbeHandle handle;
  handler.fail = true;
  EXPECT_FALSE(load("a.fx", handle));
  const void* offered = handler.lastData;
  EXPECT_FALSE(store.isLoaded("a.fx"));
  handler.fail = false;
  EXPECT_TRUE(load("a.fx", handle));
  // The retry is offered the same bytes, so a handler failure keeps the resident contents;
  // `missing` holds only the handler's error text.
  EXPECT_EQ(handler.lastData, offered);
  EXPECT_EQ(missing, "probe refused");
}

TEST_F(PackedStoreTest, ATruncatedPackServesTheEntriesBeforeTheCut) {
  const std::string bytes = packBytes({{"a", "first"}, {"b", std::string(1000, 'b')}});
  // Cutting the last 10 bytes damages only the 1000-byte entry "b"; the stderr of the load of "a"
  // is captured and discarded.
  openPack(bytes.substr(0, bytes.size() - 10));
  ProbeHandle a, b;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(load("a", a));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(load("b", b));
  EXPECT_EQ(missing, "b");
}

TEST_F(PackedStoreTest, ThePackIsReadOnceAtTheFirstLoad) {
  openPack(packBytes({{"a", "first"}, {"b", "second"}}));
  ProbeHandle a, b;
  ASSERT_TRUE(load("a", a));
  // With the file deleted after the first load, "b" still loads, so every entry was read into
  // memory then.
  std::filesystem::remove("demo.dat");
  ASSERT_TRUE(load("b", b));
  EXPECT_EQ(b->bytes, "second");
}

}  // namespace
