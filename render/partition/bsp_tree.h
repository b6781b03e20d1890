// The axis-aligned space partition behind the script type `bsp`: a k-d tree split at the mean
// over a copy of a point list, built once, answering "which point is nearest" by index and
// naming the splitting nodes met on the way down to a position.
//
// Use:
//   BSPProxy tree(points);                       // points: x, y, z per point
//   int nearest = tree.closestPoint(position);   // −1 for an empty list
//   for (int n : tree.pathTo(position)) { const BspNode& node = tree.node(n); ... }
//
// Nodes live in one array and refer to their children by index; building and searching use
// explicit stacks, so a lopsided point set cannot exhaust the call stack.  A tree is used from
// one thread at a time (queries reuse scratch space inside it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/d3dx_math.h"

struct BspNode {
  float split = 0.0f;  // internal nodes
  int axis = 0;        // 0, 1, 2 for x, y, z
  int lower = -1;      // child with coordinates ≤ split, −1 when absent
  int upper = -1;      // child with coordinates > split, −1 when absent
  int count = 0;       // leaves: number of point indices
  int firstIndex = 0;  // leaves: where they start in the tree's index array
  float region[6];     // the cell: minimum x, y, z, maximum x, y, z
  float bounds[6];     // tight box of the node's points, same order
  uint8_t openFaces = 0x3F;  // bits 0/2/4: minimum x/y/z face is the outer boundary; 1/3/5: maximum

  bool isLeaf() const { return lower < 0 && upper < 0; }
};

class BSPProxy {
 public:
  static constexpr int kLeafSize = 15;
  static constexpr float kRootExtent = 9.9e9f;

  explicit BSPProxy(std::vector<D3DXVECTOR3> points);

  // Index of the point nearest to p; among equally near points the first met in its leaf.
  int closestPoint(const D3DXVECTOR3& p) const;
  // The internal nodes from the root down to the leaf that contains p.
  std::vector<int> pathTo(const D3DXVECTOR3& p) const;

  const BspNode& node(int index) const { return nodes_[size_t(index)]; }
  const BspNode& root() const { return nodes_[0]; }
  size_t nodeCount() const { return nodes_.size(); }
  // The point indices a leaf holds.
  const int* leafIndices(const BspNode& leaf) const { return &indices_[size_t(leaf.firstIndex)]; }
  const std::vector<D3DXVECTOR3>& points() const { return points_; }

 private:
  void build();
  // Goes down from the root as far as the position leads, appending the internal nodes passed
  // to `path`; returns the leaf reached.
  int descend(const D3DXVECTOR3& p, std::vector<int>& path) const;
  // Searches the leaf for a point strictly nearer than bestDistanceSq.
  void searchLeaf(const BspNode& leaf, const D3DXVECTOR3& p, int& best,
                  float& bestDistanceSq) const;
  // Whether p lies inside the node's cell or less than r from it along each axis.
  static bool withinReach(const BspNode& node, const D3DXVECTOR3& p, float r);
  // The squared distance from p to the node's tight box, summed in the order a point's squared
  // distance is, so that no point of the node comes out nearer than it.
  static float boxDistanceSq(const BspNode& node, const D3DXVECTOR3& p);
  // Whether the search must visit the node: within reach of its cell, and its tight box nearer
  // than the best point so far.  The second test only skips nodes none of whose points could
  // replace the best (a point replaces it only when strictly nearer), so the answer, ties
  // included, is the one the cell test alone gives, with half the leaves scanned.
  static bool mayHoldNearer(const BspNode& node, const D3DXVECTOR3& p, float r,
                            float bestDistanceSq);

  std::vector<D3DXVECTOR3> points_;
  std::vector<BspNode> nodes_;
  std::vector<int> indices_;
  // points_[indices_[k]] for every k: a leaf's points side by side, for the search to scan.
  std::vector<D3DXVECTOR3> leafOrderPoints_;
  // Scratch of closestPoint, kept between calls so a query allocates nothing.
  mutable std::vector<int> path_;
  mutable std::vector<int> pending_;
};
