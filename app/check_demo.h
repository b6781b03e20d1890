// `quill --check PATH`: the whole demo checked without a window and without running a script.
//
// PATH is what the player takes (a packed file, or a demo description in a folder), or a folder,
// which means its "main.demo".  Checked: the description with its includes; every scriplet
// compiled; every file a scriplet or the description names literally (textures, music, meshes,
// effects, fonts, recordings, texts) present in the store, and in a folder demo present in that
// exact letter case (a pack finds names only so); every effect file named so compiled (on a
// device that records its calls and draws nothing); the time tags scripts ask for by name; and
// whether any scriplet can end the demo with endDemo().  Each finding is one line in the form
// editors jump to, "file:line:column: error|warning|note: text" (core/diagnostics.h), then a
// summary line.  Returns the exit status: 0 when there is no error, 1 otherwise.
#pragma once

#include <string>

int checkDemo(const std::string& path);
