// An offline capture run (`quill --capture DIR`): the shell's clock becomes a virtual clock
// that the frame loop advances by exactly one frame period per frame, every presented frame
// from the first one at or after `--from` is read back and written as a PNG, and the music
// is mixed in step with the virtual clock into DIR/audio.wav.  A line
// on standard error shows the progress.  The music is mixed along with the virtual clock and
// written beside the frames as audio.wav (audio/capture_audio.h).  The settings are published in captureSettings
// (capture_settings.h) for subsystems that follow the virtual clock.
//
//   beginCapture(request);                 // before anything reads the clock
//   ... each frame: advanceCaptureClock(); draw; Present; if (captureFrame()) done ...
//   endCapture();                          // the closing line: how many frames, where
#pragma once

#include "app/options.h"

// Switches the clock to virtual time 0 and creates the output folder; a folder that cannot
// be created ends the process with a message and code 1.
void beginCapture(const CaptureRequest& request);

// Sets the virtual clock (and the music's mix) to the time of the frame about to be drawn.
void advanceCaptureClock();

// Writes the frame just presented (when it is at or after `--from`) and moves on to the next
// frame.  True once the last requested frame is written.  A frame that cannot be read back
// or written ends the process with a message and code 1.
bool captureFrame();

// Completes audio.wav and prints the closing line.
void endCapture();
