// The preprocessed text's positions mapped back to the file (see source_map.h).
#include "script/source_map.h"

#include <algorithm>

void SourceMap::add(int outputRow, int outputColumn, int line, int shift) {
  segments_.push_back(Segment{outputRow, outputColumn, line, shift});
}

std::pair<int, int> SourceMap::original(int row, int column) const {
  // Segments are recorded in output order: the last one starting at or before the position
  // holds it.
  const auto after = std::upper_bound(
      segments_.begin(), segments_.end(), std::make_pair(row, column - 1),
      [](const std::pair<int, int>& position, const Segment& segment) {
        return position < std::make_pair(segment.row, segment.column);
      });
  if (after == segments_.begin()) return {row, column};
  const Segment& segment = *(after - 1);
  if (segment.row != row) return {segment.line + (row - segment.row), column};
  return {segment.line, std::max(1, column - segment.column - segment.shift)};
}
