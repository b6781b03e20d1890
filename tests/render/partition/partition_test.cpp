// The space partition: where the build makes leaves and splits, the flatness test, nearest
// points across subtrees and on ties, a randomized comparison with brute force, and the
// splitting planes drawn on the way to a position.
#include <gtest/gtest.h>

#include <random>

#include "render/partition/partition_natives.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

// Builds points on the x axis in the order given, so each point's index is its position in the
// list, which is what closestPoint returns.
std::vector<D3DXVECTOR3> alongX(std::initializer_list<float> xs) {
  std::vector<D3DXVECTOR3> points;
  for (float x : xs) points.emplace_back(x, 0.0f, 0.0f);
  return points;
}

// Points with x = 0, 10, …, 10·(count − 1), y cycling 0, 1, 2 and z 0; for count 16, x runs to 150
// and the mean x is 75.
std::vector<D3DXVECTOR3> tensApart(int count) {
  std::vector<D3DXVECTOR3> points;
  for (int i = 0; i < count; ++i) points.emplace_back(10.0f * float(i), float(i % 3), 0.0f);
  return points;
}

// Fifteen points stay one leaf with all six faces open (0x3F), and sixteen split once; so the leaf
// limit lies between the two counts.
TEST(PartitionBuild, FifteenPointsMakeALeafAndSixteenSplitOnceAtTheMeanX) {
  const BSPProxy fifteen(tensApart(15));
  EXPECT_TRUE(fifteen.root().isLeaf());
  EXPECT_EQ(fifteen.root().count, 15);
  EXPECT_EQ(fifteen.root().openFaces, 0x3F);

  const BSPProxy sixteen(tensApart(16));
  const BspNode& root = sixteen.root();
  ASSERT_FALSE(root.isLeaf());
  EXPECT_EQ(root.axis, 0);
  EXPECT_FLOAT_EQ(root.split, 75.0f);  // (0 + 10 + … + 150) / 16
  const BspNode& lower = sixteen.node(root.lower);
  const BspNode& upper = sixteen.node(root.upper);
  EXPECT_TRUE(lower.isLeaf() && upper.isLeaf());
  // The split at 75 puts x = 0…70 below and 80…150 above, eight points each.
  EXPECT_EQ(lower.count, 8);
  EXPECT_EQ(upper.count, 8);
  EXPECT_EQ(lower.region[3], 75.0f);
  // The lower leaf keeps the root's minimum-x bound; only the face on the split plane changes.
  EXPECT_EQ(lower.region[0], -9.9e9f);
  EXPECT_EQ(upper.region[0], 75.0f);
  EXPECT_EQ(lower.openFaces, 0x3F & ~0x02);  // lost its maximum-x face
  EXPECT_EQ(upper.openFaces, 0x3F & ~0x01);  // lost its minimum-x face
}

// All 200 points have y = 0, with x from 0 to 19 and z from 0 to 9, so no inner node may split on
// axis 1.
TEST(PartitionBuild, FlatSetsSkipTheFlatAxisAndIdenticalPointsStayOneLeaf) {
  std::vector<D3DXVECTOR3> plane;
  for (int i = 0; i < 200; ++i) plane.emplace_back(float(i % 20), 0.0f, float(i / 20));
  const BSPProxy flat(std::move(plane));
  // More than three nodes means splits below the root, so the axis check covers more than one
  // plane.
  ASSERT_GT(flat.nodeCount(), 3u);
  for (size_t n = 0; n < flat.nodeCount(); ++n) {
    const BspNode& node = flat.node(int(n));
    if (!node.isLeaf()) {
      EXPECT_NE(node.axis, 1) << "node " << n;
    }
  }

  // Forty copies of one point have no extent on any axis, so they stay one leaf despite being
  // above the limit; the nearest is index 0, the first of the ties.
  const BSPProxy same(std::vector<D3DXVECTOR3>(40, D3DXVECTOR3(1, 2, 3)));
  EXPECT_TRUE(same.root().isLeaf());
  EXPECT_EQ(same.root().count, 40);
  EXPECT_EQ(same.closestPoint({0, 0, 0}), 0);
}

TEST(PartitionNearest, FindsTheNearestPointAlsoInTheOtherSubtree) {
  const BSPProxy tens(alongX({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}));
  EXPECT_EQ(tens.closestPoint({9, 0, 0}), 1);
  // 76 and 74.9 fall on either side of the split at 75, and each resolves to the point on its own
  // side (80 is index 8, 70 is index 7).
  EXPECT_EQ(tens.closestPoint({76, 0, 0}), 8);
  EXPECT_EQ(tens.closestPoint({74.9f, 0, 0}), 7);

  // Mean (0 + … + 60 + 130 + 200 + … + 270) / 16 = 138.75: a query at 139 goes up, where the
  // best is 200, but 130 in the lower subtree is nearer.
  const BSPProxy gap(alongX({0, 10, 20, 30, 40, 50, 60, 130, 200, 210, 220, 230, 240, 250, 260,
                             270}));
  ASSERT_FLOAT_EQ(gap.root().split, 138.75f);
  // From 139, 130 is 9 away and 200 is 61 away; the plane is 0.25 away, so the search must cross
  // into the lower subtree.
  EXPECT_EQ(gap.closestPoint({139, 0, 0}), 7);
}

TEST(PartitionNearest, TheFirstOfEquallyNearPointsWinsAndEmptyGivesMinusOne) {
  // Both points are 1 away, and index 0 wins whichever order they come in.
  EXPECT_EQ(BSPProxy(alongX({-1, 1})).closestPoint({0, 0, 0}), 0);
  EXPECT_EQ(BSPProxy(alongX({1, -1})).closestPoint({0, 0, 0}), 0);
  EXPECT_EQ(BSPProxy({}).closestPoint({0, 0, 0}), -1);
  // A default handle holds no tree and gives -1, the same as a tree built from an empty vector or
  // a copy of one.
  BspHandle none;
  EXPECT_EQ(bspGetClosestPoint(&none, vector3(0, 0, 0)), -1);
  const BspHandle empty = createSpacePartitionForNodes(vectorN());
  BspHandle copy = empty;
  EXPECT_EQ(bspGetClosestPoint(&copy, vector3(0, 0, 0)), -1);
}

TEST(PartitionNearest, AgreesWithBruteForceOnRandomAndClusteredSets) {
  // A fixed seed makes every set and query the same on every run.
  std::mt19937 random(20);
  std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
  std::normal_distribution<float> cluster(0.0f, 0.5f);
  for (int set = 0; set < 4; ++set) {
    std::vector<D3DXVECTOR3> points;
    for (int i = 0; i < 3000; ++i) {
      // Even sets are uniform in a cube, and set 2 lies flat at z = 0; odd sets are five tight
      // clusters 30 apart along x.
      if (set % 2 == 0)
        points.emplace_back(spread(random), spread(random), set == 2 ? 0.0f : spread(random));
      else
        points.emplace_back(cluster(random) + (i % 5) * 30.0f, cluster(random), cluster(random));
    }
    const BSPProxy tree(points);
    for (int q = 0; q < 300; ++q) {
      const D3DXVECTOR3 p(spread(random), spread(random) * 0.1f, spread(random));
      int best = -1;
      float bestSq = 0.0f;
      for (size_t i = 0; i < points.size(); ++i) {
        const D3DXVECTOR3 d = points[i] - p;
        const float sq = D3DXVec3LengthSq(&d);
        // The strict comparison keeps the first of equally near points.
        if (best < 0 || sq < bestSq) best = int(i), bestSq = sq;
      }
      const int found = tree.closestPoint(p);
      const D3DXVECTOR3 d = points[size_t(found)] - p;
      // Distances are compared rather than indices, so ties between distinct points cannot fail
      // the check.
      ASSERT_EQ(D3DXVec3LengthSq(&d), bestSq) << "set " << set << ", query " << q;
    }
  }
}

class PartitionDrawTest : public ProcessDeviceTest {};

TEST_F(PartitionDrawTest, RenderBoxToDrawsOneQuadPerSplitOnThePath) {
  vectorN list;
  for (const D3DXVECTOR3& p : tensApart(16)) {
    list.push_back(p.x);
    list.push_back(p.y);
    list.push_back(p.z);
  }
  BspHandle tree = createSpacePartitionForNodes(list);
  // One split lies on the path to (3, 0, 0), and its quad comes back as six vertices, two
  // triangles.
  const auto quads = splittingPlaneQuads(*tree.get(), {3, 0, 0});
  ASSERT_EQ(quads.size(), 6u);
  // In the plane x = 75, across the points' own y (0..2) and z (0..0) since the root's
  // faces are the outer boundary.
  for (const auto& v : quads) {
    EXPECT_EQ(v.x, 75.0f);
    EXPECT_TRUE(v.y == 0.0f || v.y == 2.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
  bspRenderBoxTo(&tree, vector3(3, 0, 0));
  // Primitive type 4 is a triangle list; stride 24 matches the vertex format (position, diffuse
  // colour, one texture coordinate pair).
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000142)", "DrawPrimitiveUP(4, 2, 24)"}));
  // Three zeros make a single point at the origin, a lone leaf with no split to draw.
  BspHandle leafOnly = createSpacePartitionForNodes(vectorN(3));
  bspRenderBoxTo(&leafOnly, vector3(0, 0, 0));
  EXPECT_TRUE(calls().empty());
}

}  // namespace
