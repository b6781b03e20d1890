#include "app/startup.h"

#include "app/bake_run.h"
#include "app/capture_run.h"
#include "app/demo_source.h"
#include "app/device_setup.h"
#include "app/dev_frame_loop.h"
#include "core/fatal.h"
#include "app/frame_loop.h"
#include "app/loader_screen.h"
#include "core/process_state.h"
#include "app/splash_picture.h"
#include "app/demo_driver.h"
#include "app/video_choice.h"
#include "platform/gfx/d3d9.h"
#include "script/script_memory.h"
#include "platform/shell/files.h"
#include "platform/shell/message_box.h"
#include "platform/shell/window.h"
#include "store/rw_database_filesystem.h"
#include "store/rw_database_packed_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Everything start-up makes, kept for the life of the process (whether used or not) and for
// the two failures that unwind start-up.
struct StartupObjects {
  RwDatabaseFilesystem* folderStore = nullptr;
  RwDatabasePackedFile* packedStore = nullptr;
  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
};
StartupObjects made;

int abandonStartup(const char* message) {
  // The loader pictures are counted in the stores' caches and drawn by the device: they go
  // while both still exist, not at exit after the stores are gone.
  loaderTexture = TextureHandle();
  loaderBarTexture = TextureHandle();
  device->Release();
  device = nullptr;
  made.d3d->Release();
  shell::destroyWindow(made.window);
  shell::ShowCursor(TRUE);
  shell::showMessageBox(message, "Error", shell::MB_OK);
  activeStore = nullptr;
  delete made.packedStore;
  delete made.folderStore;
  made = StartupObjects{};
  return 1;
}

void readSplash() {
  RwDataHandler_Raw handler;
  RwSmartPointerTyped<char> bytes;
  std::string missing;
  // The packed store knows a size only once the name is loaded.
  const bool loaded = activeStore->load("splash.jpg", handler, bytes, 0, missing) && bytes;
  const uint32_t size = loaded ? activeStore->getSize("splash.jpg") : 0;
  if (size == 0) fatalError("Error loading demo.dat (splash)");
  splashPicture = loadSplashPicture(reinterpret_cast<const uint8_t*>(bytes.get()), size);
  if (!splashPicture) fatalError("Error loading demo.dat (iPicture splash)");
}

// The authoring mode plays a folder: a pack's files cannot be edited, so it is refused before
// anything opens.  A folder given instead of a description plays its main.demo.
std::optional<std::string> devDescriptionPath(const std::string& cmd) {
  if (chooseDemoSource(cmd).packedMode) {
    std::fprintf(stderr, "quill: --dev plays a demo folder, and \"%s\" is a pack; give the "
                         "folder's description instead (quill --dev demos/NAME/main.demo)\n",
                 cmd.c_str());
    return std::nullopt;
  }
  std::error_code error;
  if (std::filesystem::is_directory(cmd, error)) return (std::filesystem::path(cmd) / "main.demo").string();
  return cmd;
}

}  // namespace

int runPlayer(const PlayerOptions& given) {
  PlayerOptions options = given;
  if (options.dev) {
    const std::optional<std::string> description = devDescriptionPath(options.commandLine);
    if (!description) return 2;
    std::error_code error;
    options.dev->launchFolder = std::filesystem::current_path(error).string();
    if (!options.dev->scriptFile.empty()) {
      options.dev->scriptFile = std::filesystem::absolute(options.dev->scriptFile, error).string();
    }
    // Everything the demo has comes from its folder, the splash included, wherever quill
    // was started.
    const DescriptionPath path = splitDescriptionPath(*description);
    if (!path.directory.empty()) SetCurrentDirectoryA(path.directory.c_str());
    options.commandLine = path.fileName;
  }
  if (options.capture) beginCapture(*options.capture);
  if (options.scriptMemoryMiB) setScriptMemoryBudget(static_cast<size_t>(*options.scriptMemoryMiB) << 20);

  // 1. Both stores exist from the start, whichever is used.
  made.folderStore = new RwDatabaseFilesystem();
  made.packedStore = new RwDatabasePackedFile();
  if (options.dev) prepareDevMode(*made.folderStore);

  // 2. The store, from the one argument.
  const std::string& cmd = options.commandLine;
  const DemoSource source = chooseDemoSource(cmd);
  if (source.packedMode) {
    if (!made.packedStore->open(source.packedPath)) fatalError("Error reading demo.dat");
    activeStore = made.packedStore;
  } else {
    activeStore = made.folderStore;
  }

  // 3. and 4. The splash, then the setup dialog.
  readSplash();
  chooseVideoSettings(options, shell::hasDisplay());

  // 5. Quality values.
  if (!videoSettings.reduceLodOption) reduceLodQuality = 1;
  pixelShaderQuality = videoSettings.pixelShaderOption ? 1 : 0;

  // 6. The window; its result is not checked (a missing window fails device creation).
  made.window = shell::createWindow(videoSettings.width, videoSettings.height,
                                    videoSettings.fullscreen ? shell::WindowMode::FullScreen
                                                             : shell::WindowMode::Windowed);
  screenWidth = videoSettings.width;
  screenHeight = videoSettings.height;

  // 7. The device and its basic render states.
  if (!createPlayerDevice(made.window, made.d3d)) {
    return abandonStartup("DirectX init error - basic renderstate");
  }

  // 8. and 9. The script host and the demo.
  createScriptHostAndDemo();

  // 10. The loader screen.
  initLoaderScreen();
  drawLoaderFrame(0.0f);

  // 11. The demo description.
  std::string descriptionName = "main.demo";
  if (!source.packedMode) {
    const DescriptionPath path = splitDescriptionPath(cmd);
    if (!path.directory.empty()) SetCurrentDirectoryA(path.directory.c_str());
    descriptionName = path.fileName;
  }
  if (!loadDemoDescription(descriptionName)) return abandonStartup("Error loading demo");
  if (const std::string problem = bakeLengthProblem(options); !problem.empty()) {
    return abandonStartup(problem.c_str());
  }

  // 12. to 14. Scene preparation, depth test back on, the first full-screen Present.
  prepareDemo();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  if (videoSettings.fullscreen) {
    shell::ShowCursor(FALSE);
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // 15.
  if (options.dev) return runDevFrameLoop(*options.dev, made.window, *made.folderStore, descriptionName);
  runFrameLoop();
  return 0;
}
