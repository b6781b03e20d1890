/*
 * Builds a tree over a fixed list of points and answers which listed point lies nearest a
 * position. The constructor splits each node of more than kLeafSize points at the mean of one
 * axis, partitioning a shared index array so each node owns a contiguous range, then copies the
 * points into that leaf order. Every node keeps two boxes: its cell (region), cut from a root cube
 * by its ancestors' splits, and the tight bounds of its own points. closestPoint descends to the
 * leaf the position falls in, searches it, then walks back up the recorded path, visiting the far
 * side of each split the current best distance still reaches. The path and the stack of nodes to
 * visit are member buffers that each query clears and reuses.
 */
#include "render/partition/bsp_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Axis 0, 1 and 2 select x, y and z.
float coordinate(const D3DXVECTOR3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// A node still to be filled in: its index in nodes_, its range of points, and the axis its split
// is tried on first.
struct BuildItem {
  int node;
  int begin, end;  // the node's range of the working index array
  int axis;
};

}  // namespace

BSPProxy::BSPProxy(std::vector<D3DXVECTOR3> points) : points_(std::move(points)) { build(); }

void BSPProxy::build() {
  // indices_ starts as 0..n-1, and each partition reorders one node's range of it, so every node's
  // points stay in one contiguous range.
  indices_.resize(points_.size());
  for (size_t i = 0; i < indices_.size(); ++i) indices_[i] = int(i);
  BspNode root;
  for (int a = 0; a < 3; ++a) {
    root.region[a] = -kRootExtent;
    root.region[3 + a] = kRootExtent;
  }
  // Six bits, one per face of the region: bit 2·axis is the low face and bit 2·axis+1 the high
  // face, and a set bit means that face is still the root cube's.
  root.openFaces = 0x3F;
  nodes_.push_back(root);

  // A stack instead of recursion; the root takes all points and tries axis 0 first.
  std::vector<BuildItem> work = {{0, 0, int(indices_.size()), 0}};
  while (!work.empty()) {
    BuildItem item = work.back();
    work.pop_back();
    BspNode& node = nodes_[size_t(item.node)];
    const int count = item.end - item.begin;
    for (int a = 0; a < 3; ++a) {
      // The bounds start inverted so the first point sets them; they become the tight box of the
      // node's points, unlike region, the cell its ancestors cut.
      node.bounds[a] = kRootExtent;
      node.bounds[3 + a] = -kRootExtent;
    }
    for (int k = item.begin; k < item.end; ++k) {
      const D3DXVECTOR3& p = points_[size_t(indices_[size_t(k)])];
      for (int a = 0; a < 3; ++a) {
        node.bounds[a] = std::min(node.bounds[a], coordinate(p, a));
        node.bounds[3 + a] = std::max(node.bounds[3 + a], coordinate(p, a));
      }
    }
    node.count = count;
    node.firstIndex = item.begin;
    // A node of at most kLeafSize points stays a leaf.
    if (count <= kLeafSize) continue;

    // The first axis (from the given one on) whose extent is not negligible against both
    // others; when none is, the points are too close together to split and stay one leaf.
    float extent[3];
    for (int a = 0; a < 3; ++a) extent[a] = std::fabs(node.bounds[3 + a] - node.bounds[a]);
    int axis = item.axis;
    bool accepted = false;
    for (int attempt = 0; attempt < 3 && !accepted; ++attempt) {
      // Example: extents (3, 0.05, 10) tried from axis 1 give 0.05/10 = 0.005, which fails, so
      // axis 2 is tried and passes with 3.3 and 200; an extent of 0 as divisor gives infinity and
      // passes.
      accepted = extent[axis] / extent[(axis + 1) % 3] >= 0.01f &&
                 extent[axis] / extent[(axis + 2) % 3] >= 0.01f;
      if (!accepted) axis = (axis + 1) % 3;
    }
    if (!accepted) continue;

    double sum = 0.0;
    for (int k = item.begin; k < item.end; ++k)
      sum += coordinate(points_[size_t(indices_[size_t(k)])], axis);
    // Summed in double; points at or below the mean go to the lower child, which matches descend
    // sending a coordinate equal to the split lower.
    const float mean = float(sum / count);
    // Stable, so each leaf keeps its points in list order (the tie rule depends on it).
    const auto middle = std::stable_partition(
        indices_.begin() + item.begin, indices_.begin() + item.end,
        [&](int i) { return coordinate(points_[size_t(i)], axis) <= mean; });
    const int split = int(middle - indices_.begin());
    // Rounding can put the mean on the largest coordinate; a split that moves no point would
    // never end, so such a node stays a leaf.
    if (split == item.begin || split == item.end) continue;

    node.split = mean;
    node.axis = axis;
    // The node keeps no points of its own once split; its children copy its region and firstIndex,
    // and their bounds and range are recomputed when they are popped.
    node.count = 0;
    BspNode lower = node, upper = node;
    lower.region[3 + axis] = mean;
    // The lower child's high face on the split axis is now the split plane, so its open bit is
    // cleared; the upper child loses its low-face bit instead.
    lower.openFaces = uint8_t(node.openFaces & ~(1u << (2 * axis + 1)));
    upper.region[axis] = mean;
    upper.openFaces = uint8_t(node.openFaces & ~(1u << (2 * axis)));
    for (BspNode* child : {&lower, &upper}) {
      child->lower = child->upper = -1;
      child->split = 0.0f;
      child->axis = 0;
    }
    const int next = (axis + 1) % 3;
    // Children are appended as a pair: lower at lowerIndex, upper right after it.
    const int lowerIndex = int(nodes_.size());
    nodes_[size_t(item.node)].lower = lowerIndex;
    nodes_[size_t(item.node)].upper = lowerIndex + 1;
    nodes_.push_back(lower);  // invalidates `node`
    nodes_.push_back(upper);
    work.push_back({lowerIndex + 1, split, item.end, next});
    // Lower is pushed last, so it is built first.
    work.push_back({lowerIndex, item.begin, split, next});
  }
  // The points are copied in index order, so a leaf's points are contiguous from firstIndex and
  // searchLeaf reads them in sequence.
  leafOrderPoints_.resize(indices_.size());
  for (size_t k = 0; k < indices_.size(); ++k) leafOrderPoints_[k] = points_[size_t(indices_[k])];
}

int BSPProxy::descend(const D3DXVECTOR3& p, std::vector<int>& path) const {
  int current = 0;
  while (!nodes_[size_t(current)].isLeaf()) {
    const BspNode& node = nodes_[size_t(current)];
    // Only interior nodes are recorded; the leaf is returned instead.
    path.push_back(current);
    // A coordinate equal to the split goes lower, as the partition put it; a missing child sends
    // the walk to the other one.
    if (coordinate(p, node.axis) > node.split && node.upper >= 0)
      current = node.upper;
    else
      current = node.lower >= 0 ? node.lower : node.upper;
  }
  return current;
}

std::vector<int> BSPProxy::pathTo(const D3DXVECTOR3& p) const {
  std::vector<int> path;
  descend(p, path);
  return path;
}

void BSPProxy::searchLeaf(const BspNode& leaf, const D3DXVECTOR3& p, int& best,
                          float& bestDistanceSq) const {
  const int* index = leafIndices(leaf);
  const D3DXVECTOR3* point = &leafOrderPoints_[size_t(leaf.firstIndex)];
  for (int k = 0; k < leaf.count; ++k) {
    const float dx = point[k].x - p.x, dy = point[k].y - p.y, dz = point[k].z - p.z;
    const float distanceSq = dx * dx + dy * dy + dz * dz;
    // Strictly less, so among equally near points the one met first keeps the place.
    if (distanceSq < bestDistanceSq) {
      bestDistanceSq = distanceSq;
      best = index[k];
    }
  }
}

// Tests the cell, not the tight bounds: a node is out of reach when p lies outside its region by
// at least r on any axis, and inside the cell the gap is 0.
bool BSPProxy::withinReach(const BspNode& node, const D3DXVECTOR3& p, float r) {
  for (int a = 0; a < 3; ++a) {
    const float c = coordinate(p, a);
    const float gap = c < node.region[a]       ? node.region[a] - c
                      : c > node.region[3 + a] ? c - node.region[3 + a]
                                               : 0.0f;
    if (gap > 0.0f && !(gap < r)) return false;
  }
  return true;
}

// Squared distance from p to the tight box of the node's points, 0 inside; e.g. p = (5,0,0) with
// the box spanning x 1..3 and covering 0 on y and z gives 4.
float BSPProxy::boxDistanceSq(const BspNode& node, const D3DXVECTOR3& p) {
  float sum = 0.0f;
  for (int a = 0; a < 3; ++a) {
    const float c = coordinate(p, a);
    const float gap = c < node.bounds[a]       ? node.bounds[a] - c
                      : c > node.bounds[3 + a] ? c - node.bounds[3 + a]
                                               : 0.0f;
    sum += gap * gap;
  }
  return sum;
}

bool BSPProxy::mayHoldNearer(const BspNode& node, const D3DXVECTOR3& p, float r,
                             float bestDistanceSq) {
  // A node is visited only when its cell is within r and its points' box is nearer than the best
  // so far.
  return withinReach(node, p, r) && boxDistanceSq(node, p) < bestDistanceSq;
}

int BSPProxy::closestPoint(const D3DXVECTOR3& p) const {
  // An empty point list gives -1.
  if (points_.empty()) return -1;
  // Member scratch vectors reused by every query, so a query allocates only when one of them has
  // to grow.
  std::vector<int>& path = path_;
  path.clear();
  const int leaf = descend(p, path);
  int best = -1;
  float bestDistanceSq = std::numeric_limits<float>::infinity();
  searchLeaf(nodes_[size_t(leaf)], p, best, bestDistanceSq);
  // No point farther than r from p can be nearer than the best already found.
  float r = std::sqrt(bestDistanceSq);

  std::vector<int>& pending = pending_;
  pending.clear();
  // Ancestors from the deepest up to the root.
  for (size_t k = path.size(); k-- > 0;) {
    const BspNode& node = nodes_[size_t(path[k])];
    // The far side of a split can hold a nearer point only when p is within r of the split plane;
    // e.g. with a split at x = 5 and p.x = 4.2, r = 1 checks that side and r = 0.5 skips it.
    if (!(r >= std::fabs(coordinate(p, node.axis) - node.split))) continue;
    // The child the descent took: the next node on the path, or the leaf for the deepest ancestor.
    const int onPath = k + 1 < path.size() ? path[k + 1] : leaf;
    pending.push_back(onPath == node.lower ? node.upper : node.lower);
    while (!pending.empty()) {
      // Each pushed node is tested only when popped.
      const int visit = pending.back();
      pending.pop_back();
      // Checked with the radius as it is now: it only shrinks while the search goes on.
      if (visit < 0 || !mayHoldNearer(nodes_[size_t(visit)], p, r, bestDistanceSq)) continue;
      const BspNode& n = nodes_[size_t(visit)];
      if (n.isLeaf()) {
        searchLeaf(n, p, best, bestDistanceSq);
        r = std::sqrt(bestDistanceSq);
      } else {
        // The side of the split the position is on goes last, so it is searched first and
        // shrinks the radius before the far side is looked at.
        const bool upperIsNear = coordinate(p, n.axis) > n.split;
        pending.push_back(upperIsNear ? n.lower : n.upper);
        pending.push_back(upperIsNear ? n.upper : n.lower);
      }
    }
  }
  return best;
}
