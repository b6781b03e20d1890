// The ".baked" reader's failure table and the writer's round trip.
#include <gtest/gtest.h>

#include "physics/baked_file.h"

namespace {

// Two bodies and neither is invisible, so a file for them must give a frame count for each of the
// two.
const std::vector<bool> kTwoVisible = {false, false};

// The text is the object count 3, then body 0 with two frames and body 2 with one; body 1 is
// invisible and has no entry. Each frame is a time, a position x y z and a rotation x y z w.
TEST(BakedFile, ReadsEveryVisibleBodysFramesInOrder) {
  std::vector<BakedTrack> tracks;
  BakedFault fault;
  const char* text =
      "3\n"
      "2\n0.01 1 2 3 0 0 0 1\n0.02 1 2.5 3 0 0.6 0 0.8\n"
      "1 0.01 -1 -2 -3 0 0 0 1";  // line breaks carry no meaning
  ASSERT_EQ(readBakedRecording(text, {false, true, false}, tracks, fault),
            BakedReadResult::Loaded);
  // The invisible body still gets a track, so the track count always equals the object count.
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].times, (std::vector<float>{0.01f, 0.02f}));
  EXPECT_EQ(tracks[0].positions[1], D3DXVECTOR3(1, 2.5f, 3));
  EXPECT_EQ(tracks[0].rotations[1], D3DXQUATERNION(0, 0.6f, 0, 0.8f));
  EXPECT_EQ(tracks[1].frameCount(), 0);  // invisible: no entry in the file
  EXPECT_EQ(tracks[2].positions[0], D3DXVECTOR3(-1, -2, -3));
  // A freshly read track has its search cursor at -1, meaning no frame has been looked up yet, so
  // the first lookup searches from the start.
  EXPECT_EQ(tracks[2].cursor, -1);
}

// Each case starts from one track holding one frame at time 7, so the test can tell whether a
// failure left the caller's tracks alone or emptied them; of these cases, only the frame count
// above the limit empties them.
TEST(BakedFile, TheFailureTable) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<bool> invisible;
    BakedReadResult result;
    // True when tracks still holds the single pre-filled track after the read.
    bool tracksKept;  // else emptied
    int line;
    const char* fault;
  };
  const Case cases[] = {
      {"object count differs", "3 0 0 0", kTwoVisible, BakedReadResult::CountDiffers, true,
       1, "the recording has 3 objects, the simulation 2; nothing loaded"},
      {"frame count above 1000000", "2\n1000001\n", kTwoVisible, BakedReadResult::TooManyFrames,
       false, 2, "object 0 has 1000001 frames, more than 1000000; the recording is emptied"},
      {"truncated inside a frame", "2 1 0.01 1 2 3 0 0 0 1\n1 0.01 1 2", kTwoVisible,
       BakedReadResult::Malformed, true,
       2, "frame 0 of object 1 is cut short or not a finite number; nothing loaded"},
      {"a missing frame count", "2 0", kTwoVisible, BakedReadResult::Malformed, true,
       1, "no frame count for object 1; nothing loaded"},
      {"a negative frame count", "2 -1 0", kTwoVisible, BakedReadResult::Malformed, true,
       1, "no frame count for object 0; nothing loaded"},
      {"NaN in a position", "2 1 0.01 nan 0 0 0 0 0 1 0", kTwoVisible,
       BakedReadResult::Malformed, true,
       1, "frame 0 of object 0 is cut short or not a finite number; nothing loaded"},
      {"not a number", "two 0 0", kTwoVisible, BakedReadResult::Malformed, true,
       1, "the file does not start with an object count; nothing loaded"},
      {"an empty file", "", kTwoVisible, BakedReadResult::Malformed, true,
       1, "the file does not start with an object count; nothing loaded"},
      // Written by a tool that kept the invisible body's frames: its count would be taken for
      // the next body's, and what is left over gives it away.
      {"frames of an invisible body", "2\n1 0.01 0 0 0 0 0 0 1\n1 0.01 5 5 5 0 0 0 1\n",
       {true, false}, BakedReadResult::Malformed, true,
       3, "more data than the frame counts account for (frames of an invisible object?); "
       "nothing loaded"},
  };
  for (const Case& c : cases) {
    // A track that no successful read of these texts could produce, so keeping it proves the
    // reader left tracks untouched.
    std::vector<BakedTrack> tracks(1);
    tracks[0].append(7.0f, D3DXVECTOR3(7, 7, 7), D3DXQUATERNION(0, 0, 0, 1));
    BakedFault fault;
    EXPECT_EQ(readBakedRecording(c.text, c.invisible, tracks, fault), c.result) << c.name;
    EXPECT_EQ(tracks.size(), c.tracksKept ? 1u : 0u) << c.name;
    EXPECT_EQ(fault.line, c.line) << c.name;
    EXPECT_EQ(fault.text, c.fault) << c.name;
  }
}

TEST(BakedFile, WrittenRecordingsReadBackBitForBitWithoutInvisibleBodies) {
  std::vector<BakedTrack> tracks(3);
  tracks[0].append(0.01f, D3DXVECTOR3(0.1f, 1.0f / 3.0f, -2e-7f), D3DXQUATERNION(0.1f, 0.2f, 0.3f, 0.9273618f));
  tracks[0].append(0.02f, D3DXVECTOR3(1e6f, -0.0f, 3.14159274f), D3DXQUATERNION(0, 0, 0, 1));
  tracks[1].append(0.01f, D3DXVECTOR3(9, 9, 9), D3DXQUATERNION(0, 0, 0, 1));
  const std::vector<bool> invisible = {false, true, false};
  const std::string text = writeBakedRecording(tracks, invisible);
  EXPECT_EQ(text.substr(0, 4), "3\n2\n");

  std::vector<BakedTrack> read;
  BakedFault fault;
  ASSERT_EQ(readBakedRecording(text.c_str(), invisible, read, fault), BakedReadResult::Loaded)
      << fault.text;
  EXPECT_EQ(read[0].times, tracks[0].times);
  EXPECT_EQ(read[0].positions, tracks[0].positions);
  EXPECT_EQ(read[0].rotations, tracks[0].rotations);
  EXPECT_EQ(read[1].frameCount(), 0);
  EXPECT_EQ(read[2].frameCount(), 0);
}

}  // namespace
