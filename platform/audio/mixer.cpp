/*
 * Runs the mixer behind the music library. Each channel's source is rendered, pre-buffered frames
 * first, into a shared scratch buffer and summed into the output. The same frames go as mono into
 * the channel's history ring, and the notes they start are queued on the mixer's frame timeline.
 * mix() splits a call into chunks and mixes the channels and the sound voice. It then advances
 * mixedFrames and hands the hits now latencyFrames old to the matching syncs. seekFrame and
 * mixedSinceSeek convert between mix-rate frames and the channel's own rate.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

namespace audio_platform {

namespace {

// Long mix calls are split so that the history keeps the spectrum's frames behind the
// device's buffer and the newest chunk.
constexpr size_t kChunkFrames = 1024;
// heardMono reads kFftSize frames ending latencyFrames behind the newest mixed frame, so a single
// chunk of at most 1,024 frames must not overwrite those frames in the 8,192-frame ring.
constexpr size_t kHistoryFrames = 8192;

}  // namespace

void Mixer::setLatency(uint64_t frames) {
  std::lock_guard guard(lock);
  latencyFrames = frames;
}

uint32_t Mixer::addChannel(std::unique_ptr<AudioSource> source, bool isStream) {
  std::lock_guard guard(lock);
  // Channels and syncs draw handles from one counter that starts at 1, so addSync can use 0 to
  // mean failure.
  const uint32_t handle = nextHandle++;
  Channel& channel = channels[handle];
  channel.source = std::move(source);
  channel.isStream = isStream;
  channel.history.assign(kHistoryFrames, 0.0f);
  return handle;
}

bool Mixer::freeChannel(uint32_t handle, bool isStream) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end() || found->second.isStream != isStream) return false;
  channels.erase(found);
  return true;
}

void Mixer::freeAllChannels() {
  std::lock_guard guard(lock);
  channels.clear();
}

bool Mixer::preBuffer(uint32_t handle, size_t frames) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return false;
  Channel& channel = found->second;
  const size_t already = channel.preBuffered.size() / 2;
  // Pre-buffering only grows the buffer: asking for no more frames than are already waiting
  // changes nothing.
  if (frames <= already) return true;
  channel.preBuffered.resize(2 * frames);
  // New frames go after those already buffered. Their hits are counted from the start of this
  // render, so they are shifted by `already`. Example: with 1,024 frames buffered and 4,096 asked,
  // 3,072 are rendered, and a hit at render frame 10 is stored at 1,034.
  const size_t got = channel.source->render(&channel.preBuffered[2 * already], frames - already, renderedHits);
  for (NoteHit hit : renderedHits) {
    hit.frame += already;
    channel.preBufferedHits.push_back(hit);
  }
  renderedHits.clear();
  // Shrinks the buffer to what the source gave: a source that ends after 1,000 of the 3,072 frames
  // leaves 2,024.
  channel.preBuffered.resize(2 * (already + got));
  return true;
}

bool Mixer::play(uint32_t handle) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return false;
  found->second.playing = true;
  return true;
}

bool Mixer::pause(uint32_t handle) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return false;
  found->second.playing = false;
  return true;
}

void Mixer::pauseAll() {
  std::lock_guard guard(lock);
  for (auto& [handle, channel] : channels) channel.playing = false;
}

Mixer::SeekResult Mixer::seek(uint32_t handle, uint64_t ownFrame) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return SeekResult::noChannel;
  Channel& channel = found->second;
  if (!channel.source->seek(ownFrame)) return SeekResult::pastEnd;
  // Everything rendered from the old position is dropped, and clearing `ended` lets a channel that
  // ran out play again.
  channel.preBuffered.clear();
  channel.preBufferedHits.clear();
  channel.pendingHits.clear();
  channel.ended = false;
  channel.seekFrame = ownFrame;
  channel.mixedSinceSeek = 0;
  return SeekResult::done;
}

bool Mixer::position(uint32_t handle, uint64_t& ownFrame) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return false;
  const Channel& channel = found->second;
  // Mix-rate frames are scaled back to the source's rate, truncating: a 22,050 Hz stream seeked to
  // 1,000 that has since mixed 44,100 frames is at 23,050.
  ownFrame = channel.seekFrame + channel.mixedSinceSeek * channel.source->ownRate() / kMixRate;
  return true;
}

bool Mixer::ownFormat(uint32_t handle, uint32_t& rate, uint32_t& channelCount) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return false;
  rate = found->second.source->ownRate();
  channelCount = found->second.source->ownChannels();
  return true;
}

bool Mixer::heardMono(uint32_t handle, float* samples) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return false;
  const std::vector<float>& history = found->second.history;
  // Before latencyFrames have been mixed, nothing has been heard yet and `heard` stays 0.
  const uint64_t heard = mixedFrames > latencyFrames ? mixedFrames - latencyFrames : 0;
  for (uint64_t i = 0; i < static_cast<uint64_t>(kFftSize); ++i) {
    // Frames before the first one mixed read as silence.
    const uint64_t frame = heard + i;
    samples[i] = frame < kFftSize ? 0.0f : history[(frame - kFftSize) % kHistoryFrames];
  }
  return true;
}

uint32_t Mixer::addSync(uint32_t handle, uint32_t instrument, uint32_t note, SyncCallback* proc, uint32_t user) {
  std::lock_guard guard(lock);
  auto found = channels.find(handle);
  if (found == channels.end()) return 0;
  const uint32_t sync = nextHandle++;
  found->second.syncs.push_back(Sync{sync, instrument, note, proc, user});
  return sync;
}

void Mixer::playSound(std::unique_ptr<AudioSource> next) {
  std::lock_guard guard(lock);
  sound = std::move(next);
}

void Mixer::close() {
  std::lock_guard guard(lock);
  channels.clear();
  sound.reset();
  closed = true;
}

void Mixer::mix(float* stereo, size_t frames, const HitHook& beforeHit) {
  std::lock_guard guard(lock);
  if (closed) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    return;
  }
  const uint64_t callStart = mixedFrames;
  // callStart stays fixed for the whole call, so beforeHit's frames count from this call's first
  // frame across all its chunks.
  for (size_t done = 0; done < frames; done += kChunkFrames) {
    mixChunk(stereo + 2 * done, std::min(kChunkFrames, frames - done), beforeHit, callStart);
  }
}

void Mixer::mixChunk(float* stereo, size_t frames, const HitHook& beforeHit, uint64_t callStart) {
  std::fill(stereo, stereo + 2 * frames, 0.0f);
  scratch.resize(2 * frames);
  for (auto& [handle, channel] : channels) mixChannel(channel, stereo, frames);
  if (sound) {
    const size_t got = sound->render(scratch.data(), frames, renderedHits);
    for (size_t i = 0; i < 2 * got; ++i) stereo[i] += scratch[i];
    if (got < frames) sound.reset();
  }
  // Advanced before the syncs run, so with zero latency the hits of this very chunk are delivered
  // at once.
  mixedFrames += frames;
  for (auto& [handle, channel] : channels) runHeardSyncs(handle, channel, beforeHit, callStart);
}

void Mixer::mixChannel(Channel& channel, float* stereo, size_t frames) {
  size_t got = 0;
  if (channel.playing && !channel.ended) {
    got = pull(channel, scratch.data(), frames);
    if (got < frames) channel.ended = true;
  }
  for (size_t i = 0; i < frames; ++i) {
    float mono = 0.0f;
    if (i < got) {
      stereo[2 * i] += scratch[2 * i];
      stereo[2 * i + 1] += scratch[2 * i + 1];
      mono = 0.5f * (scratch[2 * i] + scratch[2 * i + 1]);
    }
    // Silent frames are written too, so the spectrum of a paused or ended channel falls to silence
    // instead of repeating old frames.
    channel.history[(mixedFrames + i) % kHistoryFrames] = mono;
  }
}

// The channel's next frames: what was pre-buffered first, then fresh ones; their hits move
// onto the mixer's timeline.
size_t Mixer::pull(Channel& channel, float* stereo, size_t frames) {
  const size_t buffered = std::min(frames, channel.preBuffered.size() / 2);
  std::copy_n(channel.preBuffered.begin(), 2 * buffered, stereo);
  channel.preBuffered.erase(channel.preBuffered.begin(), channel.preBuffered.begin() + 2 * buffered);
  std::vector<NoteHit> later;
  for (NoteHit hit : channel.preBufferedHits) {
    // Hits inside the frames taken now move to the timeline at mixedFrames plus their offset. The
    // rest shift down by the frames taken: if 300 frames are taken, a hit at 450 stays queued at
    // 150.
    if (hit.frame < buffered) {
      channel.pendingHits.push_back({mixedFrames + hit.frame, hit.instrument, hit.note, hit.volume});
    } else {
      later.push_back({hit.frame - buffered, hit.instrument, hit.note, hit.volume});
    }
  }
  channel.preBufferedHits = std::move(later);

  size_t got = buffered;
  if (buffered < frames) {
    // Fresh frames follow the buffered ones, so their hits are offset by mixedFrames + buffered.
    got += channel.source->render(stereo + 2 * buffered, frames - buffered, renderedHits);
    for (const NoteHit& hit : renderedHits) {
      channel.pendingHits.push_back({mixedFrames + buffered + hit.frame, hit.instrument, hit.note, hit.volume});
    }
    renderedHits.clear();
  }
  channel.mixedSinceSeek += got;
  return got;
}

void Mixer::runHeardSyncs(uint32_t handle, Channel& channel, const HitHook& beforeHit,
                          uint64_t callStart) {
  const uint64_t heard = mixedFrames > latencyFrames ? mixedFrames - latencyFrames : 0;
  // With latency 1,024 and mixedFrames 5,000, the hits before frame 3,976 are delivered.
  auto heardHit = [&](const NoteHit& hit) { return hit.frame < heard; };
  // Hits are delivered in the order they are heard.
  std::stable_sort(channel.pendingHits.begin(), channel.pendingHits.end(),
                   [](const NoteHit& a, const NoteHit& b) { return a.frame < b.frame; });
  for (const NoteHit& hit : channel.pendingHits) {
    if (!heardHit(hit)) break;
    // Example: with callStart 10,000, a hit at frame 12,500 gives 2,500, and a hit from before
    // this call gives 0.
    if (beforeHit) beforeHit(hit.frame > callStart ? hit.frame - callStart : 0);
    for (const Sync& sync : channel.syncs) {
      // A sync fires only for its own instrument, and only for its own note unless that note is
      // 0xFFFF.
      if (sync.instrument != hit.instrument || (sync.note != 0xFFFF && sync.note != hit.note)) continue;
      sync.proc(sync.handle, handle, hit.note | (hit.volume << 16), sync.user);
    }
  }
  std::erase_if(channel.pendingHits, heardHit);
}

}  // namespace audio_platform
