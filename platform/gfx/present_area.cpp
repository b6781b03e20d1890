#include "platform/gfx/present_area.h"

#include <cstdint>

namespace gfx {

PresentArea presentArea(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
  // Integer cross-multiplication: the side that limits the scale is exact, and the other is
  // rounded to the nearest pixel, so equal aspects give the whole target.
  const int64_t wide = int64_t(targetWidth) * sourceHeight;
  const int64_t tall = int64_t(targetHeight) * sourceWidth;
  PresentArea area;
  if (wide <= tall) {
    area.width = targetWidth;
    area.height = int((int64_t(targetWidth) * sourceHeight * 2 + sourceWidth) / (2 * int64_t(sourceWidth)));
  } else {
    area.height = targetHeight;
    area.width = int((int64_t(targetHeight) * sourceWidth * 2 + sourceHeight) / (2 * int64_t(sourceHeight)));
  }
  area.left = (targetWidth - area.width) / 2;
  area.top = (targetHeight - area.height) / 2;
  return area;
}

}  // namespace gfx
