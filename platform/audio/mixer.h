// The mixer behind the music library and the one-shot sound: music channels, the single
// sound voice, the history of what each channel played (for its spectrum), and the notes
// waiting to be heard (for the sync callbacks).
//
// One lock guards everything: the output's thread calls mix(), the main thread everything
// else.  A frame counts as heard `latencyFrames` after it was mixed (the device's buffer);
// sync callbacks run inside mix() once their hit is heard, so they must not call back into
// the mixer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/spectrum_fft.h"

namespace audio_platform {

using SyncCallback = void(uint32_t sync, uint32_t channel, uint32_t data, uint32_t user);

class Mixer {
 public:
  void setLatency(uint64_t frames);

  uint32_t addChannel(std::unique_ptr<AudioSource> source, bool isStream);
  // False when there is no such channel (of that kind).
  bool freeChannel(uint32_t channel, bool isStream);
  void freeAllChannels();
  bool preBuffer(uint32_t channel, size_t frames);
  bool play(uint32_t channel);
  bool pause(uint32_t channel);
  void pauseAll();
  // Positions in frames of the channel's own rate.  False: no channel, or past the end.
  enum class SeekResult { done, noChannel, pastEnd };
  SeekResult seek(uint32_t channel, uint64_t ownFrame);
  // Where the channel plays, in frames of its own rate: the last seek's frame and what was
  // mixed since.  False when there is no such channel.
  bool position(uint32_t channel, uint64_t& ownFrame);
  // Frames per second and channels of the channel's own format; false when there is none.
  bool ownFormat(uint32_t channel, uint32_t& rate, uint32_t& channels);
  // The last kFftSize frames heard from the channel, as mono; false when there is none.
  bool heardMono(uint32_t channel, float* samples);
  // 0 when there is no such channel.
  uint32_t addSync(uint32_t channel, uint32_t instrument, uint32_t note, SyncCallback* proc, uint32_t user);

  // Replaces the sound voice (null: silence).
  void playSound(std::unique_ptr<AudioSource> sound);

  // Adds every playing channel and the sound voice into `stereo`, then runs the syncs of the
  // notes heard by now.  `beforeHit`, when given, is called just before the syncs of each hit
  // with the hit's frame counted from the first frame of this call (0 for a hit heard late).
  using HitHook = std::function<void(uint64_t frame)>;
  void mix(float* stereo, size_t frames, const HitHook& beforeHit = {});

  // Drops every channel and the sound for good; mix() gives silence from then on.  For the
  // process's exit, while the output's thread may still be running.
  void close();

 private:
  struct Sync {
    uint32_t handle, instrument, note;
    SyncCallback* proc;
    uint32_t user;
  };
  struct Channel {
    std::unique_ptr<AudioSource> source;
    bool isStream = false;
    bool playing = false;
    bool ended = false;
    std::vector<float> preBuffered;       // stereo frames rendered ahead of play
    std::vector<NoteHit> preBufferedHits; // frames counted from the first pre-buffered frame
    std::vector<NoteHit> pendingHits;     // frames counted on the mixer's timeline
    std::vector<Sync> syncs;
    std::vector<float> history;           // mono, indexed by mixer frame modulo its size
    uint64_t seekFrame = 0;               // own frames: where the last seek put the source
    uint64_t mixedSinceSeek = 0;          // mix-rate frames pulled since then
  };

  void mixChunk(float* stereo, size_t frames, const HitHook& beforeHit, uint64_t callStart);
  void mixChannel(Channel& channel, float* stereo, size_t frames);
  size_t pull(Channel& channel, float* stereo, size_t frames);
  void runHeardSyncs(uint32_t handle, Channel& channel, const HitHook& beforeHit,
                     uint64_t callStart);

  std::mutex lock;
  std::map<uint32_t, Channel> channels;
  std::unique_ptr<AudioSource> sound;
  uint32_t nextHandle = 1;
  uint64_t mixedFrames = 0;
  uint64_t latencyFrames = 0;
  bool closed = false;
  std::vector<float> scratch;
  std::vector<NoteHit> renderedHits;
};

}  // namespace audio_platform
