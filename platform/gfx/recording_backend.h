// The backend that executes nothing: the device front end keeps every state and resource
// and logs each call, which is all tests of call sequences need.  Images drawn into stay
// as the CPU side last held them.
#pragma once

#include <memory>

#include "platform/gfx/backend.h"

namespace gfx {

std::shared_ptr<Backend> makeRecordingBackend();

}  // namespace gfx
