// A virtual X server for the desktop tests: Xvfb on a display number it picks itself (so
// tests running side by side never share one), with a black root window, stopped when the
// object goes.  Programs started through it draw real windows there; screenshots of the root
// window and real mouse clicks (xdotool) check what a person would see and do.
//
//   VirtualDisplay display(1280, 1024);
//   if (!display.running()) GTEST_SKIP() << display.problem();
//   BackgroundProcess player = display.start("cd demo && quill --no-dialog main.demo");
//   Screenshot shot = display.waitForScreen([](const Screenshot& s) { ... }, 30.0);
//   display.click(100, 200);
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The root window in 8-bit RGB, top row first.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A shell command run in its own process group, ended (the whole group) when the object goes.
class BackgroundProcess {
 public:
  BackgroundProcess() = default;
  explicit BackgroundProcess(pid_t group) : group_(group) {}
  BackgroundProcess(BackgroundProcess&& other) noexcept : group_(other.group_) { other.group_ = -1; }
  BackgroundProcess& operator=(BackgroundProcess&&) = delete;
  ~BackgroundProcess() { stop(); }
  // True while the process has not exited.
  bool running();
  void stop();

 private:
  pid_t group_ = -1;
};

class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool running() const { return server_ > 0; }
  // Why the server is not running: Xvfb is not installed, or it did not start.
  const std::string& problem() const { return problem_; }
  const std::string& name() const { return name_; }

  // Runs `command` with DISPLAY set to this server, without waiting for it.
  BackgroundProcess start(const std::string& command) const;
  // Runs `command` with DISPLAY set to this server and returns its standard output.
  std::string run(const std::string& command) const;

  // Empty (width 0) when no screenshot could be taken.
  Screenshot screenshot() const;
  // Takes screenshots until `ready` accepts one or `seconds` pass; returns the last one.
  Screenshot waitForScreen(const std::function<bool(const Screenshot&)>& ready, double seconds) const;
  // Moves the pointer to (x, y) on the root window and clicks the left button.
  void click(int x, int y) const;

 private:
  pid_t server_ = -1;
  std::string name_;
  std::string problem_;
};
