/*
 * Maps the authoring mode's key names to DevKey values and turns each key into a transport call.
 * Names are matched exactly against a fixed table, and the digits 1 to 9 are computed as offsets
 * from tag1. applyDevKey dispatches per key; a tag key collects and sorts the tag times on each
 * press and seeks to the chosen one. The overlay key is handed back to the caller by returning
 * false.
 */
#include "dev/dev_keys.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Exact, case-sensitive names; "shift+left" is one whole name, not a combination parsed here.
const std::pair<const char*, DevKey> kNames[] = {
    {"space", DevKey::pause},          {"left", DevKey::back},
    {"right", DevKey::forward},        {"shift+left", DevKey::backFar},
    {"shift+right", DevKey::forwardFar}, {"home", DevKey::home},
    {",", DevKey::frameBack},          {".", DevKey::frameForward},
    {"[", DevKey::loopStart},          {"]", DevKey::loopEnd},
    {"l", DevKey::loop},               {"-", DevKey::slower},
    {"=", DevKey::faster},             {"f1", DevKey::overlay},
};

}  // namespace

DevKey devKeyNamed(const std::string& name) {
  for (const auto& [text, key] : kNames) {
    if (name == text) return key;
  }
  // '3' gives tag1 + 2, the third tag key; '0' and longer digit strings are no key.
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
    return static_cast<DevKey>(static_cast<int>(DevKey::tag1) + (name[0] - '1'));
  }
  return DevKey::none;
}

bool applyDevKey(DevKey key, DevTransport& transport, const std::map<std::string, float>& tags) {
  switch (key) {
    case DevKey::none: break;
    case DevKey::pause: transport.togglePause(); break;
    case DevKey::back: transport.seekBy(-1.0); break;
    case DevKey::forward: transport.seekBy(1.0); break;
    case DevKey::backFar: transport.seekBy(-10.0); break;
    case DevKey::forwardFar: transport.seekBy(10.0); break;
    case DevKey::home: transport.seek(0.0); break;
    case DevKey::frameBack: transport.step(-1, kDevFrameSeconds); break;
    case DevKey::frameForward: transport.step(1, kDevFrameSeconds); break;
    case DevKey::loopStart: transport.markLoopStart(); break;
    case DevKey::loopEnd: transport.markLoopEnd(); break;
    case DevKey::loop: transport.toggleLoop(); break;
    case DevKey::slower: transport.slower(); break;
    case DevKey::faster: transport.faster(); break;
    case DevKey::overlay: return false;
    default: {
      std::vector<float> times;
      // Sorted by time, not by the map's name order: tags a at 5 and b at 2 make key 1 seek to 2.
      for (const auto& [name, time] : tags) times.push_back(time);
      std::sort(times.begin(), times.end());
      // The key's distance from tag1 is the index into the sorted times, so tag1 picks the
      // earliest.
      const size_t index = static_cast<size_t>(static_cast<int>(key) - static_cast<int>(DevKey::tag1));
      if (index < times.size()) transport.seek(times[index]);
    }
  }
  return true;
}
