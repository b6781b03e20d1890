/*
 * Writes frames as PNG files on background threads. write copies a frame into a queue of at most
 * kWaitingFrames frames, and kWorkers threads started by open take frames off it, drop the alpha
 * byte and encode each one. One mutex guards the queue, the busy counter, the stop flag and the
 * first failed path; one condition variable wakes every waiter on any change. open has to come
 * first: with no workers running, write returns false.
 */
#include "app/capture_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/image/png_writer.h"

namespace {

// Two encoders keep up with the renderer on two cores; more only take turns on them.
constexpr size_t kWorkers = 2;
// Frames read back but not yet taken by an encoder.
constexpr size_t kWaitingFrames = 4;

}  // namespace

// Joins the workers. They only exit when the queue is empty, so frames still queued are encoded
// first.
CaptureWriter::~CaptureWriter() { stopWorkers(); }

bool CaptureWriter::open(const std::string& folder) {
  folder_ = folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return false;
  // Joins the threads of an earlier open before new ones start.
  stopWorkers();
  stopping_ = false;
  for (size_t i = 0; i < kWorkers; ++i) workers_.emplace_back(&CaptureWriter::encodeFrames, this);
  return true;
}

std::string CaptureWriter::framePath(int64_t index) const {
  char name[32];
  // Index 7 gives frame_00007.png; beyond 99999 the number just grows wider.
  std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(index));
  return (std::filesystem::path(folder_) / name).string();
}

bool CaptureWriter::write(int64_t index, int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba || workers_.empty()) return false;
  Frame frame{index, width, height, {}};
  // Copies width×height×4 bytes so the caller can reuse its buffer as soon as this returns.
  frame.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
  std::unique_lock<std::mutex> lock(mutex_);
  // Blocks the renderer while four frames wait, and stops waiting at once if a worker has failed.
  changed_.wait(lock, [this] { return queue_.size() < kWaitingFrames || !failedPath_.empty(); });
  if (!failedPath_.empty()) return false;
  queue_.push_back(std::move(frame));
  changed_.notify_all();
  return true;
}

bool CaptureWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return (queue_.empty() && busy_ == 0) || !failedPath_.empty(); });
  return failedPath_.empty();
}

std::string CaptureWriter::failedPath() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failedPath_;
}

void CaptureWriter::encodeFrames() {
  std::vector<uint8_t> rgb;
  for (;;) {
    Frame frame;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      // Reached only when stopping and nothing is left, so stopping never drops a queued frame.
      if (queue_.empty()) return;
      frame = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the same lock as the pop, so finish never sees an empty queue and zero busy
      // while a frame is still being encoded.
      ++busy_;
      changed_.notify_all();
    }
    // The back buffer's alpha is not part of the picture (X8R8G8B8), so RGB is written.
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    rgb.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) std::copy_n(&frame.rgba[i * 4], 3, &rgb[i * 3]);
    const std::string path = framePath(frame.index);
    const bool written = writeRgbPng(path, frame.width, frame.height, rgb.data());
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first failure is kept; later write and finish calls see it and return false.
    if (!written && failedPath_.empty()) failedPath_ = path;
    --busy_;
    changed_.notify_all();
  }
}

void CaptureWriter::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}
