/*
 * Runs the player's normal frame loop. Each pass clears the screen and sets the demo time from
 * DemoClock on timeGetTime. It then renders through the demo driver, re-bases the clock when the
 * music start asks for it, and presents. In capture mode it also advances the capture clock and
 * stores each frame. The loop ends on the demo's end request, on Escape, when the capture is
 * complete, or when a capture with no frame count runs past the last scene; an active capture is
 * then closed.
 */
#include "app/frame_loop.h"

#include <cstdio>

#include "app/capture_run.h"
#include "core/capture_settings.h"
#include "app/demo_clock.h"
#include "core/process_state.h"
#include "app/demo_driver.h"
#include "platform/gfx/d3d9.h"
#include "platform/shell/clock.h"
#include "platform/shell/keyboard.h"

void runFrameLoop() {
  DemoClock clock;
  // The clock's origin is taken before the first frame, so the demo time starts near 0.
  clock.start(timeGetTime());

  if (GetAsyncKeyState(VK_ESCAPE)) return;
  for (;;) {
    // The capture clock moves before the demo time is read for this frame.
    if (captureSettings.active) advanceCaptureClock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    setDemoTime(clock.demoTime(timeGetTime()));
    renderDemoFrame();
    if (clockRestartRequested) {
      // The clock is re-based so that the current timeGetTime() maps to the scene time at which
      // the music started.
      clock.restart(timeGetTime(), demoSceneTime());
      clockRestartRequested = false;
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // captureFrame() returning true means the capture has all its frames.
    if (captureSettings.active && captureFrame()) break;
    // A capture without a length would run for ever on a demo that never calls endDemo();
    // the player itself keeps running, as it always has.
    if (captureSettings.active && captureSettings.frameCount == 0 && timelineIsOver()) {
      std::fprintf(stderr, "capture: no scene is left to run after %.3f s and the demo did not "
                           "call endDemo(); the capture ends here\n",
                   static_cast<double>(demoTime()));
      break;
    }
    if (endRequested) break;
    if (GetAsyncKeyState(VK_ESCAPE)) break;
  }
  // Every way out of the loop passes here, so an active capture is always closed.
  if (captureSettings.active) endCapture();
}
