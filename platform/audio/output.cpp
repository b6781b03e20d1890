/*
 * Chooses where the mixer's output goes and owns the single mixer. startOutput() acts once. It
 * opens an SDL float stereo device whose callback calls mix(). If no device opens, it starts a
 * detached thread that mixes by the real-time clock and throws the result away. Calling
 * useOfflineOutput() first makes startOutput() do nothing, leaving renderOffline() to drive mix().
 */
#include "platform/audio/output.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/offline_output.h"

namespace audio_platform {

namespace {

constexpr int kDeviceFrames = 1024;

enum class OutputKind { none, device, paced, offline };
OutputKind outputKind = OutputKind::none;

void deviceCallback(void* mixer, Uint8* stream, int bytes) {
  // A stereo float frame is 8 bytes, so an 8,192-byte request mixes 1,024 frames.
  static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

bool openDevice(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = deviceCallback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  // The device may grant a different buffer size; the granted size sets how far heard frames trail
  // mixed ones.
  mixer.setLatency(have.samples);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

// Mixes whatever real time has made due, a few milliseconds at a time.
void runPacedOutput(Mixer* mixer) {
  const auto start = std::chrono::steady_clock::now();
  uint64_t mixed = 0;
  std::vector<float> discarded;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Frames due from the elapsed time: after 0.5 s, 22,050. This path sets no latency, so frames
    // count as heard as soon as they are mixed.
    const uint64_t due = static_cast<uint64_t>(seconds * kMixRate);
    if (due <= mixed) continue;
    discarded.resize(2 * (due - mixed));
    mixer->mix(discarded.data(), due - mixed);
    mixed = due;
  }
}

}  // namespace

Mixer& theMixer() {
  // Never destroyed: the output's thread may still be mixing while the process exits.
  static Mixer* mixer = new Mixer();
  return *mixer;
}

void startOutput() {
  if (outputKind != OutputKind::none) return;
  // The decoders go before the libraries they use are torn down at exit.
  std::atexit([] { theMixer().close(); });
  if (openDevice(theMixer())) {
    outputKind = OutputKind::device;
    return;
  }
  outputKind = OutputKind::paced;
  std::thread(runPacedOutput, &theMixer()).detach();
}

void useOfflineOutput() { outputKind = OutputKind::offline; }

void renderOffline(float* stereo, size_t frames,
                   const std::function<void(uint64_t frame)>& beforeHit) {
  theMixer().mix(stereo, frames, beforeHit);
}

}  // namespace audio_platform
