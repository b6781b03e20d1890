/*
 * Runs the authoring mode's frame loop. Each pass advances the transport by the elapsed time and
 * gathers keys from the overlay and from due script commands. It then applies those keys and any
 * timeline click, reloads changed files, and draws the demo at the transport's time through the
 * demo driver. After Present it writes any queued captures. The demo's end request, the
 * music-start flag and the frame counter are shared process state read and reset here. With a
 * command file, time comes from the frame count rather than the steady clock, so runs repeat
 * exactly.
 */
#include "app/dev_frame_loop.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "app/demo_driver.h"
#include "app/dev_commands.h"
#include "app/dev_overlay.h"
#include "core/fatal.h"
#include "core/process_state.h"
#include "dev/dev_keys.h"
#include "dev/dev_log.h"
#include "dev/folder_watcher.h"
#include "dev/live_reload.h"
#include "dev/music_follow.h"
#include "dev/transport.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/read_back.h"
#include "platform/image/png_writer.h"
#include "platform/shell/clock.h"
#include "platform/shell/keyboard.h"
#include "store/rw_database_filesystem.h"
#include "timeline/demo.h"

namespace {

// Short enough to feel immediate, long enough for an editor's save to settle.
constexpr double kReloadDebounceSeconds = 0.1;

// The read-back pixels are four bytes each and the PNG takes three, so each fourth byte is
// dropped: a 2×1 frame of 8 bytes becomes 6.
bool writePresentedFrame(const std::string& path) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!gfx::readBackBuffer(device, rgba, width, height)) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t pixel = 0; pixel < rgb.size() / 3; ++pixel) {
    for (size_t c = 0; c < 3; ++c) rgb[pixel * 3 + c] = rgba[pixel * 4 + c];
  }
  return writeRgbPng(path, width, height, rgb.data());
}

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void drawDevFrame(DevTransport& transport, MusicFollow& music) {
  // The music follows only at normal speed; takeJump() reports a seek since the last frame and
  // clears it.
  music.follow(transport.time(), transport.speed() == 1.0, transport.takeJump());
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  setDemoTime(static_cast<float>(transport.time()));
  renderDemoFrame();
  if (clockRestartRequested) {
    // startMusic() ran: the music's start is this demo time, and the demo time goes on.
    music.started(demoSceneTime());
    clockRestartRequested = false;
  }
}

void prepareDevMode(RwDatabaseFilesystem& store) {
  scriptErrorsAreFatal = false;
  store.keepReloaders = true;
  listenToDiagnostics();
}

int runDevFrameLoop(const DevRequest& request, HWND window, RwDatabaseFilesystem& store,
                    const std::string& descriptionFile) {
  std::optional<DevCommands> commands;
  if (!request.scriptFile.empty()) {
    commands = DevCommands::read(request.scriptFile, request.launchFolder);
    if (!commands) return 1;
    // Virtual time starts at 0 so the commands' times line up with frame 0.
    shell::setVirtualClock(true);
    shell::setVirtualTimeMs(0);
  }
  // prepare() ran behind the loader screen; later rebuilds of the timeline draw no loader.
  loaderProgress = nullptr;

  DevTransport transport;
  MusicFollow music;
  FolderWatcher watcher(".", kReloadDebounceSeconds);
  LiveReload reload(store, descriptionFile);
  DevOverlay overlay(window, transport, reload);
  devLog().add("playing " + descriptionFile + "; watching its folder for changes");

  const auto start = std::chrono::steady_clock::now();
  auto previousFrame = start;
  double previous = 0.0;
  int64_t frames = 0;
  int exitCode = 0;
  std::vector<std::string> captures;
  // An Escape still held from start-up quits before any frame is drawn.
  if (GetAsyncKeyState(VK_ESCAPE)) return 0;
  for (;;) {
    // With commands, time is frame number × kDevFrameSeconds; otherwise it is wall-clock seconds
    // since the loop started.
    const double now = commands ? frames * kDevFrameSeconds : secondsBetween(start, std::chrono::steady_clock::now());
    // The shell's virtual clock moves at 30 frames a second: frame 45 gives 1500 ms.
    if (commands) shell::setVirtualTimeMs(static_cast<uint32_t>(frames * 1000 / 30));

    transport.advance(now - previous);
    previous = now;
    std::vector<DevKey> keys = overlay.takeKeys();
    // Script commands run before the keys are applied, so keys a command queues act on this same
    // frame.
    if (commands && !commands->runDue(now, transport, captures, keys)) break;
    for (DevKey key : keys) {
      // A key the transport does not take is treated as the overlay toggle.
      if (!applyDevKey(key, transport, theDemo->timeTags)) overlay.toggle();
    }
    if (std::optional<double> clicked = overlay.takeSeek()) transport.seek(*clicked);
    // Reloading before the draw puts an edited file on screen in this same frame.
    reload.apply(watcher.poll(now));
    const auto renderStart = std::chrono::steady_clock::now();
    drawDevFrame(transport, music);
    const auto renderEnd = std::chrono::steady_clock::now();
    overlay.setFrameTimes(secondsBetween(renderStart, renderEnd), secondsBetween(previousFrame, renderEnd));
    previousFrame = renderEnd;
    device->Present(nullptr, nullptr, nullptr, nullptr);

    // Captures are read back after Present, so each holds the frame just presented; one failed
    // write sets the exit code, but the loop goes on.
    for (const std::string& path : captures) {
      if (!writePresentedFrame(path)) {
        std::fprintf(stderr, "quill: cannot write the frame to %s\n", path.c_str());
        exitCode = 1;
      }
    }
    captures.clear();
    // In this mode the end request pauses rather than quits, so the author can keep scrubbing.
    if (endRequested) {
      endRequested = false;
      transport.setPaused(true);
      devLog().add("the demo asked to end: paused (Escape quits)");
    }
    if (GetAsyncKeyState(VK_ESCAPE)) break;
    ++frames;
  }
  return exitCode;
}
