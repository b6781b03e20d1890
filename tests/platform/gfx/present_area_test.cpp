// Where the back buffer lands in the window: aspect kept, centred, bars on the spare side.
#include <gtest/gtest.h>

#include "platform/gfx/present_area.h"

namespace {

using gfx::PresentArea;
using gfx::presentArea;

TEST(PresentArea, FitsTheBackBufferWithItsAspect) {
  struct Case {
    int sourceWidth, sourceHeight, targetWidth, targetHeight;
    PresentArea expected;
  };
  const Case cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600}},         // windowed: pixel for pixel
      {800, 600, 1280, 1024, {0, 32, 1280, 960}},     // 4:3 on 5:4: bars above and below
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},   // 4:3 on 16:9: bars left and right
      {1280, 720, 1280, 1024, {0, 152, 1280, 720}},   // 16:9 on 5:4 at full width
      {320, 200, 1280, 1024, {0, 112, 1280, 800}},
      {640, 480, 320, 240, {0, 0, 320, 240}},          // a larger mode shrinks
      {3, 1, 4, 4, {0, 1, 4, 1}},                      // 4/3 rounds to 1, centred by halves
      {0, 600, 1280, 1024, {}},
      {800, 600, 0, 1024, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presentArea(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight), c.expected)
        << c.sourceWidth << "x" << c.sourceHeight << " in " << c.targetWidth << "x" << c.targetHeight;
  }
}

}  // namespace
