// Physics scenes:
// - StepThousandBoxes: `step` advancing 1,000 unit boxes by one 0.01 s step as they fall into
//   a pile of 20 static boxes, from the drop on for 200 steps; beside it in the same run,
//   Bullet's own stepSimulation of the same world built directly (plain box shapes, the same
//   gravity, material and step).  Counters: bullet_ms per step and ratio = ours / Bullet.
// Both measure this thread's CPU time (the reported time is ours alone).
// - Replay: a 1,000-body recording of 1,000 frames per body replayed at 60 frames a second
//   forwards, and at a time after a backwards jump; beside each, the same poses found by a
//   binary search per body (the two take turns at going first, since the second finds the
//   recording in the cache).  Counter: ratio = ours / binary search.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <time.h>
#include <cmath>
#include <memory>
#include <vector>

#include "physics/tokamak_simulation.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kSteps = 200;

D3DXVECTOR3 dropPosition(int i) {
  // A 10 × 10 column, ten layers, 1.2 apart, above the pile.
  return D3DXVECTOR3(1.2f * static_cast<float>(i % 10) - 5.4f, 6.0f + 1.2f * static_cast<float>(i / 100),
                     1.2f * static_cast<float>((i / 10) % 10) - 5.4f);
}

D3DXVECTOR3 pilePosition(int i) {
  return D3DXVECTOR3(2.5f * static_cast<float>(i % 5) - 5.0f, 0.5f + 0.6f * static_cast<float>(i % 3),
                     2.5f * static_cast<float>(i / 5) - 4.0f);
}

// Bullet alone, as a Bullet user would build the same world.
struct BulletWorld {
  BulletWorld()
      : dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration),
        unitBox(btVector3(0.5f, 0.5f, 0.5f)),
        pileBox(btVector3(1.0f, 0.5f, 1.0f)),
        ground(btVector3(20, 0.5f, 20)) {
    world.setGravity(btVector3(0, -9.8f, 0));
    addStatic(&ground, btVector3(0, -0.5f, 0));
    for (int i = 0; i < 20; ++i) {
      const D3DXVECTOR3 p = pilePosition(i);
      addStatic(&pileBox, btVector3(p.x, p.y, p.z));
    }
    btVector3 inertia;
    unitBox.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kBoxes; ++i) {
      btTransform at = btTransform::getIdentity();
      const D3DXVECTOR3 p = dropPosition(i);
      at.setOrigin(btVector3(p.x, p.y, p.z));
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &unitBox, inertia);
      info.m_startWorldTransform = at;
      info.m_friction = 0.5f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~BulletWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  void addStatic(btCollisionShape* shape, const btVector3& at) {
    btTransform transform = btTransform::getIdentity();
    transform.setOrigin(at);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = transform;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btBoxShape unitBox, pileBox, ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

std::unique_ptr<TokamakSimulation> quillWorld() {
  auto world = std::make_unique<TokamakSimulation>(D3DXVECTOR3(0, -9.8f, 0), 0.0f);
  world->addEnvironmentBox(D3DXVECTOR3(0, -0.5f, 0), D3DXVECTOR3(40, 1, 40), D3DXQUATERNION(0, 0, 0, 1));
  for (int i = 0; i < 20; ++i)
    world->addEnvironmentBox(pilePosition(i), D3DXVECTOR3(2, 1, 2), D3DXQUATERNION(0, 0, 0, 1));
  for (int i = 0; i < kBoxes; ++i) world->addTexturedCube(dropPosition(i), D3DXVECTOR3(1, 1, 1));
  return world;
}

// CPU time of this thread: other work on the shared machine does not count against either side.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void StepThousandBoxes(benchmark::State& state) {
  std::unique_ptr<TokamakSimulation> ours = quillWorld();
  BulletWorld bullet;
  ours->step(0.0f);
  double oursTotal = 0, bulletTotal = 0;
  int step = 0;
  for (auto _ : state) {
    ++step;
    // A hundredth and a little: one whole step per call, as a 100 Hz frame would give.
    const float t = 0.01f * static_cast<float>(step) + 0.001f;
    const double start = threadSeconds();
    ours->step(t);
    const double middle = threadSeconds();
    bullet.world.stepSimulation(0.01f, 0, 0.01f);
    const double end = threadSeconds();
    oursTotal += middle - start;
    bulletTotal += end - middle;
    state.SetIterationTime(middle - start);
  }
  state.counters["bullet_ms"] = 1000.0 * bulletTotal / static_cast<double>(step);
  state.counters["ratio"] = oursTotal / bulletTotal;
}

// A recording of 1,000 bodies, each with a frame every 0.01 s for 10 s.
std::unique_ptr<TokamakSimulation> recordedWorld() {
  auto world = std::make_unique<TokamakSimulation>(D3DXVECTOR3(0, 0, 0), 0.0f);
  for (int i = 0; i < kBoxes; ++i) world->addTexturedCube(dropPosition(i), D3DXVECTOR3(1, 1, 1));
  world->bakedTracks.resize(kBoxes);
  for (int i = 0; i < kBoxes; ++i) {
    BakedTrack& track = world->bakedTracks[static_cast<size_t>(i)];
    for (int f = 0; f < 1000; ++f) {
      const float t = 0.01f * static_cast<float>(f);
      D3DXQUATERNION q;
      D3DXVECTOR3 axis(0, 1, 0);
      D3DXQuaternionRotationAxis(&q, &axis, t + static_cast<float>(i));
      track.append(t, D3DXVECTOR3(static_cast<float>(i), std::sin(t), t), q);
    }
  }
  return world;
}

// The same poses, each frame found by binary search.
size_t binarySearchPoses(const std::vector<BakedTrack>& tracks, float t) {
  size_t drawn = 0;
  for (const BakedTrack& track : tracks) {
    const auto next = std::upper_bound(track.times.begin(), track.times.end(), t);
    const size_t j = std::min<size_t>(static_cast<size_t>(next - track.times.begin()), track.times.size() - 1);
    const size_t i = j > 0 ? j - 1 : 0;
    const float span = track.times[j] - track.times[i];
    const float f = span > 0 ? std::max(0.0f, (t - track.times[i]) / span) : 0.0f;
    const D3DXVECTOR3 p = track.positions[i] + (track.positions[j] - track.positions[i]) * f;
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &track.rotations[i], &track.rotations[j], f);
    const D3DXMATRIX pose = poseMatrix(p, q);
    benchmark::DoNotOptimize(pose);
    ++drawn;
  }
  return drawn;
}

// Argument 0: forwards at 60 frames a second; 1: at 5 s just after a frame at 9.99 s.
void Replay(benchmark::State& state) {
  std::unique_ptr<TokamakSimulation> world = recordedWorld();
  const bool backwards = state.range(0) != 0;
  double oursTotal = 0, searchTotal = 0;
  int frame = 0;
  for (auto _ : state) {
    float t;
    if (backwards) {
      world->posesAt(9.99f);
      t = 5.0f;
    } else {
      t = static_cast<float>(frame++ % 600) / 60.0f;
      if (t == 0.0f) world->posesAt(0.0f);
    }
    // Whichever runs second finds the recording in the cache: they take turns.
    const bool oursFirst = (frame + (backwards ? 0 : 1)) % 2 == 0;
    if (backwards) ++frame;
    double ours = 0, search = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const double start = threadSeconds();
      if ((turn == 0) == oursFirst) {
        benchmark::DoNotOptimize(world->posesAt(t));
        ours = threadSeconds() - start;
      } else {
        benchmark::DoNotOptimize(binarySearchPoses(world->bakedTracks, t));
        search = threadSeconds() - start;
      }
    }
    oursTotal += ours;
    searchTotal += search;
    state.SetIterationTime(ours);
  }
  state.counters["ratio"] = oursTotal / searchTotal;
}

}  // namespace

BENCHMARK(StepThousandBoxes)->UseManualTime()->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(Replay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
