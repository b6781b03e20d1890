// The demo clock's arithmetic: the 32-bit wrap of the millisecond counter and the restart
// that the music start asks for.
#include "app/demo_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoClock, TimeIsMillisecondsSinceStartAcrossTheWrap) {
  struct Case {
    uint32_t t0, now;
    float seconds;
  };
  const Case cases[] = {
      {1000, 1000, 0.0f},
      {1000, 3500, 2.5f},
      {0xFFFFFF00u, 0x00000100u, 0.512f},  // the counter wrapped between start and now
      {5000, 4000, -1.0f},                 // a moved start may lie ahead of now
  };
  for (const Case& c : cases) {
    DemoClock clock;
    clock.start(c.t0);
    EXPECT_FLOAT_EQ(clock.demoTime(c.now), c.seconds) << c.t0 << " " << c.now;
  }
}

TEST(DemoClock, RestartContinuesAtTheSceneTime) {
  DemoClock clock;
  clock.start(100000);
  // The music was started at 12.5 s and loading it took 4 s of the counter.
  const uint32_t afterLoading = 100000 + 12500 + 4000;
  clock.restart(afterLoading, 12.5f);
  EXPECT_FLOAT_EQ(clock.demoTime(afterLoading), 12.5f);
  EXPECT_FLOAT_EQ(clock.demoTime(afterLoading + 33), 12.533f);

  clock.restart(afterLoading, 1.0009f);  // truncated to whole milliseconds
  EXPECT_FLOAT_EQ(clock.demoTime(afterLoading), 1.0f);

  clock.restart(7, 1.0e12f);  // far beyond 32-bit milliseconds: clamped, not undefined
  EXPECT_FLOAT_EQ(clock.demoTime(7), static_cast<float>(INT32_MAX / 1000.0));
}

}  // namespace
