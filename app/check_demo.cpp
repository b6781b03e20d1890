// The whole-demo check behind `quill --check` (see check_demo.h).
#include "app/check_demo.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "app/demo_end.h"
#include "app/demo_source.h"
#include "app/device_setup.h"
#include "app/script_interface.h"
#include "core/diagnostics.h"
#include "core/process_state.h"
#include "platform/shell/files.h"
#include "render/effects/effect_loader.h"
#include "render/fonts/font_loader.h"
#include "render/fonts/mini_reader.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "store/rw_database_packed_file.h"
#include "timeline/demo.h"

namespace {

// A string literal of a script, with where it starts in the file.
struct Literal {
  std::string text;  // with the escaped backslashes of a path ("fonts\\title") made single
  size_t offset;     // of the opening quote in the file
  int line;
  int column;
};

std::string unescapeBackslashes(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    plain += text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return plain;
}

std::vector<Literal> stringLiterals(const std::string& source) {
  std::vector<Literal> literals;
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\n') {
      ++line;
      lineStart = i + 1;
    } else if (source[i] == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      while (i + 1 < source.size() && source[i + 1] != '\n') ++i;  // a comment names nothing
    } else if (source[i] == '"') {
      const size_t end = source.find_first_of("\"\n", i + 1);
      if (end == std::string::npos || source[end] != '"') continue;
      const int column = static_cast<int>(i - lineStart) + 1;
      literals.push_back({unescapeBackslashes(source.substr(i + 1, end - i - 1)), i, line, column});
      i = end;
    }
  }
  return literals;
}

// The endings of the files a demo loads by name.
bool namesAFile(std::string_view text) {
  static constexpr std::string_view kEndings[] = {
      ".png", ".jpg", ".jpeg", ".bmp", ".tga", ".dds", ".gif", ".hdr", ".fx",  ".fxh",
      ".mod", ".xm",  ".s3m",  ".it",  ".ogg", ".wav", ".mp3", ".flac", ".x",  ".mini",
      ".baked", ".txt", ".scr", ".demo"};
  if (text.find_first_of(" \t") != std::string_view::npos) return false;
  for (std::string_view ending : kEndings) {
    if (text.size() > ending.size() &&
        strncasecmp(text.data() + text.size() - ending.size(), ending.data(), ending.size()) == 0) {
      return true;
    }
  }
  return false;
}

bool storeHas(const std::string& name) {
  RwDataHandler_Raw handler;
  RwSmartPointerTyped<char> bytes;
  std::string missing;
  return activeStore->load(name, handler, bytes, 0, missing) && bytes && missing.empty();
}

// In a folder demo, the name as the folder spells it when it differs only in letter case.
std::string caseInsensitiveMatch(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* directory = opendir(folder.c_str());
  if (!directory) return {};
  std::string match;
  while (const dirent* entry = readdir(directory)) {
    if (strcasecmp(entry->d_name, file.c_str()) == 0) {
      match = (slash == std::string::npos ? "" : name.substr(0, slash + 1)) + entry->d_name;
      break;
    }
  }
  closedir(directory);
  return match;
}

Diagnostic findingAt(Severity severity, const Scriplet& scriplet, const Literal& literal,
                     const std::string& text) {
  Diagnostic diagnostic;
  diagnostic.severity = severity;
  diagnostic.file = scriplet.fileName;
  diagnostic.line = literal.line;
  diagnostic.column = literal.column;
  diagnostic.text = text;
  diagnostic.quote = quoteSourceLine(scriplet.fileText, literal.line, literal.column);
  return diagnostic;
}

bool existsAsSpelt(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// What is wrong with a named file, with the severity of it; nothing when the name is good.
// The folder store forgives letter case, a pack does not: a folder demo must spell each name
// as its file does, or it breaks once packed.
std::pair<Severity, std::string> namedFileProblem(const std::string& name, bool folderMode) {
  if (folderMode ? existsAsSpelt(name) : storeHas(name)) return {Severity::note, {}};
  const std::string other = folderMode ? caseInsensitiveMatch(name) : std::string();
  if (!other.empty() && other != name) {
    return {Severity::warning, "'" + name + "' is spelt '" + other +
                                   "' in the demo's folder; a pack finds names only in their "
                                   "own letter case"};
  }
  if (folderMode && storeHas(name)) return {Severity::note, {}};
  return {Severity::error, "'" + name + "' is not in the demo's data"};
}

bool endsWith(const std::string& text, std::string_view ending) {
  return text.size() >= ending.size() &&
         strcasecmp(text.c_str() + text.size() - ending.size(), ending.data()) == 0;
}

// An effect file is compiled for real, as the player would; its loader reports a failure
// naming the file.
void compileEffect(const std::string& name) {
  RwDataHandler_Effect handler;
  handler.fileName = name;
  EffectHandle effect;
  std::string missing;
  activeStore->load(name, handler, effect, 0, missing);
}

void checkNamedFile(const Scriplet& scriplet, const Literal& literal, bool folderMode) {
  const auto [severity, problem] = namedFileProblem(literal.text, folderMode);
  if (!problem.empty()) reportDiagnostic(findingAt(severity, scriplet, literal, problem));
  if (severity != Severity::error && endsWith(literal.text, ".fx")) compileEffect(literal.text);
}

// Scene parameters of the description that name files ("song music.mod").
void checkNamedParameters(const Scriplet& scriplet, bool folderMode) {
  for (const ExternVariable& record : scriplet.externs) {
    if (!namesAFile(record.value)) continue;
    const auto [severity, problem] = namedFileProblem(record.value, folderMode);
    if (problem.empty()) continue;
    Diagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.text = "scene '" + scriplet.name + "', field " + record.name + ": " + problem;
    reportDiagnostic(diagnostic);
  }
}

// Whether the literal is the first argument of `function`, written as `function("...`.
bool isArgumentOf(const std::string& source, const Literal& literal, std::string_view function) {
  const size_t open = function.size() + 1;
  return literal.offset >= open && source.compare(literal.offset - open, function.size(), function) == 0 &&
         source[literal.offset - 1] == '(';
}

// A font is named without an ending: its description and the texture that names are the
// files it needs.
void checkFont(const Scriplet& scriplet, const Literal& literal, bool folderMode) {
  const std::string description = fontDescriptionName(literal.text);
  const auto [severity, problem] = namedFileProblem(description, folderMode);
  if (!problem.empty()) reportDiagnostic(findingAt(severity, scriplet, literal, problem));
  if (severity == Severity::error) return;
  RwDataHandler_Text handler;
  RwTextHandle text;
  std::string missing;
  activeStore->load(description, handler, text, LOAD_UNIQUE, missing);
  TextureFont font;
  MiniTextureLine texture;
  // A malformed description is reported by the reader itself, at its own line.
  if (!text || !readMiniFont(text.get(), description, font, texture)) return;
  const auto [textureSeverity, textureProblem] = namedFileProblem(texture.name, folderMode);
  if (textureProblem.empty()) return;
  reportDiagnostic({textureSeverity, description, texture.line, 0,
                    "the font texture " + textureProblem,
                    quoteSourceLine(text.get(), texture.line, 0)});
}

// A tag asked for by name must exist, or getTimeTag gives -1 (which ends, say, a demo that
// waits for it at once).
void checkTagNames(const Scriplet& scriplet, const Demo& demo) {
  for (const Literal& literal : stringLiterals(scriplet.fileText)) {
    if (!isArgumentOf(scriplet.fileText, literal, "getTimeTag")) continue;
    if (demo.timeTags.count(literal.text) == 0) {
      reportDiagnostic(findingAt(Severity::warning, scriplet, literal,
                                 "the demo has no time tag '" + literal.text +
                                     "'; getTimeTag returns -1"));
    }
  }
}

void checkSceneTags(const Demo& demo) {
  for (const Layer& layer : demo.layers) {
    for (const Scene& scene : layer) {
      const std::pair<const char*, const std::string*> fields[] = {
          {"script_tag_start", &scene.tagStart}, {"script_tag_end", &scene.tagEnd}};
      for (const auto& [field, tag] : fields) {
        if (tag->empty() || demo.timeTags.count(*tag) != 0) continue;
        Diagnostic diagnostic;
        diagnostic.severity = Severity::warning;
        diagnostic.text = "scene '" + scene.name + "', field " + field +
                          ": the demo has no time tag '" + *tag + "'";
        reportDiagnostic(diagnostic);
      }
    }
  }
}

}  // namespace

int checkDemo(const std::string& path) {
  const std::string commandLine = demoPathArgument(path);

  RwDatabaseFilesystem folderStore;
  RwDatabasePackedFile packedStore;
  std::string descriptionName = "main.demo";
  const DemoSource source = chooseDemoSource(commandLine);
  if (source.packedMode) {
    if (!packedStore.open(source.packedPath)) {
      std::printf("%s: error: cannot read the packed file\n", source.packedPath.c_str());
      return 1;
    }
    activeStore = &packedStore;
  } else {
    activeStore = &folderStore;
    const DescriptionPath description = splitDescriptionPath(commandLine);
    if (!description.directory.empty()) SetCurrentDirectoryA(description.directory.c_str());
    descriptionName = description.fileName;
  }

  std::vector<Diagnostic> findings;
  collectedDiagnostics = &findings;
  // Effects compile on a device that records its calls and draws nothing: no window is needed.
  // One device for the process, kept until it ends, as in the player.
  static IDirect3D9* d3d = nullptr;
  if (device == nullptr) {
    videoSettings.width = 64;
    videoSettings.height = 48;
    videoSettings.fullscreen = false;
    createPlayerDevice(nullptr, d3d, D3DDEVTYPE_NULLREF);
  }
  std::vector<std::pair<std::string, std::string>> failures;
  ScriptManager manager(scriptInterface());
  manager.collectedCompileErrors = &failures;
  Demo demo(&manager);
  const bool loaded = demo.load(descriptionName, "", nullptr);

  if (loaded) {
    for (const auto& [name, scriplet] : manager.scriplets) {
      for (const Literal& literal : stringLiterals(scriplet->fileText)) {
        if (namesAFile(literal.text)) checkNamedFile(*scriplet, literal, !source.packedMode);
        if (isArgumentOf(scriplet->fileText, literal, "createFontFromFile")) {
          checkFont(*scriplet, literal, !source.packedMode);
        }
      }
      checkNamedParameters(*scriplet, !source.packedMode);
      checkTagNames(*scriplet, demo);
    }
    checkSceneTags(demo);
    if (!scripletsCallEndDemo(manager) && failures.empty()) {
      Diagnostic note;
      note.severity = Severity::note;
      note.file = descriptionName;
      note.text = "no scriplet calls endDemo(): the player runs on after the last scene until "
                  "Escape (a capture stops after the last scene)";
      reportDiagnostic(note);
    }
  }
  collectedDiagnostics = nullptr;
  activeStore = nullptr;
  // The device stays until the process ends, as in the player: the stores' cached effects are
  // released with the stores, after this.

  size_t errors = loaded ? 0 : 1;
  size_t warnings = 0;
  for (const Diagnostic& finding : findings) {
    std::fputs(formatDiagnostic(finding).c_str(), stdout);
    if (finding.severity == Severity::error) ++errors;
    if (finding.severity == Severity::warning) ++warnings;
  }
  if (!loaded) std::printf("Error loading demo\n");
  std::printf("%s: %zu scriplets compiled, %zu failed; %zu errors, %zu warnings\n",
              descriptionName.c_str(), manager.scriplets.size(), failures.size(), errors,
              warnings);
  return errors == 0 ? 0 : 1;
}
