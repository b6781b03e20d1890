// The solver's motion against what mechanics says: resting heights from the geometry, free
// fall, joint lengths, loads and impulses, and run-to-run determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/solver/ne_simulator.h"

namespace {

// Checks the rigid-body solver against closed-form mechanics: resting heights on boxes and a
// triangle mesh, free fall, momentum from forces and impulses, joint lengths and limits, and
// animated bodies. addGround makes an animated box that gravity does not move, addBox gives a
// rigid box its mass and box inertia, and advance runs whole 0.01 s steps. Each test builds its
// own simulator, so no state crosses tests. pileRun simulates a 40-box pile and returns every
// pose, so two runs can be compared exactly.
constexpr float kStep = 0.01f;

neAnimatedBody* addGround(neSimulator& sim, neV3 position, neV3 size) {
  neAnimatedBody* ground = sim.CreateAnimatedBody();
  // The geometry sits at the body's own origin, so SetPos alone decides where the box is.
  ground->AddBoxGeometry(neV3{}, size);
  ground->SetPos(position);
  return ground;
}

neRigidBody* addBox(neSimulator& sim, neV3 position, neV3 size, float mass) {
  neRigidBody* box = sim.CreateRigidBody();
  box->AddBoxGeometry(neV3{}, size);
  box->SetMass(mass);
  // The inertia is derived from the box's size and mass, so turning responds to its shape.
  box->SetInertiaTensor(neBoxInertiaTensor(size, mass));
  box->SetPos(position);
  return box;
}

void advance(neSimulator& sim, int steps) {
  for (int i = 0; i < steps; ++i) sim.Advance(kStep);
}

float distance(const neV3& a, const neV3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(SolverMotion, BodiesComeToRestOnAStaticBoxAtTheHeightTheirGeometryGives) {
  struct Case {
    const char* name;
    bool sphere;
    float extent;  // box edge or sphere diameter
    float expectedY;
  };
  // Ground top at y = 0.5: a unit box rests with its centre at 1.0, a sphere of diameter 0.6
  // at 0.8, a box of edge 2 at 1.5.
  const Case cases[] = {{"unit box", false, 1.0f, 1.0f},
                        {"sphere", true, 0.6f, 0.8f},
                        {"large box", false, 2.0f, 1.5f}};
  for (const Case& c : cases) {
    // A fresh simulator for each case keeps the bodies of earlier cases out of the way.
    neSimulator sim(neSimulatorSizeInfo{}, neV3{0, -9.8f, 0});
    addGround(sim, neV3{0, 0, 0}, neV3{10, 1, 10});
    neRigidBody* body = sim.CreateRigidBody();
    // The sphere call takes the diameter here: the 0.6 case rests at 0.8, which is a radius of 0.3
    // above the top at 0.5.
    if (c.sphere)
      body->AddSphereGeometry(neV3{}, c.extent);
    else
      body->AddBoxGeometry(neV3{}, neV3{c.extent, c.extent, c.extent});
    body->SetPos(neV3{0, 4, 0});
    // 400 steps are 4 s of simulated time, dropping from y = 4.
    advance(sim, 400);
    EXPECT_NEAR(body->GetPos().y, c.expectedY, 0.03f) << c.name;
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 0.01f) << c.name;
  }
}

TEST(SolverMotion, FreeFallFollowsGravityAndTheSwitchTurnsItOff) {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, -10.0f, 0});
  neRigidBody* falling = sim.CreateRigidBody();  // no geometry: falls through everything
  neRigidBody* floating = sim.CreateRigidBody();
  floating->GravityEnable(false);
  advance(sim, 100);
  // Semi-implicit Euler: v = g t exactly, y = -g dt² n(n+1)/2.
  EXPECT_NEAR(falling->GetVelocity().y, -10.0f, 1e-3f);
  // This works out to -10 × 0.0001 × 100 × 101 / 2 = -5.05.
  EXPECT_NEAR(falling->GetPos().y, -10.0f * 0.0001f * 100 * 101 / 2, 1e-3f);
  // With gravity off and no force, the position stays exactly 0, so exact equality is used.
  EXPECT_EQ(floating->GetPos().y, 0.0f);
}

TEST(SolverMotion, ConstantForceImpulsesAndTwistChangeMotionByMomentum) {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, 0, 0});
  neRigidBody* pushed = sim.CreateRigidBody();
  pushed->SetMass(2.0f);
  EXPECT_FLOAT_EQ(pushed->GetInverseMass(), 0.5f);
  pushed->SetForce(neV3{4, 0, 0});  // a = 2 per second², kept on every step
  advance(sim, 50);
  // 50 steps × 0.01 s × 2 per second² gives 1.0.
  EXPECT_NEAR(pushed->GetVelocity().x, 1.0f, 1e-4f);

  neRigidBody* kicked = sim.CreateRigidBody();
  kicked->SetMass(2.0f);
  kicked->SetInertiaTensor(neV3{2, 2, 2});
  kicked->ApplyImpulse(neV3{0, 0, 6});
  // An impulse of 6 on a mass of 2 gives a speed of 3.
  EXPECT_NEAR(kicked->GetVelocity().z, 3.0f, 1e-5f);
  // An impulse (0, 0, 2) at (1, 0, 0) from the centre adds momentum r × J = (0, -2, 0).
  kicked->ApplyImpulse(neV3{0, 0, 2}, neV3{1, 0, 0});
  // Momentum -2 over an inertia of 2 gives -1 rad/s.
  EXPECT_NEAR(kicked->GetAngularVelocity().y, -1.0f, 1e-5f);
  kicked->ApplyTwist(neV3{2, 0, 0});
  // A twist of 2 over an inertia of 2 gives 1 rad/s, on top of the earlier spin.
  EXPECT_NEAR(kicked->GetAngularVelocity().x, 1.0f, 1e-5f);
  kicked->SetAngularMomentum(neV3{0, 0, 4});
  // Momentum 4 over an inertia of 2 gives 2 rad/s.
  EXPECT_NEAR(kicked->GetAngularVelocity().z, 2.0f, 1e-5f);
}

TEST(SolverMotion, JointsKeepTheirLength) {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, -9.8f, 0});
  neRigidBody* bob = addBox(sim, neV3{0, 5, 0}, neV3{0.2f, 0.2f, 0.2f}, 1.0f);
  // Anchors are given in world coordinates: bob's centre and a world point 2 above it, so the
  // length is 2.
  neJoint* rope = sim.CreateJoint(bob, neV3{0, 5, 0}, neV3{0, 7, 0});
  ASSERT_NE(rope, nullptr);
  EXPECT_FLOAT_EQ(rope->GetLength(), 2.0f);
  bob->SetVelocity(neV3{3, 0, 1});
  // This box is 1.5 below bob, so the link's length is 1.5.
  neRigidBody* second = addBox(sim, neV3{0, 3.5f, 0}, neV3{0.2f, 0.2f, 0.2f}, 1.0f);
  neJoint* link = sim.CreateJoint(bob, neV3{0, 5, 0}, second, neV3{0, 3.5f, 0});
  ASSERT_NE(link, nullptr);
  float worstRope = 0, worstLink = 0;
  for (int i = 0; i < 300; ++i) {
    sim.Advance(kStep);
    // The worst deviation is kept over every step, not just the last.
    worstRope = std::fmax(worstRope, std::fabs(distance(rope->AnchorA(), rope->AnchorB()) - 2.0f));
    worstLink = std::fmax(worstLink, std::fabs(distance(link->AnchorA(), link->AnchorB()) - 1.5f));
  }
  EXPECT_LT(worstRope, 0.05f);
  EXPECT_LT(worstLink, 0.05f);
  EXPECT_GT(std::fabs(bob->GetPos().x), 0.1f);  // it swung

  rope->SetLength(1.0f);
  advance(sim, 200);
  // The shortened rope must be reached within 200 steps.
  EXPECT_NEAR(distance(rope->AnchorA(), rope->AnchorB()), 1.0f, 0.05f);
}

TEST(SolverMotion, AnAngularLimitStopsTheTurnAtTheLimit) {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, 0, 0});
  neRigidBody* wheel = addBox(sim, neV3{0, 0, 0}, neV3{1, 1, 1}, 1.0f);
  neJoint* hinge = sim.CreateJoint(wheel, neV3{0, 0, 0}, neV3{0, 0, 0});
  sim.SetJointLimit(hinge, 0.5f);
  wheel->GravityEnable(false);
  // A unit box of mass 1 has inertia 1/6 on each axis, so a twist of 0.5 gives 0.5 × 6 = 3 rad/s.
  wheel->ApplyTwist(neV3{0, 0.5f, 0});  // 3 radians a second: free, it would turn past pi
  float widest = 0;
  for (int i = 0; i < 300; ++i) {
    sim.Advance(kStep);
    const neQ q = wheel->GetRotationQ();
    // 2·acos|w| is the rotation angle; fabs makes q and -q read the same, and fmin keeps a w
    // rounded just above 1 out of acos.
    widest = std::fmax(widest, 2.0f * std::acos(std::fmin(1.0f, std::fabs(q.w))));
  }
  EXPECT_GT(widest, 0.45f);
  // At 3 rad/s one step turns 0.03 rad, so a limit of 0.5 should stay near 0.53.
  EXPECT_LT(widest, 0.56f);  // one step's overshoot at most
}

TEST(SolverMotion, AnAnimatedBodyCarriesNoGravityAndPushesBodies) {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, -9.8f, 0});
  neAnimatedBody* paddle = addGround(sim, neV3{-3, 0.5f, 0}, neV3{1, 1, 1});
  addGround(sim, neV3{0, -0.5f, 0}, neV3{20, 1, 20});
  neRigidBody* box = addBox(sim, neV3{0, 0.5f, 0}, neV3{1, 1, 1}, 1.0f);
  for (int i = 0; i < 300; ++i) {
    // 0.02 per step of 0.01 s is 2 m/s, taking the paddle from x = -3 to 2.98 on the last step.
    paddle->SetPos(neV3{-3 + 0.02f * i, 0.5f, 0});
    sim.Advance(kStep);
  }
  EXPECT_NEAR(paddle->GetPos().y, 0.5f, 1e-6f);
  // The box starts at x = 0 and can only end past 1.5 if the paddle pushed it.
  EXPECT_GT(box->GetPos().x, 1.5f);
}

TEST(SolverMotion, AStaticTriangleMeshHoldsBodies) {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, -9.8f, 0});
  neTriangleMesh floor;
  floor.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  floor.indices = {0, 2, 1, 0, 3, 2, 0, 1, 99};  // the last triangle names a missing vertex
  sim.SetTerrainMesh(floor);
  neRigidBody* box = addBox(sim, neV3{0, 2, 0}, neV3{1, 1, 1}, 1.0f);
  advance(sim, 300);
  // The floor lies at y = 0, and the unit box's half height is 0.5.
  EXPECT_NEAR(box->GetPos().y, 0.5f, 0.03f);
}

std::vector<float> pileRun() {
  neSimulator sim(neSimulatorSizeInfo{}, neV3{0, -9.8f, 0});
  addGround(sim, neV3{0, -0.5f, 0}, neV3{20, 1, 20});
  std::vector<neRigidBody*> boxes;
  for (int i = 0; i < 40; ++i)
    boxes.push_back(addBox(sim, neV3{0.1f * (i % 3), 0.6f + 1.05f * i, 0.07f * (i % 5)},
                           neV3{1, 1, 1}, 1.0f));
  // An off-centre impulse on the bottom box sets the pile moving and spinning.
  boxes[0]->ApplyImpulse(neV3{3, 0, 1}, neV3{0.5f, 0.6f, 0});
  advance(sim, 500);
  std::vector<float> state;
  for (neRigidBody* b : boxes) {
    const neV3 p = b->GetPos();
    const neQ q = b->GetRotationQ();
    // Seven floats per box, 280 in all.
    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return state;
}

TEST(SolverMotion, TheSameCallsGiveTheSameMotionOnEveryRun) {
  // Exact float equality: both runs must match bit for bit.
  EXPECT_EQ(pileRun(), pileRun());
}

}  // namespace
