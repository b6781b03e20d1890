/*
 * Streams capture frames through a pipe to an ffmpeg child and then builds the final file. open
 * only stores the target, the scratch folder and the rate. The first write starts the encoder at
 * that frame's size, and later writes must match it. finish closes the pipe, then either muxes the
 * scratch audio.wav in or renames the video-only file into place.
 */
#include "app/video_writer.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Wraps text in single quotes for the shell; an embedded quote closes the quoting, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// Only a zero status from std::system counts as success, and any other status counts as failure.
bool runs(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

void VideoWriter::open(const std::string& path, const std::string& scratchFolder, uint32_t fpsNumerator,
                       uint32_t fpsDenominator) {
  path_ = path;
  scratch_ = scratchFolder;
  fpsNumerator_ = fpsNumerator;
  fpsDenominator_ = fpsDenominator;
}

bool VideoWriter::write(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return false;
  // The open pipe doubles as the started flag, so only the first frame fixes the size and launches
  // ffmpeg.
  if (!pipe_) {
    // A broken pipe is reported through fwrite's result, not by ending the player.
    std::signal(SIGPIPE, SIG_IGN);
    width_ = width;
    height_ = height;
    const std::string command =
        "ffmpeg -nostdin -y -loglevel error -f rawvideo -pix_fmt rgb24 -s " + std::to_string(width) + "x" +
        std::to_string(height) + " -r " + std::to_string(fpsNumerator_) + "/" + std::to_string(fpsDenominator_) +
        " -i - -c:v libx264 -preset veryfast -pix_fmt yuv420p " + shellQuoted(scratch_ + "/video.mp4");
    pipe_ = popen(command.c_str(), "w");
    if (!pipe_) {
      problem_ = "cannot start ffmpeg";
      return false;
    }
  }
  if (width != width_ || height != height_) {
    problem_ = "the frame size changed during the video";
    return false;
  }
  // Example: 640 × 480 gives 307,200 pixels, 1,228,800 input bytes and 921,600 RGB bytes per
  // frame. rgb_ keeps its storage between frames.
  const size_t pixels = static_cast<size_t>(width) * height;
  rgb_.resize(pixels * 3);
  // The fourth byte of each pixel is dropped because ffmpeg was told to expect rgb24.
  for (size_t i = 0; i < pixels; ++i) {
    rgb_[i * 3 + 0] = rgba[i * 4 + 0];
    rgb_[i * 3 + 1] = rgba[i * 4 + 1];
    rgb_[i * 3 + 2] = rgba[i * 4 + 2];
  }
  if (std::fwrite(rgb_.data(), 1, rgb_.size(), pipe_) != rgb_.size()) {
    problem_ = "ffmpeg stopped taking frames (is it installed? scripts/play-showcase.sh installs it)";
    return false;
  }
  return true;
}

bool VideoWriter::finish() {
  if (!pipe_) {
    problem_ = "no frame was rendered";
    return false;
  }
  // pclose waits for ffmpeg to exit, so video.mp4 is complete before it is joined or moved.
  const int status = pclose(pipe_);
  pipe_ = nullptr;
  if (status != 0) {
    problem_ = "ffmpeg could not encode " + path_;
    return false;
  }
  const std::string video = scratch_ + "/video.mp4", audio = scratch_ + "/audio.wav";
  std::error_code error;
  bool joined = false;
  // -c:v copy keeps the encoded frames as they are, and -shortest ends the output with the shorter
  // of the two streams.
  if (std::filesystem::exists(audio, error)) {
    joined = runs("ffmpeg -nostdin -y -loglevel error -i " + shellQuoted(video) + " -i " + shellQuoted(audio) +
                  " -c:v copy -c:a aac -shortest " + shellQuoted(path_));
  } else {
    std::filesystem::rename(video, path_, error);
    joined = !error;
  }
  if (!joined) {
    problem_ = "ffmpeg could not write " + path_;
    return false;
  }
  // The scratch folder goes only after a successful join or rename; every failure path returns
  // earlier and leaves it in place.
  std::filesystem::remove_all(scratch_, error);
  return true;
}
