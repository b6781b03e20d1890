/*
 * Draws the authoring overlay with Dear ImGui on the SDL/OpenGL window that sits behind the
 * player's window handle. The window's event listener feeds key-downs, through keyOf, into a queue
 * that takeKeys drains. A click on the timeline strip leaves a time that takeSeek drains, so input
 * passes to the frame loop only through these two queues. The window calls draw from its
 * before-swap hook on each Present. Its three panels read the shared transport, the live reload's
 * failures, the log and theDemo's layers and tags. The constructor installs the hooks and points
 * the file's `current` at the overlay; the destructor removes them first.
 */
#include "app/dev_overlay.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/timeline_values.h"
#include "dev/dev_log.h"
#include "dev/live_reload.h"
#include "dev/transport.h"
#include "platform/shell/keyboard.h"
#include "platform/shell/window.h"
#include "timeline/demo.h"

namespace {

// The one overlay of the process, for the window's event and swap hooks (plain functions).
DevOverlay* current = nullptr;
// Filled by onEvent between frames and emptied by takeKeys.
std::vector<DevKey> pressed;
// Set by drawTimeline while the strip is held, emptied by takeSeek.
std::optional<double> clickedTime;

// Height in pixels of one layer's row in the strip.
constexpr float kLayerRow = 16.0f;
const ImU32 kSceneColour = IM_COL32(70, 110, 170, 220);
const ImU32 kActiveSceneColour = IM_COL32(90, 160, 230, 240);
const ImU32 kTagColour = IM_COL32(240, 200, 60, 255);
const ImU32 kLoopColour = IM_COL32(120, 220, 120, 60);
const ImU32 kCursorColour = IM_COL32(255, 255, 255, 255);

DevKey keyOf(const SDL_KeyboardEvent& key) {
  // Shift picks the far variant of the arrow seeks; other keys ignore modifiers.
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  switch (key.keysym.sym) {
    case SDLK_SPACE: return DevKey::pause;
    case SDLK_LEFT: return shift ? DevKey::backFar : DevKey::back;
    case SDLK_RIGHT: return shift ? DevKey::forwardFar : DevKey::forward;
    case SDLK_HOME: return DevKey::home;
    case SDLK_COMMA: return DevKey::frameBack;
    case SDLK_PERIOD: return DevKey::frameForward;
    case SDLK_LEFTBRACKET: return DevKey::loopStart;
    case SDLK_RIGHTBRACKET: return DevKey::loopEnd;
    case SDLK_l: return DevKey::loop;
    case SDLK_MINUS: return DevKey::slower;
    case SDLK_EQUALS: return DevKey::faster;
    case SDLK_F1: return DevKey::overlay;
    default: break;
  }
  // The digit keys map to tags by offset: SDLK_3 gives tag1 plus 2.
  if (key.keysym.sym >= SDLK_1 && key.keysym.sym <= SDLK_9) {
    return static_cast<DevKey>(static_cast<int>(DevKey::tag1) + (key.keysym.sym - SDLK_1));
  }
  return DevKey::none;
}

void onEvent(const void* sdlEvent) {
  const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
  // Every event goes to ImGui first; only key-downs with a mapped key are queued, and the rest are
  // dropped.
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (event.type != SDL_KEYDOWN) return;
  const DevKey key = keyOf(event.key);
  if (key != DevKey::none) pressed.push_back(key);
}

void drawOverWindow(HWND window) {
  if (current) current->draw(window);
}

std::string clockText(double seconds) {
  char text[32];
  const int minutes = static_cast<int>(seconds / 60.0);
  // The seconds are zero-padded to width 6: 125.5 s gives "2:05.500".
  std::snprintf(text, sizeof text, "%d:%06.3f", minutes, seconds - minutes * 60.0);
  return text;
}

// The tag whose time was passed last, or "" before the first.
std::string currentTag(double t) {
  std::string name;
  float latest = -1.0f;
  for (const auto& [tag, time] : theDemo->timeTags) {
    // Using >= means that, among tags with the same time, the one iterated last wins.
    if (time <= t && time >= latest) {
      latest = time;
      name = tag;
    }
  }
  return name;
}

// What the strip shows: up to the last scene end or tag, and a little past the time.
double stripLength(double t) {
  // At least 10 s and 1 s past the time: t = 3 gives 10 and t = 20 gives 21, unless a scene end or
  // tag lies later. Endless scenes, whose end is negative, add nothing.
  double length = std::max(t + 1.0, 10.0);
  for (const Layer& layer : theDemo->layers) {
    for (const Scene& scene : layer) length = std::max(length, static_cast<double>(scene.end));
  }
  for (const auto& [tag, time] : theDemo->timeTags) length = std::max(length, static_cast<double>(time));
  return length;
}

// The strip's window: a row per layer and a line of tag names.
float timelineHeight() {
  const float rows = static_cast<float>(std::max<size_t>(1, theDemo->layers.size()));
  // The extra 30 px holds the tag-name line; three layers give 78 px, and no layers still give one
  // row.
  return rows * kLayerRow + 30.0f;
}

}  // namespace

DevOverlay::DevOverlay(HWND window, const DevTransport& transport, const LiveReload& reload)
    : transport_(transport), reload_(reload) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // A null file name keeps ImGui from reading or writing its settings file.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.92f;
  // The window's GL context must be current before the OpenGL backend is set up.
  shell::makeContextCurrent(window);
  ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(shell::sdlWindowOf(window)),
                               shell::glContextOf(window));
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // `current` is set before the hooks are installed, so the first before-swap call already finds
  // this overlay.
  current = this;
  shell::setEventListener(onEvent);
  shell::setBeforeSwap(drawOverWindow);
}

DevOverlay::~DevOverlay() {
  // The hooks come off before ImGui is shut down, so no event or swap reaches a destroyed context.
  shell::setBeforeSwap(nullptr);
  shell::setEventListener(nullptr);
  current = nullptr;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

std::vector<DevKey> DevOverlay::takeKeys() {
  std::vector<DevKey> keys;
  // Swapping hands over the pending keys and leaves the queue empty in one step.
  keys.swap(pressed);
  return keys;
}

std::optional<double> DevOverlay::takeSeek() {
  std::optional<double> time;
  time.swap(clickedTime);
  return time;
}

void DevOverlay::setFrameTimes(double renderSeconds, double frameSeconds) {
  renderSeconds_ = renderSeconds;
  frameSeconds_ = frameSeconds;
}

void DevOverlay::draw(HWND window) {
  // A new ImGui frame is begun and rendered even while hidden, so ImGui keeps processing input and
  // Render always closes the frame.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (shown_) {
    drawStatus();
    drawTimeline();
    drawScenesAndLog();
  }
  ImGui::Render();
  // The device leaves its own framebuffer bound for reading; the overlay draws into the window's.
  GLint readFramebuffer = 0;
  // Only the read binding is saved and put back; the draw binding stays on the window's
  // framebuffer.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int width = 0, height = 0;
  shell::windowSize(window, width, height);
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

void DevOverlay::drawStatus() {
  const double t = transport_.time();
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("##status", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // %.2g keeps the speed short: 0.25 shows "0.25x" and 1 shows "1x".
  ImGui::Text("%s  %s  %.2gx%s", clockText(t).c_str(), transport_.paused() ? "paused" : "playing",
              transport_.speed(), transport_.looping() ? "  loop" : "");
  if (transport_.looping()) {
    ImGui::Text("loop %s - %s", clockText(transport_.loopStart()).c_str(), clockText(transport_.loopEnd()).c_str());
  }
  ImGui::Text("frame %.1f ms (render %.1f ms)  %.0f fps", frameSeconds_ * 1000.0, renderSeconds_ * 1000.0,
              frameSeconds_ > 0.0 ? 1.0 / frameSeconds_ : 0.0);
  const std::string tag = currentTag(t);
  ImGui::Text("tag: %s", tag.empty() ? "-" : tag.c_str());
  ImGui::TextDisabled("F1 hides  space pause  arrows seek  [ ] L loop  - = speed");
  ImGui::End();
}

void DevOverlay::drawTimeline() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float rows = static_cast<float>(std::max<size_t>(1, theDemo->layers.size()));
  const float height = timelineHeight();
  ImGui::SetNextWindowPos(ImVec2(0, display.y - height), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(display.x, height), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.7f);
  ImGui::Begin("##timeline", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNav);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const double t = transport_.time();
  const double length = stripLength(t);
  // Time maps linearly onto the strip: with a length of 20 s and a width of 400 px, 5 s lies 100
  // px from the left.
  auto xOf = [&](double time) { return origin.x + static_cast<float>(time / length) * width; };

  // The button spans the layer rows plus 14 px of the tag line, so a click on the tags also seeks.
  ImGui::InvisibleButton("##strip", ImVec2(width, rows * kLayerRow + 14.0f));
  if (ImGui::IsItemActive()) {
    // IsItemActive stays true while the button is held, so dragging seeks on every frame; the
    // clamp pins a drag past either edge to 0 or to the strip's length.
    clickedTime = std::clamp(static_cast<double>(ImGui::GetIO().MousePos.x - origin.x) / width, 0.0, 1.0) * length;
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The loop band is drawn only when the range runs forwards.
  if (transport_.loopStart() < transport_.loopEnd()) {
    draw->AddRectFilled(ImVec2(xOf(transport_.loopStart()), origin.y),
                        ImVec2(xOf(transport_.loopEnd()), origin.y + rows * kLayerRow), kLoopColour);
  }
  float y = origin.y;
  for (const Layer& layer : theDemo->layers) {
    for (const Scene& scene : layer) {
      // An endless scene, whose end is negative, runs to the strip's right edge.
      const double end = scene.end < 0.0f ? length : scene.end;
      // Each block is at least 2 px wide, so a very short scene stays visible.
      const ImVec2 from(xOf(scene.start), y + 1.0f), to(std::max(xOf(end), xOf(scene.start) + 2.0f), y + kLayerRow - 1.0f);
      draw->AddRectFilled(from, to, scene.isActiveAt(static_cast<float>(t)) ? kActiveSceneColour : kSceneColour, 2.0f);
      // The name is clipped to its block so it does not spill over the neighbouring scene.
      draw->PushClipRect(from, to, true);
      draw->AddText(ImVec2(from.x + 2.0f, from.y), IM_COL32_WHITE, scene.name.c_str());
      draw->PopClipRect();
    }
    y += kLayerRow;
  }
  for (const auto& [tag, time] : theDemo->timeTags) {
    draw->AddLine(ImVec2(xOf(time), origin.y), ImVec2(xOf(time), y + 14.0f), kTagColour);
    draw->AddText(ImVec2(xOf(time) + 2.0f, y), kTagColour, tag.c_str());
  }
  draw->AddLine(ImVec2(xOf(t), origin.y), ImVec2(xOf(t), y + 14.0f), kCursorColour, 2.0f);
  ImGui::End();
}

void DevOverlay::drawScenesAndLog() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float t = static_cast<float>(transport_.time());
  ImGui::SetNextWindowPos(ImVec2(display.x - 8.0f, 8.0f), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(std::min(380.0f, display.x * 0.45f), 0.0f), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("##scenes", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNav);
  for (const Layer& layer : theDemo->layers) {
    for (const Scene& scene : layer) {
      // Scenes without a script are left out of the active list.
      if (!scene.isActiveAt(t) || scene.noScript) continue;
      // Progress is the fraction of the scene elapsed: start 10, end 20 and t = 15 give 0.5. An
      // endless or zero-length scene shows 0.
      const float progress = scene.end > scene.start ? (t - scene.start) / (scene.end - scene.start) : 0.0f;
      ImGui::ProgressBar(std::clamp(progress, 0.0f, 1.0f), ImVec2(-1.0f, 0.0f), scene.name.c_str());
    }
  }
  ImGui::End();

  const bool failing = !reload_.failures().empty();
  // The message window appears only when there is a failure or a log line to show.
  if (!failing && devLog().lines().empty()) return;
  // The bottom-left pivot places the window just above the timeline strip.
  ImGui::SetNextWindowPos(ImVec2(8.0f, display.y - timelineHeight() - 8.0f), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
  ImGui::SetNextWindowSize(ImVec2(display.x - 16.0f, 0.0f), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(failing ? 0.85f : 0.5f);
  ImGui::Begin("##messages", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNav |
                                          ImGuiWindowFlags_AlwaysAutoResize);
  for (const auto& [file, message] : reload_.failures()) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 100, 255));
    ImGui::TextUnformatted(message.c_str());
    ImGui::PopStyleColor();
  }
  for (const std::string& line : devLog().lines()) ImGui::TextUnformatted(line.c_str());
  ImGui::End();
}
