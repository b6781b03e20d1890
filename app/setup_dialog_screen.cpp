#include "app/setup_dialog_screen.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <vector>

#include "app/splash_picture.h"
#include "platform/shell/window.h"

namespace {

constexpr int kDialogWidthUnits = 358;
constexpr int kDialogHeightUnits = 182;

// Pixels per dialog unit.  A dialog unit is a quarter of the font's average character width
// and an eighth of its height; the two are then scaled alike until every control's text fits
// its template box whole, so the layout keeps the template's arrangement and proportions at
// whatever font the toolkit draws with.
struct DialogUnits {
  float x = 1.5f;
  float y = 1.625f;
};
DialogUnits units;

ImVec2 at(float x, float y) { return ImVec2(x * units.x, y * units.y); }

DialogUnits unitsForFont(const ImFont& font, const ImGuiStyle& style) {
  const char* const alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  auto textWidth = [&font](const char* text) { return font.CalcTextSizeA(font.FontSize, FLT_MAX, 0.0f, text).x; };
  DialogUnits base{textWidth(alphabet) / 52.0f / 4.0f, font.FontSize / 8.0f};
  const float frameHeight = font.FontSize + style.FramePadding.y * 2.0f;
  // A radio button or check box is its square, a gap and its text; a push button is its
  // text within the frame padding.  Heights need only hold a line of text: a taller mark is
  // centred on its box.
  const float markWidth = frameHeight + style.ItemInnerSpacing.x;
  const float buttonPadding = style.FramePadding.x * 2.0f;
  struct Box {
    const char* text;
    float extra;   // pixels beside the text
    float width;   // template units
    float height;  // template units
  };
  const Box boxes[] = {{"16 Bit", markWidth, 33, 8},     {"32 Bit", markWidth, 33, 8},
                       {"Windowed", markWidth, 92, 15},  {"VSync", markWidth, 92, 15},
                       {"Start Demo", buttonPadding, 50, 14}, {"Exit", buttonPadding, 50, 14}};
  float scale = 1.0f;
  for (const Box& box : boxes) {
    scale = std::max(scale, (textWidth(box.text) + box.extra) / (box.width * base.x));
    scale = std::max(scale, font.FontSize / (box.height * base.y));
  }
  return {base.x * scale, base.y * scale};
}

// The cursor for a control whose template box starts at `top` and is `height` units tall:
// one line of controls is centred in its box, as the platform's buttons centre their text.
void placeCentred(float x, float top, float height) {
  const float frameHeight = ImGui::GetFrameHeight();
  ImGui::SetCursorPos(ImVec2(x * units.x, top * units.y + std::max(0.0f, (height * units.y - frameHeight) / 2.0f)));
}

void send(SetupDialogWindow& window, int id) { dialogProc(window, WM_COMMAND, static_cast<uintptr_t>(id), 0); }

// The splash held in a framebuffer of the dialog's context, ready to be copied.
struct SplashSurface {
  GLuint texture = 0;
  GLuint framebuffer = 0;
};

SplashSurface uploadSplash() {
  SplashSurface surface;
  if (!splashPicture || splashPicture->pixels.empty()) return surface;
  glGenTextures(1, &surface.texture);
  glBindTexture(GL_TEXTURE_2D, surface.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Packed 0xAARRGGBB words are B, G, R, A bytes in memory.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, splashPicture->width, splashPicture->height, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, splashPicture->pixels.data());
  glGenFramebuffers(1, &surface.framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.texture, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return surface;
}

// The whole picture stretched over the client area of frame 1001, as the dialog's paint
// renders it into the control.  A straight copy: the picture owns every pixel of the frame.
void paintSplash(const SplashSurface& splash, int windowHeight) {
  if (!splash.framebuffer) return;
  const ImVec2 topLeft = at(7, 7), bottomRight = at(7 + 225, 7 + 168);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, splash.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Row 0 of the picture is its top; GL counts window rows from the bottom.
  glBlitFramebuffer(0, 0, splashPicture->width, splashPicture->height, GLint(topLeft.x),
                    windowHeight - GLint(topLeft.y), GLint(bottomRight.x), windowHeight - GLint(bottomRight.y),
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void drawControls(SetupDialogWindow& window, std::vector<bool>& checks) {
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("##setup", nullptr, flags);

  // 1002: the mode list.
  ImGui::SetCursorPos(at(239, 24));
  ImGui::SetNextItemWidth(104 * units.x);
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
  placeCentred(271, 42, 8);
  if (ImGui::RadioButton("16 Bit", window.checkedDepthButton == IDC_DEPTH_16)) {
    window.checkedDepthButton = IDC_DEPTH_16;
    send(window, IDC_DEPTH_16);
  }
  placeCentred(309, 42, 8);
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
    placeCentred(259, boxes[i].y, 15);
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
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  // The font decides the size of the dialog unit, so the window's size too.
  ImFont* font = ImGui::GetIO().Fonts->AddFontDefault();
  ImGui::GetIO().Fonts->Build();
  units = unitsForFont(*font, ImGui::GetStyle());

  const ImVec2 size = at(kDialogWidthUnits, kDialogHeightUnits);
  HWND dialog = shell::createWindow(static_cast<int>(size.x), static_cast<int>(size.y),
                                    shell::WindowMode::Windowed, window.caption.c_str());
  if (!dialog) {
    ImGui::DestroyContext();
    return false;
  }
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ImGui_ImplSDL2_InitForOpenGL(sdlWindow, SDL_GL_GetCurrentContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  const SplashSurface splash = uploadSplash();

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
    drawControls(window, checks);
    ImGui::Render();
    int width = 0, height = 0;
    shell::windowSize(dialog, width, height);
    glViewport(0, 0, width, height);
    glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
    glDisable(GL_SCISSOR_TEST);  // left on by the last frame's drawing
    glClear(GL_COLOR_BUFFER_BIT);
    paintSplash(splash, height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    shell::swapWindow(dialog);
  }

  glDeleteFramebuffers(1, &splash.framebuffer);
  glDeleteTextures(1, &splash.texture);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  shell::destroyWindow(dialog);
  return true;
}
