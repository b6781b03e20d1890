/*
 * Packs rectangles into the smallest texture that holds them by trying candidate sizes in growing
 * order and running stb_rect_pack on each one. packAtlas walks the candidates, and packInto makes
 * one attempt: it pads every rectangle, packs them, shifts the results by the padding and writes
 * placements only when every rectangle fits.
 */
#include "tools/font/atlas_packing.h"

#include <stb_rect_pack.h>

#include <cstddef>

namespace {

constexpr int kLargestEdge = 4096;

bool packInto(const std::vector<AtlasSize>& sizes, int padding, AtlasSize texture,
              std::vector<AtlasPlacement>& placements) {
  // Each rectangle carries its padding on the right and below; the target starts `padding`
  // in from the left and top edges, so every image has clear pixels on all four sides.
  const int targetWidth = texture.width - padding, targetHeight = texture.height - padding;
  if (targetWidth <= 0 || targetHeight <= 0) return false;
  std::vector<stbrp_rect> rects(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    rects[i].w = sizes[i].width + padding;
    rects[i].h = sizes[i].height + padding;
  }
  // stb_rect_pack wants at least as many nodes as the target is wide for its best packing, so one
  // node per column is given.
  std::vector<stbrp_node> nodes(static_cast<size_t>(targetWidth));
  stbrp_context context;
  stbrp_init_target(&context, targetWidth, targetHeight, nodes.data(),
                    static_cast<int>(nodes.size()));
  // stbrp_pack_rects returns 1 only when every rectangle was placed; on failure, placements are
  // left as they were.
  if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1) return false;
  placements.assign(sizes.size(), AtlasPlacement{});
  for (const stbrp_rect& rect : rects)
    placements[static_cast<size_t>(rect.id)] = {rect.x + padding, rect.y + padding};
  return true;
}

}  // namespace

bool packAtlas(const std::vector<AtlasSize>& sizes, int padding, AtlasSize& texture,
               std::vector<AtlasPlacement>& placements) {
  // Width doubles while the candidate is square, height otherwise: 64×64, 128×64, 128×128, 256×128
  // and so on. At 4096×4096, height doubles to 8192 and the loop ends.
  for (AtlasSize candidate{64, 64}; candidate.height <= kLargestEdge;) {
    if (packInto(sizes, padding, candidate, placements)) {
      texture = candidate;
      return true;
    }
    if (candidate.width == candidate.height && candidate.width < kLargestEdge)
      candidate.width *= 2;
    else
      candidate.height *= 2;
  }
  return false;
}
