// Tracked device state: every render-state, texture-stage-state and light-enable change that
// goes through these trackers can be undone, newest first, back to a mark.  The frame wraps each
// script entry point in pushAllStates()/popAllStates() so a scene never leaks its states into
// the next one.  Changes made straight on the device (fog, fill mode, transforms, lights'
// records, materials) are not seen here and are not undone.
//
// Use:
//   captureDeviceState();                    // once, on the first frame: read the device's values
//   pushAllStates();                         // mark render states, stages 0-3 and the light set
//   setTrackedRenderState(D3DRS_CULLMODE, 1);
//   setTrackedTextureStageState(0, D3DTSS_COLOROP, 2);
//   setTrackedLightEnable(0, TRUE);
//   popAllStates();                          // every change above is undone on the device
//
// Bad numbers (a render state above 209, a stage outside 0-3, a texture-stage state above 32,
// a light outside 0-7) and pops without a mark are refused without any effect; the functions
// that can refuse return false then.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/gfx/d3d9_types.h"

// One tracker: the current value of each state, a history stack per state, the log of changed
// state numbers and the stack of marks into that log.  Stage −1 tracks render states
// (SetRenderState); stages 0-3 track that stage's texture-stage states (SetTextureStageState).
class StateTracker {
 public:
  StateTracker(int stage, size_t stateCount);

  bool set(DWORD state, DWORD value);
  void push();
  bool pop();

  int stage() const { return stage_; }
  size_t stateCount() const { return current_.size(); }
  DWORD current(DWORD state) const { return state < current_.size() ? current_[state] : 0; }
  size_t markDepth() const { return marks_.size(); }

  // Reads the device's value into the current table without logging a change.
  void capture(DWORD state);

 private:
  void applyToDevice(DWORD state, DWORD value) const;

  int stage_;
  std::vector<DWORD> current_;
  std::vector<std::vector<DWORD>> history_;
  std::vector<DWORD> changeLog_;
  std::vector<size_t> marks_;
};

using RenderStateTracker = StateTracker;
using TextureStageTracker = StateTracker;

constexpr size_t kTrackedRenderStateCount = 210;
constexpr size_t kTrackedTextureStageStateCount = 33;
constexpr int kTrackedStageCount = 4;
constexpr int kDeviceLightCount = 8;

// The eight device lights' enabled flags and the stack of saved copies of them.
struct LightEnableTracker {
  using LightSet = std::array<bool, kDeviceLightCount>;
  LightSet enabled{};
  std::vector<LightSet> saved;
};

// The process-wide trackers, created on first use and never destroyed.
RenderStateTracker& renderStateTracker();
TextureStageTracker* textureStageTracker(int stage);  // null outside 0-3
LightEnableTracker& lightEnableTracker();

bool setTrackedRenderState(DWORD state, DWORD value);
bool setTrackedTextureStageState(int stage, DWORD type, DWORD value);
bool setTrackedLightEnable(DWORD index, BOOL on);

void captureDeviceState();
void pushAllStates();
void popAllStates();
