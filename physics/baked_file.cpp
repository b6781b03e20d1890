/*
 * Reads and writes the baked recording text. TokenReader splits the text into tokens and keeps the
 * line each one starts on for fault messages. parseInt and parseFloat accept whole tokens only.
 * readBakedRecording checks the counts against the bodies, gathers tracks in a local vector and
 * moves them to the caller only once the whole text is used. writeBakedRecording produces the same
 * layout.
 */
#include "physics/baked_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Whitespace-separated tokens of a zero-terminated text, with the line each starts on.
class TokenReader {
 public:
  explicit TokenReader(const char* text) : next(text) {}

  // False at the end of the text.
  bool token(std::string& out) {
    skipSpace();
    if (*next == '\0') return false;
    const char* start = next;
    while (*next != '\0' && !isSpace(*next)) ++next;
    out.assign(start, static_cast<size_t>(next - start));
    // skipSpace has already counted the line breaks before the token, so this is the line the
    // token starts on.
    tokenLine = line;
    return true;
  }

  bool atEnd() {
    skipSpace();
    return *next == '\0';
  }

  // At the end of the text, token() leaves this unchanged, so a fault there names the line of the
  // last token read.
  int lastLine() const { return tokenLine; }

 private:
  static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }
  void skipSpace() {
    while (isSpace(*next)) {
      if (*next == '\n') ++line;
      ++next;
    }
  }

  const char* next;
  int line = 1;
  int tokenLine = 1;
};

bool parseInt(const std::string& token, long& value) {
  errno = 0;
  char* end = nullptr;
  value = std::strtol(token.c_str(), &end, 10);
  // This rejects an empty token, trailing characters such as "12x", and values outside the range
  // of long.
  return errno == 0 && end != token.c_str() && *end == '\0';
}

bool parseFloat(const std::string& token, float& value) {
  char* end = nullptr;
  value = std::strtof(token.c_str(), &end);
  // An overflowing value comes back as infinity, and "inf" and "nan" also parse; isfinite refuses
  // all of them.
  return end != token.c_str() && *end == '\0' && std::isfinite(value);
}

BakedFault nothingLoaded(int line, const std::string& what) {
  return {line, what + "; nothing loaded"};
}

}  // namespace

BakedReadResult readBakedRecording(const char* text, const std::vector<bool>& invisible,
                                   std::vector<BakedTrack>& tracks, BakedFault& fault) {
  TokenReader reader(text);
  std::string token;
  long objectCount = 0;
  if (!reader.token(token) || !parseInt(token, objectCount)) {
    fault = nothingLoaded(reader.lastLine(), "the file does not start with an object count");
    return BakedReadResult::Malformed;
  }
  // Tracks are matched to bodies by order alone, so the count must equal the body count, invisible
  // bodies included.
  if (objectCount != static_cast<long>(invisible.size())) {
    fault = nothingLoaded(reader.lastLine(),
                    "the recording has " + std::to_string(objectCount) +
                        " objects, the simulation " + std::to_string(invisible.size()));
    return BakedReadResult::CountDiffers;
  }

  std::vector<BakedTrack> read(invisible.size());
  for (size_t body = 0; body < invisible.size(); ++body) {
    // Invisible bodies have no frame count in the file and keep an empty track.
    if (invisible[body]) continue;
    const std::string which = "object " + std::to_string(body);
    long frameCount = 0;
    if (!reader.token(token) || !parseInt(token, frameCount) || frameCount < 0) {
      fault = nothingLoaded(reader.lastLine(), "no frame count for " + which);
      return BakedReadResult::Malformed;
    }
    if (frameCount > kBakedMaxFrames) {
      tracks.clear();
      fault = {reader.lastLine(),
               which + " has " + token + " frames, more than 1000000; the recording is emptied"};
      return BakedReadResult::TooManyFrames;
    }
    BakedTrack& track = read[body];
    for (long frame = 0; frame < frameCount; ++frame) {
      float values[8];
      for (float& value : values) {
        if (!reader.token(token) || !parseFloat(token, value)) {
          fault = nothingLoaded(reader.lastLine(),
                          "frame " + std::to_string(frame) + " of " + which +
                              " is cut short or not a finite number");
          return BakedReadResult::Malformed;
        }
      }
      track.append(values[0], D3DXVECTOR3(values[1], values[2], values[3]),
                   D3DXQUATERNION(values[4], values[5], values[6], values[7]));
    }
  }
  if (!reader.atEnd()) {
    reader.token(token);
    fault = nothingLoaded(reader.lastLine(),
                    "more data than the frame counts account for (frames of an invisible "
                    "object?)");
    return BakedReadResult::Malformed;
  }
  // Only here do the caller's tracks change, so every earlier return leaves them as they were,
  // except the frame-limit return above.
  tracks = std::move(read);
  return BakedReadResult::Loaded;
}

std::string writeBakedRecording(const std::vector<BakedTrack>& tracks,
                                const std::vector<bool>& invisible) {
  std::string out = std::to_string(tracks.size()) + "\n";
  // Eight %.9g values take at most 15 characters each; with spaces, the newline and the
  // terminator, that is well under 160.
  char line[160];
  for (size_t body = 0; body < tracks.size(); ++body) {
    // Bodies past the end of `invisible` are written as visible.
    if (body < invisible.size() && invisible[body]) continue;
    const BakedTrack& track = tracks[body];
    out += std::to_string(track.times.size()) + "\n";
    for (size_t i = 0; i < track.times.size(); ++i) {
      const D3DXVECTOR3& p = track.positions[i];
      const D3DXQUATERNION& q = track.rotations[i];
      // Nine significant digits bring every float back bit for bit.
      std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n",
                    track.times[i], p.x, p.y, p.z, q.x, q.y, q.z, q.w);
      out += line;
    }
  }
  return out;
}
