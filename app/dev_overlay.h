// The authoring mode's overlay, drawn with Dear ImGui over the presented picture in the
// player's window (never into the frames that are read back): the demo time, frame time and
// rate, the current tag, the timeline strip (layers, scenes, tags, the loop range; a click or a
// drag there seeks), the active scenes with their progress, the failed reloads with their
// messages, and the last lines of the log.  F1 hides and shows it.  It also turns the window's
// key presses into the mode's keys (dev/dev_keys.h).
//
//   DevOverlay overlay(window, transport, reload);
//   for (DevKey key : overlay.takeKeys()) ...;  if (auto t = overlay.takeSeek()) ...
//   overlay.setFrameTimes(renderSeconds, frameSeconds);   // before Present draws it
#pragma once

#include <optional>
#include <vector>

#include "dev/dev_keys.h"
#include "platform/shell/window_handle.h"

class DevTransport;
class LiveReload;

class DevOverlay {
 public:
  DevOverlay(HWND window, const DevTransport& transport, const LiveReload& reload);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  std::vector<DevKey> takeKeys();
  std::optional<double> takeSeek();
  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  void setFrameTimes(double renderSeconds, double frameSeconds);

  // The drawing, from the window's swap (platform/shell/window.h).
  void draw(HWND window);

 private:
  void drawStatus();
  void drawTimeline();
  void drawScenesAndLog();

  const DevTransport& transport_;
  const LiveReload& reload_;
  bool shown_ = true;
  double renderSeconds_ = 0.0;
  double frameSeconds_ = 0.0;
};
