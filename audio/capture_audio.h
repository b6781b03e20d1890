// The music of an offline capture run: no device; the mix advances with the virtual clock,
// exactly 44,100 / fps frames per video frame (fractions carried: frame k starts at mix frame
// floor(k × 44,100 × fpsDenominator / fpsNumerator)), and the mix of the written video frames
// goes to DIR/audio.wav.  Syncs and the spectrum therefore see the same audio at the same
// virtual times on every run.
//
//   beginCaptureAudio();    // once the capture settings are set, before anything plays
//   advanceCaptureAudio();  // each frame, after the virtual clock moved to the frame's time
//   finishCaptureAudio();   // after the last frame: completes and closes audio.wav
//
// A WAVE file that cannot be written ends the process with a message and code 1.
#pragma once

#include <cstdint>

void beginCaptureAudio();
void advanceCaptureAudio();
void finishCaptureAudio();

// The mix frame at which video frame `frame` starts.
int64_t captureAudioFrameStart(int64_t frame);
