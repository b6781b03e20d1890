#include "app/dev_frame_loop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/demo_driver.h"
#include "app/dev_overlay.h"
#include "core/fatal.h"
#include "core/process_state.h"
#include "dev/dev_keys.h"
#include "dev/dev_log.h"
#include "dev/dev_script.h"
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

bool writeDemoFile(const std::string& name, const std::string& content, bool append) {
  std::ofstream file(name, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  file << content;
  return static_cast<bool>(file);
}

// The commands of a --dev-script run, carried out as their times come.
class CommandRunner {
 public:
  CommandRunner(DevScript script, std::string launchFolder)
      : script_(std::move(script)), launchFolder_(std::move(launchFolder)) {}

  // Runs the commands due at `now`; false once `quit` ran.
  bool runDue(double now, DevTransport& transport, std::vector<std::string>& captures,
              std::vector<DevKey>& keys) {
    while (next_ < script_.commands.size() && script_.commands[next_].at <= now + 1e-9) {
      const DevCommand& command = script_.commands[next_++];
      switch (command.kind) {
        case DevCommand::Kind::seek: transport.seek(command.first); break;
        case DevCommand::Kind::pause: transport.setPaused(true); break;
        case DevCommand::Kind::resume: transport.setPaused(false); break;
        case DevCommand::Kind::speed:
          while (transport.speed() > command.first && transport.speed() > 0.25) transport.slower();
          while (transport.speed() < command.first && transport.speed() < 4.0) transport.faster();
          break;
        case DevCommand::Kind::loop: transport.setLoop(command.first, command.second); break;
        case DevCommand::Kind::key: keys.push_back(devKeyNamed(command.text)); break;
        case DevCommand::Kind::touch:
          if (!writeDemoFile(launched(command.text), "", true)) failed("cannot touch " + command.text, command);
          break;
        case DevCommand::Kind::write:
          if (!writeDemoFile(launched(command.text), command.content, false)) failed("cannot write " + command.text, command);
          break;
        case DevCommand::Kind::copy: {
          std::error_code error;
          std::filesystem::copy_file(launched(command.text), launched(command.content),
                                     std::filesystem::copy_options::overwrite_existing, error);
          if (error) failed("cannot copy " + command.text + " to " + command.content, command);
          break;
        }
        case DevCommand::Kind::capture: captures.push_back(launched(command.text)); break;
        case DevCommand::Kind::time:
          if (musicSeconds() >= 0.0) {
            std::printf("dev-script: demo time %.3f, music %.3f\n", transport.time(), musicSeconds());
          } else {
            std::printf("dev-script: demo time %.3f\n", transport.time());
          }
          std::fflush(stdout);
          break;
        case DevCommand::Kind::quit: return false;
      }
    }
    return true;
  }

 private:
  // The commands' paths start where quill was started, as the command file's own does.
  std::string launched(const std::string& path) const {
    return (std::filesystem::path(launchFolder_) / path).string();
  }

  void failed(const std::string& what, const DevCommand& command) {
    std::fprintf(stderr, "dev-script line %d: %s\n", command.line, what.c_str());
  }

  DevScript script_;
  std::string launchFolder_;
  size_t next_ = 0;
};

std::optional<DevScript> readDevScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "quill: cannot read the dev script %s\n", path.c_str());
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  DevScript script = parseDevScript(text.str(), path);
  if (!script.error.empty()) {
    std::fprintf(stderr, "quill: %s\n", script.error.c_str());
    return std::nullopt;
  }
  return script;
}

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void drawDevFrame(DevTransport& transport, MusicFollow& music) {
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
  std::optional<CommandRunner> commands;
  if (!request.scriptFile.empty()) {
    std::optional<DevScript> script = readDevScript(request.scriptFile);
    if (!script) return 1;
    commands.emplace(std::move(*script), request.launchFolder);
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
  if (GetAsyncKeyState(VK_ESCAPE)) return 0;
  for (;;) {
    const double now = commands ? frames * kDevFrameSeconds : secondsBetween(start, std::chrono::steady_clock::now());
    if (commands) shell::setVirtualTimeMs(static_cast<uint32_t>(frames * 1000 / 30));

    transport.advance(now - previous);
    previous = now;
    std::vector<DevKey> keys = overlay.takeKeys();
    if (commands && !commands->runDue(now, transport, captures, keys)) break;
    for (DevKey key : keys) {
      if (!applyDevKey(key, transport, theDemo->timeTags)) overlay.toggle();
    }
    if (std::optional<double> clicked = overlay.takeSeek()) transport.seek(*clicked);
    reload.apply(watcher.poll(now));
    const auto renderStart = std::chrono::steady_clock::now();
    drawDevFrame(transport, music);
    const auto renderEnd = std::chrono::steady_clock::now();
    overlay.setFrameTimes(secondsBetween(renderStart, renderEnd), secondsBetween(previousFrame, renderEnd));
    previousFrame = renderEnd;
    device->Present(nullptr, nullptr, nullptr, nullptr);

    for (const std::string& path : captures) {
      if (!writePresentedFrame(path)) {
        std::fprintf(stderr, "quill: cannot write the frame to %s\n", path.c_str());
        exitCode = 1;
      }
    }
    captures.clear();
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
