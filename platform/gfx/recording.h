// The recording backend: a device that executes no GL, answers every Get* from the same
// state tables as the GL device, and appends each call with its arguments to a log that
// tests read.  Resources behave as on the GL device (locks, descriptions, reference counts).
//
// Use: create the device with `CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_NULLREF, ...)`,
// draw, then read `gfx::recordedCalls(device)`: one line per call, e.g.
// "SetRenderState(22, 1)", "DrawPrimitiveUP(4, 2, 24)" (numbers in decimal, colours and
// flags in hexadecimal as 0x...), and "Refused(<reason>)" the first time the device refuses
// a call for that reason.  `gfx::clearRecordedCalls(device)` empties the log.
#pragma once

#include <string>
#include <vector>

struct IDirect3DDevice9;

namespace gfx {

// The log of a device made with the recording backend; empty for a GL device.
const std::vector<std::string>& recordedCalls(IDirect3DDevice9* device);
void clearRecordedCalls(IDirect3DDevice9* device);
// Stops (or resumes) logging on a recording device: a benchmark of the code above the device
// then measures that code, not the formatting of the log.
void setCallRecording(IDirect3DDevice9* device, bool recording);

}  // namespace gfx
