// Counters about a device's work, for benchmarks and diagnostics.
#pragma once

#include <cstddef>

struct IDirect3DDevice9;

namespace gfx {

// Fixed-function programs the device has generated: one per distinct state combination
// drawn with (0 on the recording backend).
size_t generatedProgramCount(IDirect3DDevice9* device);

}  // namespace gfx
