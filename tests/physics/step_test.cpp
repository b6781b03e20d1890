// `step`'s clock: whole 0.01 s steps, the remainder carried, the first call and −1 only
// setting the clock.  The number of solver steps is read from a falling body's speed, which
// gains g × 0.01 per step.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/tokamak_simulation.h"

namespace {

// Wraps a TokamakSimulation holding one cube and no ground, so the cube falls freely and its
// vertical speed counts solver steps, each 0.01 s step adding -0.1. Each case replays a series of
// step(t) calls on a fresh world and checks, after every call, the running step total and
// lastStepTime. Later tests drive the same wrapper at 60 frames a second, drop a box on a static
// box, and compare two full runs for identical poses.
constexpr float kGravity = -10.0f;

struct FallingWorld {
  FallingWorld() : world(D3DXVECTOR3(0, kGravity, 0), 0.0f) {
    body = world.addTexturedCube(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  }
  int stepsTaken() const {
    const float v = world.bodies[static_cast<size_t>(body)].solverBody->GetVelocity().y;
    // For example, v = -0.3 divided by -0.1 gives 3 steps; lround absorbs float drift in the
    // speed.
    return static_cast<int>(std::lround(v / (kGravity * 0.01f)));
  }
  TokamakSimulation world;
  int body;
};

struct Call {
  float t;
  int steps;        // solver steps taken by this call
  float lastAfter;  // lastStepTime after it
};

TEST(PhysicsStep, TheClockTakesWholeHundredthsAndCarriesTheRest) {
  struct Case {
    const char* name;
    std::vector<Call> calls;
  };
  // lastAfter moves by whole hundredths only: after t = 0.135 it is 0.1 + 3 × 0.01 = 0.13, and the
  // 0.005 left over waits for the next call.
  const Case cases[] = {
      {"the first call only records its time", {{0.1f, 0, 0.1f}}},
      {"the same time twice simulates nothing", {{0.1f, 0, 0.1f}, {0.1f, 0, 0.1f}}},
      {"half a hundredth is carried", {{0.1f, 0, 0.1f}, {0.105f, 0, 0.1f}}},
      {"0.035 s later: the steps of 0.03 s, the rest carried",
       {{0.1f, 0, 0.1f}, {0.135f, 3, 0.13f}}},
      {"one frame at 60 per second: one step", {{0.0f, 0, 0.0f}, {1.0f / 60, 1, 0.01f}}},
      {"a second ahead", {{2.0f, 0, 2.0f}, {3.0f, 100, 3.0f}}},
      {"a time that goes backwards simulates nothing", {{1.0f, 0, 1.0f}, {0.5f, 0, 1.0f}}},
      {"-1 resets: the next call only records again",
       {{0.1f, 0, 0.1f}, {-1.0f, 0, -1.0f}, {0.5f, 0, 0.5f}}},
  };
  for (const Case& c : cases) {
    FallingWorld w;
    int total = 0;
    for (const Call& call : c.calls) {
      w.world.step(call.t);
      total += call.steps;
      // The speed keeps growing between calls, so it is checked against the running total.
      EXPECT_EQ(w.stepsTaken(), total) << c.name << " at t = " << call.t;
      EXPECT_FLOAT_EQ(w.world.lastStepTime, call.lastAfter) << c.name << " at t = " << call.t;
    }
  }
}

TEST(PhysicsStep, AtSixtyFramesASecondEveryFrameSimulatesItsHundredths) {
  FallingWorld w;
  w.world.step(0.0f);
  int before = 0;
  for (int k = 1; k <= 60; ++k) {
    w.world.step(static_cast<float>(k) / 60.0f);
    const int taken = w.stepsTaken() - before;
    before += taken;
    // A 60 Hz frame is about 1.67 hundredths, so with the remainder carried each frame takes one
    // or two steps.
    EXPECT_TRUE(taken == 1 || taken == 2) << "frame " << k << " took " << taken;
  }
  // A second of frames: the clock stands within a hundredth of 1 s, every hundredth simulated.
  EXPECT_GT(w.world.lastStepTime, 0.989f);
  EXPECT_LE(w.world.lastStepTime, 1.0f);
  // Each step moves the clock by 0.01, so the step count must equal lastStepTime × 100.
  EXPECT_EQ(before, std::lround(w.world.lastStepTime * 100));
}

TEST(PhysicsStep, SetMassGivesTheInverseMass) {
  FallingWorld w;
  neRigidBody* body = w.world.bodies[0].solverBody;
  body->SetMass(2.0f);
  // 0.5 is exact in float, so exact equality holds.
  EXPECT_EQ(body->GetInverseMass(), 0.5f);
}

TEST(PhysicsStep, ABoxDroppedOnAStaticBoxRestsOnItsTop) {
  TokamakSimulation world(D3DXVECTOR3(0, -9.8f, 0), 0.0f);
  // The centre is at y = 1 with height 2, so the top is at y = 2.
  world.addEnvironmentBox(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(4, 2, 4), D3DXQUATERNION(0, 0, 0, 1));
  const int box = world.addTexturedCube(D3DXVECTOR3(0.3f, 5, 0), D3DXVECTOR3(1, 0.5f, 1));
  // 301 frames 0.02 s apart take two steps each, 6 s in all.
  for (int frame = 0; frame <= 300; ++frame) world.step(frame * 0.02f);
  // Static top at y = 2, the box's half height 0.25 above it.
  const neV3 p = world.bodies[static_cast<size_t>(box)].solverBody->GetPos();
  EXPECT_NEAR(p.y, 2.25f, 0.02f);
  // Dropped straight down, the box should land without drifting sideways.
  EXPECT_NEAR(p.x, 0.3f, 0.01f);
}

TEST(PhysicsStep, TheSameWorldGivesTheSamePosesOnEveryRun) {
  auto run = [] {
    TokamakSimulation world(D3DXVECTOR3(0, -9.8f, 0), 0.0f);
    world.addEnvironmentBox(D3DXVECTOR3(0, -0.5f, 0), D3DXVECTOR3(20, 1, 20),
                            D3DXQUATERNION(0, 0, 0, 1));
    for (int i = 0; i < 20; ++i)
      world.addTexturedCube(D3DXVECTOR3(0.05f * (i % 3), 0.5f + 1.01f * i, 0), D3DXVECTOR3(1, 1, 1));
    world.bodies[0].solverBody->ApplyImpulse(neV3{4, 0, 0}, neV3{0, 0.9f, 0.2f});
    world.step(0.0f);
    // The extra 0.001 leaves a small remainder on every call, which the clock must carry the same
    // way in both runs.
    for (int i = 1; i <= 500; ++i) world.step(i * 0.01f + 0.001f);
    std::vector<float> state;
    for (const auto& posed : world.posesAt(5.0f))
      state.insert(state.end(), &posed.pose._11, &posed.pose._11 + 16);
    return state;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
