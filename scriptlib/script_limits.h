// The largest single things a script may ask the core library for.  Nothing larger can be
// meant, and asking for it (a `vectorN` of two thousand million floats, a string doubled forty
// times) would take the machine's memory and tens of seconds before any budget could stop it.
// A request past a limit raises a script exception instead: the call ends at that line, named
// on standard error, and the demo goes on.
#pragma once

#include <cstddef>

inline constexpr size_t kMaxVectorNElements = size_t{64} << 20;  // 256 MiB of floats
inline constexpr size_t kMaxStringLength = size_t{64} << 20;     // 64 MiB

// True when `requested` ≤ `limit`; otherwise raises "<what> of <requested> is more than the
// <limit> a script may make" on the running script call and returns false.
bool withinScriptLimit(size_t requested, size_t limit, const char* what);
