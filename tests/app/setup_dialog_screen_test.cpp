// The setup dialog's window (here on SDL's offscreen driver), driven by the keys a user
// presses: Escape does nothing, Enter presses "Start Demo", closing the window ends the
// process with 0.
#include "app/setup_dialog_screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/process_state.h"
#include "app/splash_picture.h"

namespace {

void pushKey(SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
  }
}

// Presses Enter from SDL's timer thread, so the dialog draws some frames before it.
Uint32 pressEnterLater(Uint32, void*) {
  pushKey(SDLK_RETURN);
  return 0;
}

class SetupDialogScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILL_NO_MESSAGE_BOXES", "1", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    // One more reference to the GL library keeps the driver loaded after the dialog's window
    // is gone, so the leak checker at exit can still name the driver's own allocations.
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    splashPicture = SplashPicture{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
    videoSettings = VideoSettings{};
    dialogProc(window, WM_INITDIALOG, 0, 0);
  }
  SetupDialogWindow window;
};

TEST_F(SetupDialogScreen, EnterStartsTheDemoAndEscapeDoesNothing) {
  window.modeSelection = 4;  // "1024x768"
  pushKey(SDLK_ESCAPE);
  SDL_AddTimer(100, pressEnterLater, nullptr);
  ASSERT_TRUE(showSetupDialog(window));
  EXPECT_TRUE(window.ended);
  EXPECT_EQ(videoSettings.width, 1024);
  EXPECT_EQ(videoSettings.height, 768);
  EXPECT_TRUE(videoSettings.fullscreen);
}

TEST_F(SetupDialogScreen, ClosingTheWindowEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        showSetupDialog(window);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
