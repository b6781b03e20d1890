#include "core/capture_settings.h"

#include <algorithm>
#include <cmath>

CaptureSettings captureSettings;

uint32_t CaptureSettings::frameMilliseconds(int64_t k) const {
  // k ≤ 1e9 frames and rates ≤ 1e6 keep the product inside 64 bits.
  const int64_t numerator = static_cast<int64_t>(k) * 1000 * fpsDenominator;
  return static_cast<uint32_t>((2 * numerator + fpsNumerator) / (2 * int64_t{fpsNumerator}));
}

int64_t CaptureSettings::firstWrittenFrame() const {
  // The tolerance keeps a time that is a whole frame ("--from 0.1" at 30 fps) on that frame
  // despite the rounding of the decimal input.
  const double exact = fromSeconds * fpsNumerator / fpsDenominator;
  return std::max<int64_t>(0, static_cast<int64_t>(std::ceil(exact - 1e-6)));
}
