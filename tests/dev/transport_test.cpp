// The transport's arithmetic and the keys that drive it.
#include "dev/transport.h"

#include <gtest/gtest.h>

#include "dev/dev_keys.h"

namespace {

// Advance adds the step scaled by speed, and a paused transport ignores it. After one faster, 1 s
// adds 2, giving 2.5. Speed tops out at 4 and bottoms at 0.25, and plain advancing is no jump.
TEST(DevTransport, PlaysPausesAndScalesTime) {
  DevTransport transport;
  transport.advance(0.5);
  EXPECT_DOUBLE_EQ(transport.time(), 0.5);
  transport.togglePause();
  transport.advance(1.0);
  EXPECT_DOUBLE_EQ(transport.time(), 0.5);
  transport.togglePause();
  transport.faster();
  transport.advance(1.0);
  EXPECT_DOUBLE_EQ(transport.time(), 2.5);
  for (int i = 0; i < 5; ++i) transport.faster();
  EXPECT_DOUBLE_EQ(transport.speed(), 4.0);
  for (int i = 0; i < 9; ++i) transport.slower();
  EXPECT_DOUBLE_EQ(transport.speed(), 0.25);
  EXPECT_FALSE(transport.takeJump());
}

// seekBy clamps at zero, and takeJump reports the flag then clears it. Steps move one frame only
// while paused: 0.04 + 0.04 − 0.04 = 0.04.
TEST(DevTransport, SeeksAndStepsAreJumpsAndStayAtZeroOrLater) {
  DevTransport transport;
  transport.seekBy(-10.0);
  EXPECT_DOUBLE_EQ(transport.time(), 0.0);
  EXPECT_TRUE(transport.takeJump());
  EXPECT_FALSE(transport.takeJump());
  transport.step(1, 0.04);
  EXPECT_DOUBLE_EQ(transport.time(), 0.0) << "frame steps only while paused";
  transport.setPaused(true);
  transport.step(1, 0.04);
  transport.step(1, 0.04);
  transport.step(-1, 0.04);
  EXPECT_DOUBLE_EQ(transport.time(), 0.04);
  EXPECT_TRUE(transport.takeJump());
}

TEST(DevTransport, ALoopWrapsToItsStartKeepingTheOvershoot) {
  DevTransport transport;
  transport.seek(3.0);
  transport.markLoopStart();
  transport.seek(5.0);
  transport.markLoopEnd();
  transport.toggleLoop();
  ASSERT_TRUE(transport.looping());
  transport.seek(4.5);
  transport.takeJump();
  transport.advance(0.75);
  EXPECT_DOUBLE_EQ(transport.time(), 3.25);
  EXPECT_TRUE(transport.takeJump());
  transport.advance(4.5);  // more than two loop lengths in one frame
  EXPECT_DOUBLE_EQ(transport.time(), 3.75);
  transport.toggleLoop();
  transport.advance(2.0);
  EXPECT_DOUBLE_EQ(transport.time(), 5.75);
}

// Looping needs a range whose end lies after its start; with no range set, or end 4 before start
// 5, the toggle leaves it off.
TEST(DevTransport, AnEmptyOrBackwardLoopRangeDoesNotLoop) {
  DevTransport transport;
  transport.toggleLoop();
  EXPECT_FALSE(transport.looping());
  transport.setLoop(5.0, 4.0);
  EXPECT_FALSE(transport.looping());
}

// Arrows move 1 s, or 10 with shift, clamped at 0. Digits jump to tags in time order, so 1 gives 7
// and 2 gives 20; 3 has no tag and leaves 7 while still returning true. f1 is not applied, q names
// no key, and space toggles pause.
TEST(DevKeys, NamesDriveTheTransportAndTagsGoInOrderOfTime) {
  DevTransport transport;
  const std::map<std::string, float> tags = {{"a_late", 20.0f}, {"b_early", 7.0f}};
  const struct {
    const char* name;
    double expected;
  } cases[] = {{"right", 1.0}, {"shift+right", 11.0}, {"left", 10.0}, {"shift+left", 0.0},
               {"2", 20.0},    {"1", 7.0},            {"3", 7.0},     {"home", 0.0}};
  for (const auto& c : cases) {
    EXPECT_TRUE(applyDevKey(devKeyNamed(c.name), transport, tags));
    EXPECT_DOUBLE_EQ(transport.time(), c.expected) << c.name;
  }
  EXPECT_FALSE(applyDevKey(devKeyNamed("f1"), transport, tags));
  EXPECT_EQ(devKeyNamed("q"), DevKey::none);
  applyDevKey(devKeyNamed("space"), transport, tags);
  EXPECT_TRUE(transport.paused());
}

}  // namespace
