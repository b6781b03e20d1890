// createFontFromFile through the folder store on the recording device: the cache (one read for
// two loads, a new try after a failure), and the failure table (missing description, refused
// description, missing texture, texture that is not a picture).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/process_state.h"
#include "render/fonts/font_loader.h"
#include "store/rw_database_filesystem.h"
#include "tests/render/fonts/font_files.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

// The folder store, counting the loads asked of it by name.
class CountingStore : public RwDatabase {
 public:
  bool isLoaded(const std::string& name) override { return files.isLoaded(name); }
  bool load(const std::string& name, RwDataHandler& handler, RwSmartPointerAbstract& handle,
            uint32_t flags, std::string& missing) override {
    ++loads[name];
    return files.load(name, handler, handle, flags, missing);
  }
  uint32_t getSize(const std::string& name) override { return files.getSize(name); }
  bool purge() override { return files.purge(); }

  std::map<std::string, int> loads;

 private:
  RwDatabaseFilesystem files;
};

class FontLoading : public ProcessDeviceTest {
 protected:
  void SetUp() override {
    ProcessDeviceTest::SetUp();
    activeStore = &store;
  }
  void TearDown() override {
    activeStore = nullptr;
    ProcessDeviceTest::TearDown();
  }

  CountingStore store;
};

TEST_F(FontLoading, TwoLoadsOfOneNameShareOneFontReadOnce) {
  writeTestTexture("cached.png");
  writeTestFont("cached", "cached.png");
  const FontHandle first = createFontFromFile("cached");
  const FontHandle second = createFontFromFile("cached");
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_TRUE(first->loaded);
  EXPECT_TRUE(first->texture);
  EXPECT_EQ(first->lineHeight, 8);
  EXPECT_TRUE(first->glyphs['A'].present);
  EXPECT_EQ(store.loads["cached.mini"], 1);
  // The name is the key exactly as given: another spelling is another font.
  EXPECT_NE(createFontFromFile("./cached").get(), first.get());
}

TEST_F(FontLoading, AFailedLoadLeavesNoEntrySoALaterCallTriesAgain) {
  std::remove("later.mini");
  EXPECT_FALSE(createFontFromFile("later"));
  writeTestTexture("later.png");
  writeTestFont("later", "later.png");
  EXPECT_TRUE(createFontFromFile("later"));
  EXPECT_EQ(store.loads["later.mini"], 2);
}

TEST_F(FontLoading, ARefusedDescriptionGivesAnEmptyHandleAndOneMessage) {
  writeTextFile("flat.mini", "0 0 0 0 0 8 8 0\r\nflat.png \r\n0\r\n");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(createFontFromFile("flat"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "flat.mini:1:1: error: the line height 0 must be more than 0\n"
            "    0 0 0 0 0 8 8 0\n"
            "    ^\n");
}

TEST_F(FontLoading, ATextureThatIsNotAPictureFailsTheLoadWithItsMessage) {
  writeTextFile("broken.png", "not a picture");
  writeTestFont("broken", "broken.png");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(createFontFromFile("broken"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to load font texture\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "broken.mini:2: error: the font texture 'broken.png' is not a picture the player can "
            "read\n");
}

TEST_F(FontLoading, AMissingTextureEndsTheDemo) {
  writeTestFont("lost", "lost-texture.png");
  std::remove("lost-texture.png");
  EXPECT_EXIT(createFontFromFile("lost"), testing::ExitedWithCode(255),
              "Error loading texture \\(lost-texture.png\\) - Abort");
}

// An LF-only file whose name line has no trailing blank keeps its whole name.
TEST_F(FontLoading, LfOnlyDescriptionsNameTheirTextureWhole) {
  writeTestTexture("plain.png");
  writeTextFile("plain.mini", "8 0 0 0 0 8 8 0\nplain.png\n1\n65 0 0 8 8 0 8 0 0\n");
  const FontHandle font = createFontFromFile("plain");
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->texture);
}

}  // namespace
