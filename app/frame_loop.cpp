#include "app/frame_loop.h"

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
  clock.start(timeGetTime());

  if (GetAsyncKeyState(VK_ESCAPE)) return;
  for (;;) {
    if (captureSettings.active) advanceCaptureClock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    setDemoTime(clock.demoTime(timeGetTime()));
    renderDemoFrame();
    if (clockRestartRequested) {
      clock.restart(timeGetTime(), demoSceneTime());
      clockRestartRequested = false;
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (captureSettings.active && captureFrame()) break;
    if (endRequested) break;
    if (GetAsyncKeyState(VK_ESCAPE)) break;
  }
  if (captureSettings.active) endCapture();
}
