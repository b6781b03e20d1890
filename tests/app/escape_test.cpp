// Escape, pressed before the first frame and while the loader screen shows.  The key is
// pressed through the window system's event queue that the shell's key polling reads.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "app/loader_screen.h"
#include "core/process_state.h"
#include "platform/gfx/recording.h"
#include "platform/shell/keyboard.h"
#include "tests/app/test_device.h"

namespace {

void sendEscape(bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = SDLK_ESCAPE;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

void pressEscape() { sendEscape(true); }

class Escape : public ::testing::Test {
 protected:
  // The window starts the event queue that the key polling reads.
  TestDevice test{true, 32, 32, true};

  void TearDown() override {
    sendEscape(false);  // the shell remembers the key until it is released
    GetAsyncKeyState(VK_ESCAPE);
  }
};

TEST_F(Escape, BeforeTheFirstFrameNothingIsDrawn) {
  pressEscape();
  runFrameLoop();
  EXPECT_TRUE(gfx::recordedCalls(device).empty());
}

TEST_F(Escape, WhileLoadingEndsTheProcessWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pressEscape();
        drawLoaderFrame(0.3f);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
