// The settings of an offline capture run (`quill --capture DIR ...`), readable by every
// subsystem that must follow the virtual clock, e.g. the audio renderer that writes
// DIR/audio.wav with 44,100 × fpsDenominator / fpsNumerator samples per frame.
//
// Frame k of the frame loop (k = 0 is the first frame after start-up) shows demo time
// k × fpsDenominator / fpsNumerator seconds, to the millisecond of the demo clock.  Frames
// from `firstWrittenFrame()` on are written, numbered from 0; `frameCount` of them (0: until
// the demo ends).  `captureSettings.active` is false in a normal run.
#pragma once

#include <cstdint>
#include <string>

struct CaptureSettings {
  bool active = false;
  std::string folder;
  uint32_t fpsNumerator = 30;
  uint32_t fpsDenominator = 1;
  double fromSeconds = 0.0;
  int64_t frameCount = 0;  // frames to write; 0: until the demo ends
  int64_t frameIndex = 0;  // the frame of the frame loop being rendered now

  // The virtual clock's milliseconds since the clock start at frame k, rounded to nearest.
  uint32_t frameMilliseconds(int64_t k) const;
  // The first frame whose time k / fps is at or after `fromSeconds`.
  int64_t firstWrittenFrame() const;
};

extern CaptureSettings captureSettings;
