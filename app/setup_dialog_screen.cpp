#include "app/setup_dialog_screen.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <vector>

#include "app/splash_picture.h"
#include "platform/shell/window.h"

namespace {

// Dialog units of MS Sans Serif 8 point: 4 horizontal units and 8 vertical units per
// character cell of 6 × 13 pixels.
constexpr float kUnitX = 6.0f / 4.0f;
constexpr float kUnitY = 13.0f / 8.0f;
constexpr int kDialogWidthUnits = 358;
constexpr int kDialogHeightUnits = 182;

ImVec2 at(float x, float y) { return ImVec2(x * kUnitX, y * kUnitY); }

void send(SetupDialogWindow& window, int id) { dialogProc(window, WM_COMMAND, static_cast<uintptr_t>(id), 0); }

// The splash as a texture of the dialog's context; 0 without a picture.
GLuint uploadSplash() {
  if (!splashPicture || splashPicture->pixels.empty()) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Packed 0xAARRGGBB words are B, G, R, A bytes in memory.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, splashPicture->width, splashPicture->height, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, splashPicture->pixels.data());
  return texture;
}

void drawControls(SetupDialogWindow& window, GLuint splash, std::vector<bool>& checks) {
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("##setup", nullptr, flags);

  // 1001: the splash stretched over the frame.
  ImGui::SetCursorPos(at(7, 7));
  if (splash) ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(splash)), at(225, 168));
  else ImGui::Dummy(at(225, 168));

  // 1002: the mode list.
  ImGui::SetCursorPos(at(239, 24));
  ImGui::SetNextItemWidth(104 * kUnitX);
  const int selection = window.modeSelection;
  const char* shown = selection >= 0 && selection < static_cast<int>(window.modeList.size())
                          ? window.modeList[selection].c_str() : "";
  if (ImGui::BeginCombo("##modes", shown)) {
    for (int i = 0; i < static_cast<int>(window.modeList.size()); ++i) {
      if (ImGui::Selectable(window.modeList[i].c_str(), i == selection)) window.modeSelection = i;
    }
    ImGui::EndCombo();
  }

  // 1010, 1011: the depth radio buttons (the control marks itself, then tells the dialog).
  ImGui::SetCursorPos(at(271, 42));
  if (ImGui::RadioButton("16 Bit", window.checkedDepthButton == IDC_DEPTH_16)) {
    window.checkedDepthButton = IDC_DEPTH_16;
    send(window, IDC_DEPTH_16);
  }
  ImGui::SetCursorPos(at(309, 42));
  if (ImGui::RadioButton("32 Bit", window.checkedDepthButton == IDC_DEPTH_32)) {
    window.checkedDepthButton = IDC_DEPTH_32;
    send(window, IDC_DEPTH_32);
  }

  // 1003, 1013: auto check boxes flip their own mark and notify on every click.
  struct CheckBox {
    int id;
    const char* text;
    float y;
  };
  const CheckBox boxes[] = {{IDC_WINDOWED, "Windowed", 78}, {IDC_VSYNC, "VSync", 94}};
  for (size_t i = 0; i < 2; ++i) {
    ImGui::SetCursorPos(at(259, boxes[i].y));
    bool checked = checks[i];
    if (ImGui::Checkbox(boxes[i].text, &checked)) {
      checks[i] = checked;
      send(window, boxes[i].id);
    }
  }

  // 1009 (default), 1008.
  ImGui::SetCursorPos(at(243, 138));
  if (ImGui::Button("Start Demo", at(50, 14))) send(window, IDC_START_DEMO);
  ImGui::SetCursorPos(at(301, 138));
  if (ImGui::Button("Exit", at(50, 14))) send(window, IDC_EXIT);
  ImGui::End();
}

}  // namespace

bool showSetupDialog(SetupDialogWindow& window) {
  const ImVec2 size = at(kDialogWidthUnits, kDialogHeightUnits);
  HWND dialog = shell::createWindow(static_cast<int>(size.x), static_cast<int>(size.y),
                                    shell::WindowMode::Windowed, window.caption.c_str());
  if (!dialog) return false;
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(sdlWindow, SDL_GL_GetCurrentContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  const GLuint splash = uploadSplash();

  // The check boxes' own marks, as WM_INITDIALOG left them.
  auto checkedByDialog = [&window](int id) {
    for (int checked : window.checkedButtons) if (checked == id) return true;
    return false;
  };
  std::vector<bool> checks = {checkedByDialog(IDC_WINDOWED), checkedByDialog(IDC_VSYNC)};

  while (!window.ended) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      if (event.type == SDL_QUIT ||
          (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        dialogProc(window, WM_CLOSE, 0, 0);
      }
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) send(window, IDCANCEL);
      if (event.type == SDL_KEYDOWN &&
          (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)) {
        send(window, IDC_START_DEMO);
      }
    }
    if (window.ended) break;
    dialogProc(window, WM_PAINT, 0, 0);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    drawControls(window, splash, checks);
    ImGui::Render();
    int width = 0, height = 0;
    shell::windowSize(dialog, width, height);
    glViewport(0, 0, width, height);
    glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    shell::swapWindow(dialog);
  }

  if (splash) glDeleteTextures(1, &splash);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  shell::destroyWindow(dialog);
  return true;
}
