// The folder store: cache keys, shared and unique loads with their counters, failures, getSize
// and purge, on real files in a temporary folder.
#include "store/rw_database_filesystem.h"

#include <gtest/gtest.h>

#include "store/current_script_folder.h"
#include "tests/store/store_test_support.h"

using namespace store_test;

namespace {

// Sets the global script folder for one scope and clears it on exit, so later cases and tests see
// no prefix.
struct ScriptFolder {
  explicit ScriptFolder(const std::string& folder) { currentScriptFolder = folder; }
  ~ScriptFolder() { currentScriptFolder.clear(); }
};

TEST(FolderCacheKey, DerivesFromDirectoryScriptFolderAndParentParts) {
  struct Case {
    const char* name;
    const char* directory;
    const char* scriptFolder;
    const char* key;
  };
  // An absolute name under the directory loses the directory but keeps its separator, giving
  // "\tex\a.jpg"; one leading "..\" is dropped and a second one stays; "a\..\b.jpg" collapses to
  // "b.jpg"; the script folder is prefixed unless the name already starts with it, and the kept
  // separator of an absolute name then doubles the backslash; letter case is kept.
  const Case cases[] = {
      {"tex\\a.jpg", "C:\\demo", "", "tex\\a.jpg"},
      {"C:\\demo\\tex\\a.jpg", "C:\\demo", "", "\\tex\\a.jpg"},
      {"/work/demo/tex/a.jpg", "/work/demo", "", "/tex/a.jpg"},
      {"..\\tex\\a.jpg", "C:\\demo", "", "tex\\a.jpg"},
      {"..\\..\\x.jpg", "C:\\demo", "", "..\\x.jpg"},
      {"a\\..\\b.jpg", "C:\\demo", "", "b.jpg"},
      {"x.txt", "C:\\demo", "scenes\\", "scenes\\x.txt"},
      {"scenes\\x.txt", "C:\\demo", "scenes\\", "scenes\\x.txt"},
      {"C:\\demo\\x.txt", "C:\\demo", "scenes\\", "scenes\\\\x.txt"},
      {"..\\tex\\a.jpg", "C:\\demo", "scenes\\", "tex\\a.jpg"},
      {"Tex\\A.jpg", "C:\\demo", "", "Tex\\A.jpg"},
  };
  for (const Case& c : cases) {
    ScriptFolder folder(c.scriptFolder);
    EXPECT_EQ(RwDatabaseFilesystem::cacheKey(c.name, c.directory), c.key) << c.name;
  }
}

using FolderStoreTest = StoreTest<RwDatabaseFilesystem>;

TEST_F(FolderStoreTest, ASecondSharedLoadSharesTheFirstObject) {
  writeFile("a.jpg", "bytes");
  ProbeHandle first, second;
  ASSERT_TRUE(load("a.jpg", first));
  ASSERT_TRUE(load("a.jpg", second));
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(first.get(), second.get());
  // Two caller handles give three counts, one more than the callers hold.
  EXPECT_EQ(first.useCount(), 3);
  EXPECT_EQ(first->bytes, "bytes");
  EXPECT_EQ(store.getSize("a.jpg"), 5u);
  EXPECT_TRUE(missing.empty());
}

TEST_F(FolderStoreTest, UniqueLoadsBuildTheirOwnObjectsUnderNumberedNames) {
  writeFile("a.jpg", "A");
  writeFile("b.jpg", "B");
  ProbeHandle unique, shared, other;
  // Unique keys carry a number from one counter across all names: a.jpg_0 and then b.jpg_1, not
  // b.jpg_0.
  ASSERT_TRUE(load("a.jpg", unique, LOAD_UNIQUE));
  ASSERT_TRUE(load("a.jpg", shared));
  ASSERT_TRUE(load("b.jpg", other, LOAD_UNIQUE));
  EXPECT_EQ(handler.calls, 3);
  EXPECT_NE(unique.get(), shared.get());
  EXPECT_EQ(unique.useCount(), 1);
  EXPECT_TRUE(store.isLoaded("a.jpg_0"));
  EXPECT_TRUE(store.isLoaded("a.jpg"));
  EXPECT_TRUE(store.isLoaded("b.jpg_1"));
  unique = ProbeHandle();
  // Dropping the only handle to the unique object destroys it; the shared a.jpg and unique b.jpg
  // objects remain.
  EXPECT_EQ(Probe::alive, 2);
}

TEST_F(FolderStoreTest, ParentNamesShareTheEntryOfTheNameBelow) {
  writeFile("sub/tex/a.jpg", "lower");
  // The store resolves names against the current directory; it is set back to the fixture folder
  // at the end.
  std::filesystem::current_path("sub");
  ProbeHandle lower, parent;
  ASSERT_TRUE(load("tex\\a.jpg", lower));
  ASSERT_TRUE(load("..\\tex\\a.jpg", parent));  // the key drops "..\": the cached entry
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(parent->bytes, "lower");
  std::filesystem::current_path(folder.path);
}

// A demo reads only inside its folder (the current directory): absolute names, names that
// climb out, and links to files outside read as missing.
TEST_F(FolderStoreTest, NamesThatLeaveTheFolderAreRefused) {
  writeFile("outside.txt", "secret");
  writeFile("demo/inside.txt", "fine");
  writeFile("demo/sub/deeper.txt", "fine too");
  // The link's own name lies inside demo but its target is outside, and it must still read as
  // missing.
  std::filesystem::create_symlink(std::filesystem::absolute("outside.txt"), "demo/link.txt");
  std::filesystem::current_path("demo");
  const std::string outside = std::filesystem::absolute("../outside.txt").string();
  // Forward and back slashes, and a climb out through a subfolder, are each refused.
  for (const char* name : {"../outside.txt", "..\\outside.txt", "sub/../../outside.txt",
                           "link.txt"}) {
    ProbeHandle handle;
    EXPECT_FALSE(load(name, handle)) << name;
    EXPECT_FALSE(handle) << name;
  }
  ProbeHandle absolute;
  EXPECT_FALSE(load(outside, absolute));
  ProbeHandle inside, deeper;
  EXPECT_TRUE(load("inside.txt", inside));
  // Leaving sub and coming back into it stays inside the folder, so this load succeeds.
  EXPECT_TRUE(load("sub\\..\\sub\\deeper.txt", deeper));
  std::filesystem::current_path(folder.path);
}

TEST_F(FolderStoreTest, LetterCaseMakesAnotherEntryButFindsTheSameFile) {
  writeFile("tex/stone.jpg", "stone");
  ProbeHandle exact, shouted;
  ASSERT_TRUE(load("tex\\stone.jpg", exact));
  ASSERT_TRUE(load("TEX\\Stone.JPG", shouted));
  // The keys differ by case, so the handler runs twice and builds two objects, while the file
  // itself is found for both spellings.
  EXPECT_EQ(handler.calls, 2);
  EXPECT_NE(exact.get(), shouted.get());
  EXPECT_EQ(shouted->bytes, "stone");
}

TEST_F(FolderStoreTest, FailuresAppendTheKeyAndCacheNothing) {
  writeFile("empty.txt", "");
  std::filesystem::create_directory("folder");
  ProbeHandle handle;
  EXPECT_FALSE(load("none.txt", handle));
  EXPECT_FALSE(load("empty.txt", handle));
  EXPECT_FALSE(load("folder", handle));
  // Each failing key is appended with no separator; an empty name fails without adding anything.
  EXPECT_EQ(missing, "none.txtempty.txtfolder");
  EXPECT_FALSE(load("", handle));
  EXPECT_EQ(missing, "none.txtempty.txtfolder");
  // getSize gives 0 for a folder and for a missing file alike.
  EXPECT_EQ(store.getSize("folder"), 0u);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(store.isLoaded("empty.txt"));
  EXPECT_EQ(store.getSize("none.txt"), 0u);
  // A missing file, an empty file and a folder are all refused before the handler is called.
  EXPECT_EQ(handler.calls, 0);
}

TEST_F(FolderStoreTest, AHandlerFailureKeepsItsTextAndIsTriedAgain) {
  writeFile("a.fx", "bad");
  handler.fail = true;
  ProbeHandle handle;
  EXPECT_FALSE(load("a.fx", handle));
  // On a handler failure, the handler's own text is what gets appended, not the key.
  EXPECT_EQ(missing, "probe refused");
  EXPECT_FALSE(store.isLoaded("a.fx"));
  handler.fail = false;
  EXPECT_TRUE(load("a.fx", handle));
  // The failure left no entry, so the second load calls the handler again.
  EXPECT_EQ(handler.calls, 2);
}

TEST_F(FolderStoreTest, TheScriptFolderPrefixesTheKeyButNotTheFileOpened) {
  writeFile("x.txt", "top");
  ScriptFolder scripts("scenes\\");
  ProbeHandle handle;
  ASSERT_TRUE(load("x.txt", handle));
  EXPECT_EQ(handle->bytes, "top");
  EXPECT_TRUE(store.isLoaded("scenes\\x.txt"));
  EXPECT_FALSE(store.isLoaded("x.txt"));
}

TEST_F(FolderStoreTest, PurgeDropsWhatNoCallerHolds) {
  writeFile("a.txt", "a");
  writeFile("b.txt", "b");
  ProbeHandle held, unique;
  {
    ProbeHandle dropped;
    // The handle ends with this scope, so no caller holds a.txt when purge runs.
    ASSERT_TRUE(load("a.txt", dropped));
  }
  ASSERT_TRUE(load("b.txt", unique, LOAD_UNIQUE));
  ASSERT_TRUE(load("b.txt", held));
  // Here purge returns true: it drops a.txt, the one entry no caller holds.
  EXPECT_TRUE(store.purge());
  EXPECT_FALSE(store.isLoaded("a.txt"));
  EXPECT_TRUE(store.isLoaded("b.txt"));
  // A unique load's handle still counts on its entry: the entry stays while it lives.
  EXPECT_TRUE(store.isLoaded("b.txt_0"));
  // The unique and the shared b.txt objects both survive the first purge.
  EXPECT_EQ(Probe::alive, 2);
  unique = ProbeHandle();
  // With its last handle gone, the unique entry is dropped by the next purge.
  store.purge();
  EXPECT_FALSE(store.isLoaded("b.txt_0"));

  ProbeHandle again;
  ASSERT_TRUE(load("a.txt", again));
  // Four handler calls: a.txt, unique b.txt, shared b.txt, and a.txt built again after the purge.
  EXPECT_EQ(handler.calls, 4);
}

// A file really named like a unique entry lands on that entry; the unique handle must go on
// counting on a live counter.
TEST_F(FolderStoreTest, AFileNamedLikeAUniqueEntryLeavesThatHandleIntact) {
  writeFile("a.txt", "unique");
  writeFile("a.txt_0", "literal");
  ProbeHandle unique, literal, again;
  ASSERT_TRUE(load("a.txt", unique, LOAD_UNIQUE));
  // This key matches the unique entry's name, yet the load builds the literal file's bytes and a
  // second load shares them.
  ASSERT_TRUE(load("a.txt_0", literal));
  ASSERT_TRUE(load("a.txt_0", again));
  EXPECT_EQ(literal->bytes, "literal");
  EXPECT_EQ(again.get(), literal.get());
  // The unique handle still counts alone, and releasing it leaves only the literal object alive.
  EXPECT_EQ(unique.useCount(), 1);
  unique = ProbeHandle();
  EXPECT_EQ(Probe::alive, 1);
}

// The authoring mode's reload: every handle to the object sees the one built from the new
// bytes, the old object is gone, and a file that no longer builds leaves the last good one.
TEST_F(FolderStoreTest, AReloadedFileReplacesTheObjectOfEveryHandle) {
  store.keepReloaders = true;
  writeFile("tex/a.png", "old");
  ProbeHandle unique, first, second;
  ASSERT_TRUE(load("tex\\a.png", unique, LOAD_UNIQUE));
  ASSERT_TRUE(load("tex\\a.png", first));
  ASSERT_TRUE(load("tex\\a.png", second));
  writeFile("tex/a.png", "new");
  std::string problems;
  // The path is given with a forward slash, and the result is 1: the shared object is rebuilt once
  // for both of its handles.
  EXPECT_EQ(store.reloadFile("tex/a.png", problems), 1);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(first->bytes, "new");
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(unique->bytes, "old");  // a private copy is its owner's, not the file's
  // The old shared object is destroyed; the rebuilt one and the unique one remain.
  EXPECT_EQ(Probe::alive, 2);

  writeFile("tex/a.png", "broken");
  handler.fail = true;  // the store kept a copy of the handler, which still builds
  ProbeHandle third;
  // Even with the handler failing and the file now "broken", the load succeeds with the cached
  // rebuilt object.
  EXPECT_TRUE(load("tex\\a.png", third));
  EXPECT_EQ(third->bytes, "new");
  std::filesystem::remove("tex/a.png");
  problems.clear();
  // A removed file rebuilds nothing, names its path in problems, and the handles keep the last
  // good object.
  EXPECT_EQ(store.reloadFile("tex/a.png", problems), 0);
  EXPECT_NE(problems.find("tex/a.png"), std::string::npos) << problems;
  EXPECT_EQ(first->bytes, "new");
  // A file that was never loaded gives 0.
  EXPECT_EQ(store.reloadFile("other.png", problems), 0);
}

TEST_F(FolderStoreTest, WithoutReloadersNothingIsRebuilt) {
  writeFile("a.png", "old");
  ProbeHandle handle;
  ASSERT_TRUE(load("a.png", handle));
  writeFile("a.png", "new");
  std::string problems;
  // With keepReloaders unset, reloadFile returns 0 and the handle keeps the old bytes.
  EXPECT_EQ(store.reloadFile("a.png", problems), 0);
  EXPECT_EQ(handle->bytes, "old");
}

}  // namespace
