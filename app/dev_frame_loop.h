// The authoring mode's frame loop (`quill --dev`): the demo time comes from the transport
// (dev/transport.h) instead of the clock, the music follows it, changed files are reloaded
// between frames, the overlay is drawn over each presented frame, and endDemo() pauses at the
// end instead of quitting; Escape or closing the window quits.  With a command file
// (--dev-script) the frame clock is virtual, 30 frames a second, and the commands stand in for
// the keyboard and an editor.
//
//   prepareDevMode(folderStore);     // before the demo loads
//   ... start-up ...
//   return runDevFrameLoop(request, window, folderStore, "main.demo");
#pragma once

#include <string>

#include "app/options.h"
#include "platform/shell/window_handle.h"

class DevTransport;
class MusicFollow;
class RwDatabaseFilesystem;

// Content errors stop being fatal and the store keeps what it needs to reload files.
void prepareDevMode(RwDatabaseFilesystem& store);

// The mode's frame before Present, without the overlay and the reloads: the music follows the
// transport, the demo draws at the transport's time, and a music start during the frame sets
// the music's origin.
void drawDevFrame(DevTransport& transport, MusicFollow& music);

// The process's exit code: 0, or 1 when the command file is unusable or a capture fails.
int runDevFrameLoop(const DevRequest& request, HWND window, RwDatabaseFilesystem& store,
                    const std::string& descriptionFile);
