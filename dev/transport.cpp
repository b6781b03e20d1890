/*
 * Keeps the demo time as plain arithmetic: advance() adds wall time scaled by the speed and wraps
 * it inside the loop range, and seeks and steps set it directly. Each move other than playing
 * raises a flag that takeJump() hands out once.
 */
#include "dev/transport.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSlowest = 0.25;
constexpr double kFastest = 4.0;
}  // namespace

void DevTransport::advance(double elapsed) {
  if (paused_ || elapsed <= 0.0) return;
  time_ += elapsed * speed_;
  if (looping_ && time_ >= loopEnd_) {
    // The overshoot carries into the loop: with a loop of 10 to 14, a time of 15.5 becomes 10 +
    // fmod(1.5, 4) = 11.5.
    time_ = loopStart_ + std::fmod(time_ - loopEnd_, loopEnd_ - loopStart_);
    jumped_ = true;
  }
}

void DevTransport::seek(double seconds) {
  time_ = std::max(0.0, seconds);
  jumped_ = true;
}

void DevTransport::step(int frames, double frameSeconds) {
  if (!paused_) return;
  seek(time_ + frames * frameSeconds);
}

void DevTransport::setLoop(double start, double end) {
  loopStart_ = std::max(0.0, start);
  loopEnd_ = end;
  looping_ = loopStart_ < loopEnd_;
}

void DevTransport::toggleLoop() { looping_ = !looping_ && loopStart_ < loopEnd_; }

void DevTransport::slower() { speed_ = std::max(kSlowest, speed_ / 2.0); }

void DevTransport::faster() { speed_ = std::min(kFastest, speed_ * 2.0); }

bool DevTransport::takeJump() {
  const bool jumped = jumped_;
  jumped_ = false;
  return jumped;
}
