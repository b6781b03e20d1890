// The pools the physics scenes ask for: a creation past a pool's size is refused with the
// pool's message, and freeing gives the entries back.
#include <gtest/gtest.h>

#include <string>

#include "physics/solver/ne_simulator.h"

namespace {

// Builds one simulator with tiny pools and fills each pool in turn: rigid bodies, animated bodies,
// geometries and constraints. Each overflow returns null or false and prints one line naming the
// size field to raise. Output is captured once per pool, so each message is matched on its own.
// The closing free of body a checks that its geometry and its joint are given back too, which
// leaves room for a new body.
TEST(SolverCapacity, EachPoolRefusesPastItsSizeWithItsMessage) {
  neSimulatorSizeInfo sizes;
  sizes.rigidBodiesCount = 2;
  sizes.animatedBodiesCount = 1;
  sizes.geometriesCount = 3;
  sizes.constraintsCount = 2;
  sizes.constraintSetsCount = 1;
  neSimulator sim(sizes, neV3{0, -9.8f, 0});

  testing::internal::CaptureStdout();
  neRigidBody* a = sim.CreateRigidBody();
  neRigidBody* b = sim.CreateRigidBody();
  // With rigidBodiesCount at 2, the third creation is refused.
  EXPECT_EQ(sim.CreateRigidBody(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Run out of RigidBodies. Increase 'rigidBodiesCount'.\n");

  testing::internal::CaptureStdout();
  neAnimatedBody* ground = sim.CreateAnimatedBody();
  EXPECT_EQ(sim.CreateAnimatedBody(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Run out of AnimatedBodies. Increase 'animatedBodiesCount'.\n");

  testing::internal::CaptureStdout();
  EXPECT_TRUE(a->AddBoxGeometry(neV3{}, neV3{1, 1, 1}));
  EXPECT_TRUE(b->AddSphereGeometry(neV3{}, 1.0f));
  EXPECT_TRUE(ground->AddBoxGeometry(neV3{}, neV3{5, 1, 5}));
  // All three geometries are now in use, so a fourth is refused and a keeps only its box.
  EXPECT_FALSE(a->AddBoxGeometry(neV3{0, 1, 0}, neV3{1, 1, 1}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Run out of Geometries. Increase 'geometriesCount'.\n");
  EXPECT_EQ(a->Geometries().size(), 1u);

  testing::internal::CaptureStdout();
  EXPECT_NE(sim.CreateJoint(a, neV3{}, b, neV3{0, 1, 0}), nullptr);
  // Sharing b with the first joint puts this one in the same constraint set, so the single set
  // allowed is enough.
  EXPECT_NE(sim.CreateJoint(b, neV3{}, ground, neV3{0, 2, 0}), nullptr);  // joins the set
  EXPECT_EQ(sim.CreateJoint(a, neV3{}, neV3{0, 3, 0}), nullptr);         // third constraint
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Run out of Constraints. Increase 'constraintsCount'.\n");

  // Freeing a body gives back its body, its geometry and its joints.
  sim.FreeRigidBody(a);
  EXPECT_EQ(sim.RigidBodyCount(), 1);
  // The geometries left are b's sphere and the ground's box, and the joint left is b to ground.
  EXPECT_EQ(sim.GeometryCount(), 2);
  EXPECT_EQ(sim.JointCount(), 1);
  EXPECT_NE(sim.CreateRigidBody(), nullptr);
  // There is no expectation here; it only checks that a step runs with the freed slots.
  sim.Advance(0.01f);
}

TEST(SolverCapacity, SeparateJointedGroupsEachTakeAConstraintSet) {
  neSimulatorSizeInfo sizes;
  sizes.constraintSetsCount = 1;
  neSimulator sim(sizes, neV3{0, -9.8f, 0});
  neRigidBody* a = sim.CreateRigidBody();
  neRigidBody* b = sim.CreateRigidBody();
  neRigidBody* c = sim.CreateRigidBody();
  // This joint takes the only constraint set.
  EXPECT_NE(sim.CreateJoint(a, neV3{}, neV3{0, 1, 0}), nullptr);
  testing::internal::CaptureStdout();
  // b and c touch no joined body, so they would need a second set.
  EXPECT_EQ(sim.CreateJoint(b, neV3{}, c, neV3{0, 1, 0}), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Run out of Constraint Sets. Increase 'constraintSetsCount'.\n");
  EXPECT_NE(sim.CreateJoint(a, neV3{}, b, neV3{0, 1, 0}), nullptr);  // joins a's set
}

TEST(SolverCapacity, MorePairsThanAskedForAreReportedOnce) {
  neSimulatorSizeInfo sizes;
  sizes.overlappedPairsCount = 1;
  neSimulator sim(sizes, neV3{0, 0, 0});
  // Three unit boxes all at the origin overlap pairwise, which gives three pairs against a buffer
  // of one.
  for (int i = 0; i < 3; ++i) sim.CreateRigidBody()->AddBoxGeometry(neV3{}, neV3{1, 1, 1});
  testing::internal::CaptureStdout();
  sim.Advance(0.01f);
  sim.Advance(0.01f);
  // Two full steps give one message, so the overflow is reported a single time.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Overlap Pair buffer full. Increase buffer size.\n");
}

}  // namespace
