// Reads back the picture that the last Present showed, for offline capture and tests:
// tightly packed 8-bit RGBA rows, top row first, whatever the back buffer's format.
#pragma once

#include <cstdint>
#include <vector>

struct IDirect3DDevice9;

namespace gfx {

// False (and nothing written) when the device has presented nothing yet or records only.
bool readBackBuffer(IDirect3DDevice9* device, std::vector<uint8_t>& rgba, int& width,
                    int& height);

}  // namespace gfx
