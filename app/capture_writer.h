// Writes the frames of a capture run: DIR/frame_00000.png, DIR/frame_00001.png, ... as 8-bit
// RGB PNGs (platform/image/png_writer.h: the same pixels give the same bytes on every run).
// The encoding runs on worker threads while the next frame renders; at most a few frames
// wait, so a slow disk holds the renderer back instead of filling the memory.
//
//   CaptureWriter writer;
//   if (!writer.open("out/showcase")) ...          // creates the folder and its parents
//   writer.write(index, width, height, rgbaRows);   // 8-bit RGBA, rows top first; copied
//   if (!writer.finish()) ... writer.failedPath()   // waits for every frame
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CaptureWriter {
 public:
  CaptureWriter() = default;
  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;
  ~CaptureWriter();

  bool open(const std::string& folder);
  // Queues the frame.  False when the size is empty or an earlier frame could not be written.
  bool write(int64_t index, int width, int height, const uint8_t* rgba);
  // Waits until every queued frame is written; false when one could not be.
  bool finish();
  std::string framePath(int64_t index) const;
  // The first frame that could not be written (empty while all could).
  std::string failedPath();

 private:
  struct Frame {
    int64_t index = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };
  void encodeFrames();
  void stopWorkers();

  std::string folder_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame> queue_;
  size_t busy_ = 0;
  bool stopping_ = false;
  std::string failedPath_;
  std::vector<std::thread> workers_;
};
