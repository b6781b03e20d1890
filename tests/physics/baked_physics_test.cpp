// Baking a world, its ".baked" file in the demo folder, loading it through the data store and
// replaying it: the replay gives the recorded poses, forwards, backwards and after jumps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/process_state.h"
#include "physics/tokamak_simulation.h"
#include "scriptlib/math_types.h"
#include "store/rw_database_filesystem.h"

namespace {

// Runs each test in a fresh demo folder with the folder store active.
class BakedPhysics : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, removed first so files from an earlier run cannot
  // be read back. It becomes the working directory so that the relative ".baked" names resolve
  // inside it. activeStore points at the folder store, which loadBaked reads through.
  void SetUp() override {
    home = std::filesystem::current_path();
    folder = home / ("baked_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    activeStore = &store;
  }
  // activeStore is cleared before the store member is destroyed, and the folder is left before it
  // is removed.
  void TearDown() override {
    activeStore = nullptr;
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
  }

  // Reads a file from the working directory, which SetUp made this test's folder.
  static std::string readFile(const std::string& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path home, folder;
  RwDatabaseFilesystem store;
};

// A short tower of cubes knocked over by a queued impulse; one still invisible body.
struct Tower {
  // The ground box's top is at y = 0, so the five unit cubes stack with centres 0.5 to 4.5 as
  // bodies 0 to 4. The box gets no track: bakes give six tracks, five cubes plus the hidden one.
  Tower() : world(D3DXVECTOR3(0, -9.8f, 0), 0.0f) {
    world.addEnvironmentBox(D3DXVECTOR3(0, -0.5f, 0), D3DXVECTOR3(20, 1, 20),
                            D3DXQUATERNION(0, 0, 0, 1));
    for (int i = 0; i < 5; ++i)
      world.addTexturedCube(D3DXVECTOR3(0, 0.5f + 1.0f * i, 0), D3DXVECTOR3(1, 1, 1));
    // The hidden cube is added last, as body 5, so the visible bodies keep indices 0 to 4.
    const int hidden = world.addTexturedCube(D3DXVECTOR3(8, 0.5f, 8), D3DXVECTOR3(1, 1, 1));
    world.bodies[static_cast<size_t>(hidden)].invisible = true;
    // At 0.5 s an impulse along +x hits body 4, the top cube.
    world.registerBakedImpulse(4, 0.5f, D3DXVECTOR3(6, 0, 0));
  }
  TokamakSimulation world;
};

TEST_F(BakedPhysics, BakeWriteLoadReplayGivesTheRecordedPoses) {
  Tower recorded;
  testing::internal::CaptureStdout();
  // Bakes from 0 s to 3 s in steps of 0.01 s and writes tower.baked; nothing goes to stdout.
  recorded.world.bake(0.0f, 3.0f, 0.01f, "tower");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(recorded.world.bakedTracks.size(), 6u);
  const BakedTrack& top = recorded.world.bakedTracks[4];
  ASSERT_GT(top.frameCount(), 10);
  EXPECT_EQ(top.times[0], 0.0f);
  // Every frame but the first moved at least 0.01 on an axis from the one before.
  for (int i = 1; i < top.frameCount(); ++i) {
    const D3DXVECTOR3 step = top.positions[i] - top.positions[i - 1];
    EXPECT_GE(std::fmax(std::fabs(step.x), std::fmax(std::fabs(step.y), std::fabs(step.z))), 0.01f);
  }
  EXPECT_GT(top.positions.back().x, 1.0f);  // the impulse knocked it off the tower

  Tower replayed;
  // A freshly built tower has the same six bodies, so the file's object count matches and it
  // loads.
  replayed.world.loadBaked("tower");
  ASSERT_EQ(replayed.world.bakedTracks.size(), 6u);
  EXPECT_EQ(replayed.world.bakedTracks[5].frameCount(), 0);  // the invisible body
  // Poses at the recorded times, forwards, then backwards, then after jumps.
  std::vector<float> times(top.times.begin(), top.times.end());
  // Running the times in reverse makes the replay's cursor search backwards.
  std::vector<float> backwards(times.rbegin(), times.rend());
  for (const std::vector<float>* order : {&times, &backwards}) {
    for (float t : *order) {
      // Only the five visible bodies get a pose; the hidden one is last, so index 4 is still the
      // top cube.
      const auto poses = replayed.world.posesAt(t);
      ASSERT_EQ(poses.size(), 5u);
      BakedPose expected;
      // poseAt moves the track's cursor, so it is called on a copy to leave top as it is.
      BakedTrack copy = top;
      copy.poseAt(t, expected);
      EXPECT_EQ(poses[4].pose._41, expected.position.x) << t;
      EXPECT_EQ(poses[4].pose._42, expected.position.y) << t;
      EXPECT_EQ(poses[4].pose._43, expected.position.z) << t;
    }
  }
  // Between frames the replay is halfway along.
  const float mid = 0.5f * (top.times[5] + top.times[6]);
  const auto poses = replayed.world.posesAt(mid);
  EXPECT_NEAR(poses[4].pose._41, 0.5f * (top.positions[5].x + top.positions[6].x), 1e-5f);
}

// With gravity off nothing moves the cube, so the bake from 1 s to 2 s keeps only its first frame,
// at 1 s. That frame's pose is then held before, inside and after the recording.
TEST_F(BakedPhysics, ABodyThatNeverMovesHoldsOneFrame) {
  TokamakSimulation world(D3DXVECTOR3(0, -9.8f, 0), 0.0f);
  const int still = world.addTexturedCube(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 1, 1));
  world.bodies[static_cast<size_t>(still)].solverBody->GravityEnable(false);
  world.bake(1.0f, 2.0f, 0.01f, "still");
  ASSERT_EQ(world.bakedTracks[0].frameCount(), 1);
  EXPECT_EQ(world.bakedTracks[0].times[0], 1.0f);
  for (float t : {0.0f, 1.5f, 10.0f}) {
    const auto poses = world.posesAt(t);
    EXPECT_EQ(poses[0].pose._42, 2.0f);
  }
  // Object count 1, frame count 1, then time 1, position 1 2 3 and the identity rotation.
  EXPECT_EQ(readFile("still.baked"), "1\n1\n1 1 2 3 0 0 0 1\n");
}

// The first bake fills the recording and the file. The second, with interval 0, empties the
// recording and leaves the file at zero bytes.
TEST_F(BakedPhysics, AZeroIntervalLeavesAnEmptyFileAndNoRecording) {
  Tower tower;
  tower.world.bake(0.0f, 1.0f, 0.01f, "tower");
  tower.world.bake(0.0f, 1.0f, 0.0f, "tower");
  EXPECT_TRUE(tower.world.bakedTracks.empty());
  ASSERT_TRUE(std::filesystem::exists("tower.baked"));
  EXPECT_EQ(std::filesystem::file_size("tower.baked"), 0u);
}

TEST_F(BakedPhysics, RecordingsAreWrittenUnderTheDemoFolderOnly) {
  for (const char* id : {"../escape", "/tmp/absolute", "sub\\..\\..\\up"}) {
    Tower tower;
    testing::internal::CaptureStderr();
    tower.world.bake(0.0f, 0.1f, 0.01f, id);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(id) + ".baked: warning: bake refused: the name leaves the demo's folder\n");
    // A refused name stops only the write; the recording is still made in memory.
    EXPECT_FALSE(tower.world.bakedTracks.empty()) << id;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.baked"));
}

// A missing file loads nothing and prints nothing. The other failures warn on stderr with the file
// name and line, and end with no recording.
TEST_F(BakedPhysics, LoadFailuresLeaveTheLiveSimulationOrEmptyIt) {
  Tower tower;
  testing::internal::CaptureStdout();
  tower.world.loadBaked("absent");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(tower.world.bakedTracks.empty());

  std::ofstream("few.baked") << "2 0 0";
  testing::internal::CaptureStderr();
  tower.world.loadBaked("few");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "few.baked:1: warning: the recording has 2 objects, the simulation 6; nothing loaded\n");
  EXPECT_TRUE(tower.world.bakedTracks.empty());

  // Objects 0 to 3 have no frames and object 4 claims 2000000; the hidden object 5 has no entry.
  std::ofstream("huge.baked") << "6 0 0 0 0 2000000";
  testing::internal::CaptureStderr();
  tower.world.loadBaked("huge");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "huge.baked:1: warning: object 4 has 2000000 frames, more than 1000000; the recording "
            "is emptied\n");
  EXPECT_TRUE(tower.world.bakedTracks.empty());
}

// After the bake there are six tracks, and the added cube makes seven bodies. Stepping with the
// mismatch prints the failsafe message.
TEST_F(BakedPhysics, ATrackCountThatDiffersFromTheBodiesIsTheFailsafe) {
  Tower tower;
  tower.world.bake(0.0f, 0.2f, 0.01f, "tower");
  tower.world.addTexturedCube(D3DXVECTOR3(0, 9, 0), D3DXVECTOR3(1, 1, 1));
  testing::internal::CaptureStdout();
  tower.world.step(0.1f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "stepBaked failsafe\n");
}

// getObjectCoords writes seven floats from the offset: position x y z, then rotation x y z w.
// Without a recording, with an index outside the bodies, or for an invisible body, it prints
// failsafe 1. When the seven floats would run past the end of the vector, or the offset is
// negative, it prints failsafe 2: offset 3 in a vector of 9 would need index 9.
TEST_F(BakedPhysics, GetObjectCoordsWritesPositionAndRotationOrSaysWhyNot) {
  Tower tower;
  vectorN out(9);
  testing::internal::CaptureStdout();
  tower.world.getObjectCoords(0.5f, 0, out, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "getObjectCoords failsafe 1\n");

  tower.world.bake(0.0f, 1.0f, 0.01f, "tower");
  const struct {
    int index, offset;
    const char* message;
  } refusals[] = {{-1, 0, "getObjectCoords failsafe 1\n"},
                  {6, 0, "getObjectCoords failsafe 1\n"},
                  {5, 0, "getObjectCoords failsafe 1\n"},  // invisible: no track
                  {0, 3, "getObjectCoords failsafe 2\n"},
                  {0, -1, "getObjectCoords failsafe 2\n"}};
  for (const auto& r : refusals) {
    testing::internal::CaptureStdout();
    tower.world.getObjectCoords(0.5f, r.index, out, r.offset);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.message) << r.index << " " << r.offset;
  }
  tower.world.getObjectCoords(0.5f, 2, out, 2);
  BakedPose pose;
  BakedTrack copy = tower.world.bakedTracks[2];
  copy.poseAt(0.5f, pose);
  // Offset 2 leaves entry 0 unwritten, and the refused calls before it wrote nothing either.
  EXPECT_EQ(out.get(0), 0.0f);
  EXPECT_EQ(out.get(2), pose.position.x);
  EXPECT_EQ(out.get(3), pose.position.y);
  EXPECT_EQ(out.get(8), pose.rotation.w);
}

}  // namespace
