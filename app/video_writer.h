// Writes the frames of a capture run as one video (`quill --video FILE.mp4`): the frames go
// as raw RGB through a pipe to ffmpeg (H.264) as they are rendered, into a video-only file in
// the capture's scratch folder; at the end ffmpeg joins it with the capture's audio.wav into
// FILE, and the scratch folder goes.
//
//   VideoWriter video;
//   video.open("out/showcase.mp4", "out/showcase.mp4.parts", 30, 1);
//   video.write(width, height, rgbaRows);   // each frame; ffmpeg starts with the first
//   if (!video.finish()) ... video.problem()
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class VideoWriter {
 public:
  void open(const std::string& path, const std::string& scratchFolder, uint32_t fpsNumerator,
            uint32_t fpsDenominator);
  // False when ffmpeg cannot be started or stopped taking frames, or the size changed.
  bool write(int width, int height, const uint8_t* rgba);
  // Closes the stream and adds the audio; false when ffmpeg failed.
  bool finish();
  const std::string& problem() const { return problem_; }

 private:
  std::string path_;
  std::string scratch_;
  uint32_t fpsNumerator_ = 30;
  uint32_t fpsDenominator_ = 1;
  std::FILE* pipe_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgb_;
  std::string problem_;
};
