// The trackers' bookkeeping and the capture, push and pop of everything at once.
#include "render/state/state_trackers.h"

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"

namespace {

// Every render state the device defines, as (first, last) ranges.
constexpr DWORD kDefinedRenderStates[][2] = {
    {7, 9},     {14, 16},   {19, 20},   {22, 29},   {34, 38},   {48, 48},   {52, 60},
    {128, 137}, {139, 143}, {145, 148}, {151, 152}, {154, 163}, {165, 168}, {170, 176},
    {178, 195}, {198, 209}};

// Every texture-stage state the device defines.
constexpr DWORD kDefinedTextureStageStates[][2] = {{1, 11}, {22, 24}, {26, 28}, {32, 32}};

}  // namespace

// The marks start as one mark at log position 0, so a pop with no matching push still undoes every
// change logged since construction; current_ starts at zero and each state gets its own empty
// history stack.
StateTracker::StateTracker(int stage, size_t stateCount)
    : stage_(stage), current_(stateCount, 0), history_(stateCount), marks_{0} {}

// The old value goes on that state's history and the state number goes on the log. Setting one
// state three times logs it three times, and three undo steps are needed to get back to the first
// value.
bool StateTracker::set(DWORD state, DWORD value) {
  if (state >= current_.size()) return false;
  history_[state].push_back(current_[state]);
  current_[state] = value;
  changeLog_.push_back(state);
  applyToDevice(state, value);
  return true;
}

void StateTracker::push() { marks_.push_back(changeLog_.size()); }

// Undoes log entries newest first until the log is back at the mark's length. For example, a push
// at log size 2 followed by three sets means this pop restores three values, each from the top of
// its state's history, and writes each back to the device.
bool StateTracker::pop() {
  if (marks_.empty()) return false;
  const size_t mark = marks_.back();
  marks_.pop_back();
  while (changeLog_.size() > mark) {
    const DWORD state = changeLog_.back();
    changeLog_.pop_back();
    current_[state] = history_[state].back();
    history_[state].pop_back();
    applyToDevice(state, current_[state]);
  }
  return true;
}

// Only the current table changes: nothing is added to the history or the log, so the captured
// value is the baseline that pops return to and is never undone itself.
void StateTracker::capture(DWORD state) {
  if (state >= current_.size()) return;
  DWORD value = 0;
  if (stage_ < 0)
    device->GetRenderState(state, &value);
  else
    device->GetTextureStageState(static_cast<DWORD>(stage_), state, &value);
  current_[state] = value;
}

// A negative stage means render states; any other stage means texture-stage states of that stage.
void StateTracker::applyToDevice(DWORD state, DWORD value) const {
  if (stage_ < 0)
    device->SetRenderState(state, value);
  else
    device->SetTextureStageState(static_cast<DWORD>(stage_), state, value);
}

RenderStateTracker& renderStateTracker() {
  static RenderStateTracker* tracker = new RenderStateTracker(-1, kTrackedRenderStateCount);
  return *tracker;
}

// Callers must check for null, which comes back for any stage outside 0-3.
TextureStageTracker* textureStageTracker(int stage) {
  static TextureStageTracker* trackers[kTrackedStageCount] = {
      new TextureStageTracker(0, kTrackedTextureStageStateCount),
      new TextureStageTracker(1, kTrackedTextureStageStateCount),
      new TextureStageTracker(2, kTrackedTextureStageStateCount),
      new TextureStageTracker(3, kTrackedTextureStageStateCount)};
  return stage >= 0 && stage < kTrackedStageCount ? trackers[stage] : nullptr;
}

LightEnableTracker& lightEnableTracker() {
  static LightEnableTracker* tracker = new LightEnableTracker;
  return *tracker;
}

bool setTrackedRenderState(DWORD state, DWORD value) {
  return renderStateTracker().set(state, value);
}

bool setTrackedTextureStageState(int stage, DWORD type, DWORD value) {
  TextureStageTracker* tracker = textureStageTracker(stage);
  return tracker != nullptr && tracker->set(type, value);
}

// The device is written first; the flag then records the new setting.
bool setTrackedLightEnable(DWORD index, BOOL on) {
  if (index >= kDeviceLightCount) return false;
  device->LightEnable(index, on);
  lightEnableTracker().enabled[index] = on != FALSE;
  return true;
}

// The light section switches all eight device lights off and leaves one all-off set at the bottom
// of saved. Every later pop applies whatever set is on top after removing the newest one.
void captureDeviceState() {
  for (const auto& range : kDefinedRenderStates)
    for (DWORD state = range[0]; state <= range[1]; ++state) renderStateTracker().capture(state);
  for (int stage = 0; stage < kTrackedStageCount; ++stage)
    for (const auto& range : kDefinedTextureStageStates)
      for (DWORD type = range[0]; type <= range[1]; ++type)
        textureStageTracker(stage)->capture(type);
  LightEnableTracker& lights = lightEnableTracker();
  for (DWORD i = 0; i < kDeviceLightCount; ++i) device->LightEnable(i, FALSE);
  lights.enabled.fill(false);
  lights.saved.clear();
  lights.saved.push_back(lights.enabled);
}

// Puts one mark in the render-state tracker, one in each of the four stage trackers, and a copy of
// the current light flags on saved.
void pushAllStates() {
  renderStateTracker().push();
  for (int stage = 0; stage < kTrackedStageCount; ++stage) textureStageTracker(stage)->push();
  lightEnableTracker().saved.push_back(lightEnableTracker().enabled);
}

// Failed pops of the five trackers are ignored. When saved ends up empty, every light is switched
// off.
void popAllStates() {
  renderStateTracker().pop();
  for (int stage = 0; stage < kTrackedStageCount; ++stage) textureStageTracker(stage)->pop();
  LightEnableTracker& lights = lightEnableTracker();
  if (!lights.saved.empty()) lights.saved.pop_back();
  for (DWORD i = 0; i < kDeviceLightCount; ++i)
    device->LightEnable(i, !lights.saved.empty() && lights.saved.back()[i] ? TRUE : FALSE);
}
