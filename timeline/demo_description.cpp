// Demo::load and its parts: the demo description text read into layers of scenes, time tags,
// the PRT pool and the light schemes.  The file format is documented for demo makers in
// docs/demo-description.md.  Syntax errors print a message to standard output and make the
// load fail; the caller then gives up with "Error loading demo".
//
// Beyond the letter of the format, reading is bounded: every loop stops when the stream fails
// (a missing end marker cannot spin for ever), counts the rest of the text cannot hold fail the
// stream instead of allocating, and a layer is created when its block opens, so the scenes of a
// layer after an empty one land in their own layer.
#include <cstdio>
#include <functional>
#include <iomanip>
#include <sstream>

#include "core/diagnostics.h"
#include "core/fatal.h"
#include "core/process_state.h"
#include "render/prt/prt_handle.h"
#include "render/state/light_schemes.h"
#include "render/textures/texture_natives.h"
#include "script/script_manager.h"
#include "store/rw_database.h"
#include "timeline/demo.h"
#include "timeline/description_stream.h"
#include "timeline/prt_pool.h"

namespace {

// Scriplet prefix that turns a scene into an inclusion of another description. The file name
// follows it directly, so "INCLUDE:part.txt" includes "part.txt".
constexpr const char* kIncludeMarker = "INCLUDE:";

bool startsWith(const std::string& text, const char* prefix) {
  // rfind from position 0 compares only at the start, so the rest of the text is never scanned.
  return text.rfind(prefix, 0) == 0;
}

// The whole named file of the active store as text; false when it is absent.
bool loadText(const std::string& name, std::string& text) {
  if (activeStore == nullptr) return false;
  RwDataHandler_Text handler;
  RwTextHandle handle;
  std::string missing;
  // Any of three signs counts as absent: the store's load fails, it reports a missing name, or the
  // handle holds nothing.
  if (!activeStore->load(name, handler, handle, 0, missing) || !missing.empty() || !handle) {
    return false;
  }
  text = handle.get();
  return true;
}

// Backslash is the only folder separator recognised: fx\a.txt gives a.txt, and a path without one
// comes back whole.
std::string withoutFolder(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string formatTime(float seconds) {
  char text[64];
  // %f always prints six decimals, so 2.5 becomes "2.500000".
  std::snprintf(text, sizeof text, "%f", seconds);
  return text;
}

// A light scheme's body: an ignored integer, a count, and that many records.
void readLightScheme(std::istream& in, std::vector<LightSchemeEntry>& entries) {
  int32_t ignored = 0;
  int32_t count = 0;
  in >> ignored >> count;
  // The guard is asked for nine tokens per record. Two records need at least 2*9*2-1 = 35
  // characters left; with fewer, the stream fails and the entries are left untouched.
  if (!in || !countFitsInStream(in, count, 9)) return;
  // The entries are replaced, not appended, so a scheme whose name appears twice keeps only its
  // last body. Records after a failed read keep their default values.
  entries.assign(static_cast<size_t>(count), LightSchemeEntry{});
  for (LightSchemeEntry& entry : entries) {
    in >> entry.kind >> entry.color.r >> entry.color.g >> entry.color.b >> entry.color.a >>
        entry.vector.x >> entry.vector.y >> entry.vector.z >> entry.value;
    if (!in) return;
  }
}

// The keyed entries of a pool or lights block, up to the line that holds `endMarker`.
void readKeyedBlock(std::istream& in, const char* endMarker,
                    const std::function<void(const std::string&)>& readEntry) {
  LineBuffer line;
  // The position before the first entry line is kept, so the key can be re-read from there once
  // that line turns out not to be the end marker.
  std::streampos entryStart = in.tellg();
  readLine(in, line);
  if (line.matches(endMarker)) return;
  // The loop ends on the end marker or as soon as the stream is no longer good, so a block without
  // its marker stops at the end of the text.
  while (in.good()) {
    // Rewinding undoes the line read that was used to look ahead, and the key is then taken as the
    // first token of that line.
    in.seekg(entryStart);
    std::string key;
    in >> key;
    // readEntry consumes the entry's body tokens and leaves the stream just after the last one.
    readEntry(key);
    entryStart = in.tellg();
    // Two line reads are needed. The first finishes the line on which the body's last token ended.
    // The second fetches the next line, which is either the end marker or the next entry, rewound
    // to on the next pass.
    readLine(in, line);
    readLine(in, line);
    if (line.matches(endMarker)) return;
  }
}

void readPrtPoolBlock(std::istream& in, int32_t version, const std::string& includePrefix) {
  readKeyedBlock(in, "}PRTPOOL", [&](const std::string& key) {
    // Each key gets a new entry, and a repeated key replaces the earlier entry in the pool.
    const PrtHandle entry = ownedHandle<PrtHandle>(new PRTData());
    // The entry's files are resolved against the include's folder: a prefix of fx\part.txt gives
    // fx\. The top level passes an empty prefix, so no folder is used.
    readPrtPoolEntry(in, version, folderOf(includePrefix), *entry.get());
    entry->includeFile = withoutFolder(includePrefix);
    prtPool[key] = entry;
  });
}

void readLightsBlock(std::istream& in) {
  readKeyedBlock(in, "}LIGHTS", [&](const std::string& name) {
    // operator[] creates the scheme on first use, and readLightScheme then overwrites its entries.
    readLightScheme(in, lightSchemes[name]);
  });
}

// The header tokens of a scene; the oldest layout has no kind (it reads as 0).
bool readSceneHeader(std::istream& in, bool hasKind, SceneHeader& header) {
  in >> header.name >> header.scriplet >> header.start >> header.end >> header.paramCount >>
      header.camera;
  // The old layout passes version >= 2 here; the current layout always passes true.
  if (hasKind) in >> header.kind;
  // One failed extraction anywhere in the header fails the stream, so a single check at the end
  // covers every token.
  return !in.fail();
}

// Scene parameters are float records unless told otherwise; the two tag names hold text.
void markAsStringParameter(ScriptManager& manager, const std::string& scene,
                           const std::string& parameter) {
  // A compiled scriplet's own extern list takes priority. The stored list is used only when the
  // scene has no compiled scriplet; with neither, the call does nothing.
  std::vector<ExternVariable>* records = nullptr;
  auto compiled = manager.scriplets.find(scene);
  if (compiled != manager.scriplets.end()) {
    records = &compiled->second->externs;
  } else {
    auto stored = manager.storedExterns.find(scene);
    if (stored != manager.storedExterns.end()) records = &stored->second;
  }
  if (records == nullptr) return;
  for (ExternVariable& record : *records) {
    // Every record of that name is retyped, so duplicates are all marked.
    if (record.name == parameter) record.type = "string";
  }
}

}  // namespace

bool Demo::load(const std::string& fileName, const std::string& includePrefix,
                float* scanMaxEnd) {
  // A non-null scanMaxEnd makes this a scan pass, which only raises *scanMaxEnd to the largest
  // scene end and stores nothing. includeDemo runs one scan before the real load.
  const bool scanning = scanMaxEnd != nullptr;
  // An empty includePrefix marks a top-level load. The scan of an include also passes an empty
  // prefix, while its real load passes the file's own name.
  const bool topLevel = includePrefix.empty();
  // Only a top-level call resets the placement to offset 0 and scale 1. Only a real top-level load
  // clears the pool, the light schemes and the tags, so an include adds to what the outer file
  // built.
  if (topLevel) {
    if (!scanning) {
      prtPool.clear();
      lightSchemes.clear();
    }
    timeOffset = 0.0f;
    timeScale = 1.0f;
    if (!scanning) {
      timeTags.clear();
      tagSource.clear();
    }
  }

  std::string text;
  if (!loadText(fileName, text)) {
    Diagnostic missing;
    missing.file = fileName;
    missing.text = "the demo description is missing";
    reportDiagnostic(missing);
    return false;
  }
  std::istringstream in(text);
  if (!in) return false;
  // The outer reading context is saved because an include loads recursively through this method.
  // The RestoreReading guard puts it back on every return path, so errors after an include still
  // point at the outer file.
  const Reading outerReading = reading_;
  reading_ = Reading{fileName, &text, {}};
  struct RestoreReading {
    Reading& reading;
    Reading saved;
    ~RestoreReading() { reading = saved; }
  } restoreReading{reading_, outerReading};

  int32_t version = 0;
  in >> version;
  // Versions above 6 are refused here; 4 and below go to the old layout.
  if (!in || version > 6) {
    reportDescriptionError(in, "the first line must be the description's version, 1 to 6");
    return false;
  }
  if (version <= 4) {
    // The old layout can be neither scanned nor placed, so it is accepted only as a real top-level
    // load.
    if (!topLevel || scanning) {
      std::printf("CANNOT LOAD MIXED OLD FORMAT DEMOFILE IN INCLUDE MODE\n");
      return false;
    }
    return loadOldLayout(in, version);
  }
  // Layers and the scene index are cleared only for a real top-level load, so an include's scenes
  // join the outer file's layers.
  if (!scanning && topLevel) {
    layers.clear();
    sceneIndex.clear();
    includedFiles.clear();
  }

  LineBuffer line;
  // The first read finishes the version line; the second should return the first '{LAYER'.
  readLine(in, line);
  readLine(in, line);
  int32_t layerCounter = 0;
  do {
    if (!line.matches("{LAYER")) {
      std::printf("Error searching for {LAYER\n");
      reportDescriptionError(in, std::string("expected a '{LAYER' line; found '") + line.text + "'");
      return false;
    }
    // The layer is created as soon as its block opens, even if it holds no scenes, so later layers
    // keep their own index. layerBase shifts an include's layers onto the layer of its placeholder
    // scene.
    if (!scanning) ensureLayer(layerBase + layerCounter);
    readLine(in, line);
    // readScene leaves the line after '}SCENE' in line, and that line drives this loop.
    while (line.matches("{SCENE")) {
      if (!readScene(in, line, layerCounter, includePrefix, scanMaxEnd)) return false;
    }
    if (!line.matches("}LAYER")) {
      std::printf("Error searching for }LAYER\n");
      reportDescriptionError(in, std::string("expected a '}LAYER' line; found '") + line.text + "'");
      return false;
    }
    readLine(in, line);
    ++layerCounter;
  } while (line.matches("{LAYER"));
  // Clearing the scene name keeps later errors from being attributed to the last scene read.
  reading_.scene.clear();

  // A scan pass needs only the scene ends, so the tags, pool and lights are not read.
  if (scanning) return true;

  if (!line.matches("{TIMETAGS")) {
    std::printf("Error searching for {TIMETAGS\n");
    reportDescriptionError(in, std::string("expected a '{TIMETAGS' line; found '") + line.text + "'");
    return false;
  }
  readTimeTags(in, line, includePrefix);

  readLine(in, line);
  // The PRT pool is optional. When this line is anything else it is skipped, and the lights marker
  // must be the line after it.
  if (line.matches("{PRTPOOL")) readPrtPoolBlock(in, version, includePrefix);

  readLine(in, line);
  if (!line.matches("{LIGHTS")) {
    std::printf("Error searching for {LIGHTS\n");
    reportDescriptionError(in, std::string("expected a '{LIGHTS' line after the time tags and the ") +
                                   "PRT pool's place (a '{PRTPOOL' block, or one line that is "
                                   "skipped); found '" + line.text + "'");
    return false;
  }
  readLightsBlock(in);
  // The lights block comes last, and a failure inside it makes the whole load return false.
  return !in.fail();
}

void Demo::readTimeTags(std::istream& in, LineBuffer& line, const std::string& includePrefix) {
  readLine(in, line);
  // The loop also stops on a failed stream, so a missing '}TIMETAGS' ends at the end of the text.
  while (in && !line.matches("}TIMETAGS")) {
    char name[LineBuffer::kSize];
    float time = 0.0f;
    // A line without a name and a time (a blank line, a comment) defines nothing.
    if (std::sscanf(line.text, "%1023s %f", name, &time) == 2) {
      // Tags are placed like scenes. With scale 2 and offset 10, a tag at 6 in an include lands at
      // 6/2 + 10 = 13.
      time = time / timeScale + timeOffset;
      timeTags[name] = time;
      // tagSource records which include defined the tag, and top-level tags get an empty prefix. A
      // later definition of the same name overwrites both values.
      tagSource[name] = includePrefix;
    }
    readLine(in, line);
  }
}

void Demo::reportDescriptionError(std::istream& in, const std::string& text) {
  // Without a text being read there is nothing to quote, so no diagnostic is made.
  if (reading_.text == nullptr) return;
  // The message is about what was read last: the line of the last character consumed.
  const std::ios::iostate state = in.rdstate();
  // tellg returns -1 on a failed stream, so the state is cleared for the query and restored
  // afterwards, leaving the caller's stream as it was.
  in.clear();
  std::streamoff consumed = in.tellg();
  in.setstate(state);
  const std::string& source = *reading_.text;
  // An unknown or out-of-range position is taken as the end of the text.
  if (consumed < 0 || static_cast<size_t>(consumed) > source.size()) {
    consumed = static_cast<std::streamoff>(source.size());
  }
  int line = 1;
  // Stopping before the last consumed character keeps a just-consumed line feed on its own line.
  // With "6\n{X" and 2 characters consumed, only '6' is checked, so the line is 1.
  for (std::streamoff i = 0; i + 1 < consumed; ++i) {
    if (source[static_cast<size_t>(i)] == '\n') ++line;
  }
  Diagnostic diagnostic;
  diagnostic.file = reading_.file;
  diagnostic.line = line;
  diagnostic.text = text;
  if (!reading_.scene.empty()) diagnostic.text += " (scene '" + reading_.scene + "')";
  diagnostic.quote = quoteSourceLine(source, line, 0);
  reportDiagnostic(diagnostic);
}

bool Demo::readScene(std::istream& in, LineBuffer& line, int32_t layerCounter,
                     const std::string& includePrefix, float* scanMaxEnd) {
  SceneHeader header;
  // The name is cleared first so that a header error is not reported against the previous scene.
  reading_.scene.clear();
  if (!readSceneHeader(in, true, header)) {
    reportDescriptionError(in, "a scene header is NAME SCRIPLET START END PARAMCOUNT CAMERA KIND "
                               "(numbers with a decimal point, not a comma)");
    return false;
  }
  reading_.scene = header.name;

  // In a scan pass the body is skipped line by line up to '}SCENE'. The line after it is then
  // read, so the caller sees what follows the scene.
  if (scanMaxEnd != nullptr) {
    if (header.end > *scanMaxEnd) *scanMaxEnd = header.end;
    do {
      readLine(in, line);
    } while (in && !line.matches("}SCENE"));
    readLine(in, line);
    return true;
  }

  if (!readSceneBody(in, header, layerBase + layerCounter, includePrefix)) {
    reportDescriptionError(in, "the scene's data could not be read (PARAMCOUNT " +
                                   std::to_string(header.paramCount) +
                                   " parameter lines of NAME VALUE, or its key track or curve)");
    return false;
  }

  // The first read finishes the line on which the body's last token stopped. With no parameters
  // that is the rest of the header line, which does not start with '}', so a second read fetches
  // '}SCENE'. When parameter lines were read whole, the first read already returns it.
  readLine(in, line);
  if (!line.beginsWith('}')) readLine(in, line);
  if (!line.matches("}SCENE")) {
    std::printf("Error searching for }SCENE\n");
    reportDescriptionError(in, "expected '}SCENE' after the header and its " +
                                   std::to_string(header.paramCount) +
                                   " parameter line(s) (PARAMCOUNT); found '" + line.text + "'");
    return false;
  }
  // As in the scan pass, the line after '}SCENE' is handed back to the layer loop.
  readLine(in, line);
  return true;
}

bool Demo::readSceneBody(std::istream& in, const SceneHeader& header, int32_t layerIndex,
                         const std::string& includePrefix) {
  const std::string& name = header.name;
  const std::string& scriplet = header.scriplet;
  const int32_t camera = header.camera;
  const int32_t kind = header.kind;
  // Header times are in the file's own seconds, and scale and offset place them on the outer
  // timeline: start 4 with scale 2 and offset 10 becomes 12. At the top level the scale is 1 and
  // the offset 0.
  const float start = header.start / timeScale + timeOffset;
  // An endless scene stays endless wherever its file is placed.
  const float end = header.end == -1.0f ? -1.0f : header.end / timeScale + timeOffset;

  std::string sceneName;
  if (startsWith(scriplet, kIncludeMarker)) {
    // Only one level of inclusion is allowed; an INCLUDE scene inside an include fails the load.
    if (readingInclude) {
      std::printf("Dont event think of recursive demo inclusions !  Abort\n");
      return false;
    }
    // The placeholder marks where the included material sits and carries the include's length; it
    // runs no script.
    sceneName = makeUniqueSceneName(name);
    Scene placeholder;
    placeholder.name = sceneName;
    placeholder.scriplet = "INCLUDE";
    placeholder.start = start;
    placeholder.end = end;
    placeholder.noScript = true;
    addSceneWithParameters(placeholder, layerIndex);
    std::string includeFile = scriplet.substr(std::char_traits<char>::length(kIncludeMarker));
    if (!includeDemo(includeFile, start, end - start, layerIndex)) {
      std::printf("Error loading include %s\n", name.c_str());
      return false;
    }
  } else if (camera != 0 || kind == 1 || kind == 2) {
    Scene scene;
    scene.name = name;
    scene.scriplet = scriplet;
    scene.start = start;
    scene.end = end;
    scene.parentName = includePrefix;
    // A non-zero camera field makes a camera scene. Otherwise kind 2 makes a path and kind 1 a
    // curve.
    if (camera != 0 || kind == 2) {
      scene.isCamera = camera != 0;
      scene.isPath = camera == 0;
      readKeyTrack(in, scene.keyTrack);
      // An included camera is shifted so that its last key lands on the scene's placed length. A
      // span of 5 with the last key at 8 moves every key by -3, but shiftKeys leaves the track
      // alone if the first key would reach 0 or below.
      if (scene.isCamera && !scene.parentName.empty()) {
        shiftKeys(scene.keyTrack, (end - start) - lastKeyTime(scene.keyTrack));
      }
    } else {
      scene.isCurve = true;
      readCurve(in, scene.curve);
    }
    addSceneToLayer(layerIndex, scene);
    return true;
  } else {
    // Script scenes from an include are named after the include file without its folder:
    // namePrefix fx\part.txt_ with name a gives part.txt_a.
    sceneName = withoutFolder(namePrefix) + name;
    addScriptScene(sceneName, layerIndex, scriplet, start, end);
  }

  // The include placeholder and the script scene are both looked up by the name they were added
  // under, and then take their parameter lines.
  Scene& scene = findScene(sceneName);
  if (!includePrefix.empty()) scene.parentName = includePrefix;
  return readParameterLines(in, sceneName, header.paramCount, !includePrefix.empty());
}

bool Demo::readParameterLines(std::istream& in, const std::string& sceneName,
                              int32_t paramCount, bool fromInclude) {
  for (int32_t i = 0; i < paramCount; ++i) {
    std::string word;
    LineBuffer value;
    in >> std::setw(LineBuffer::kSize) >> word;
    readLine(in, value);
    if (!in) return false;
    std::string text(value.text);
    // Cutting at '\r' drops the carriage return of text with CRLF line ends.
    text = text.substr(0, text.find('\r'));

    Scene& scene = findScene(sceneName);
    // The two reserved words set scene flags and never reach the script manager.
    if (word == "__locked") {
      scene.locked = true;
    } else if (word == "__disabled") {
      scene.enabled = false;
    } else {
      // The first character is the blank between the word and its value.
      std::string parameter = text.empty() ? text : text.substr(1);
      scriptManager->setExternValue(sceneName, word, parameter, fromInclude);
      // The tag parameters are also kept on the scene as text.
      if (word == "script_tag_start") scene.tagStart = parameter;
      if (word == "script_tag_end") scene.tagEnd = parameter;
    }
  }
  return true;
}

bool Demo::loadOldLayout(std::istream& in, int32_t version) {
  // The old layout always rebuilds from scratch. A layer count comes first, then each layer's
  // scene count followed by its scenes.
  layers.clear();
  sceneIndex.clear();

  int32_t layerCount = 0;
  in >> layerCount;
  for (int32_t layer = 0; in && layer < layerCount; ++layer) {
    ensureLayer(layer);
    int32_t sceneCount = 0;
    in >> sceneCount;
    for (int32_t i = 0; in && i < sceneCount; ++i) {
      SceneHeader header;
      if (!readSceneHeader(in, version >= 2, header)) return false;
      if (!readSceneBody(in, header, layer, "")) return false;
    }
  }
  if (!in) return false;

  timeTags.clear();
  tagSource.clear();
  // Time tags exist from version 3 and are stored as read, without scale or offset.
  if (version >= 3) {
    int32_t tagCount = 0;
    in >> tagCount;
    for (int32_t i = 0; in && i < tagCount; ++i) {
      std::string name;
      float time = 0.0f;
      in >> name >> time;
      if (in) {
        timeTags[name] = time;
        tagSource[name] = "";
      }
    }
  }
  // Only version 4 carries the PRT pool and the light schemes, each as a count followed by keyed
  // entries. Pool entries resolve their files with no folder.
  if (version == 4) {
    int32_t entryCount = 0;
    in >> entryCount;
    for (int32_t i = 0; in && i < entryCount; ++i) {
      std::string key;
      in >> key;
      const PrtHandle entry = ownedHandle<PrtHandle>(new PRTData());
      readPrtPoolEntry(in, version, "", *entry.get());
      prtPool[key] = entry;
    }
    int32_t schemeCount = 0;
    in >> schemeCount;
    for (int32_t i = 0; in && i < schemeCount; ++i) {
      std::string name;
      in >> name;
      readLightScheme(in, lightSchemes[name]);
    }
  }
  return !in.fail();
}

bool Demo::includeDemo(const std::string& fileName, float start, float duration,
                       int32_t layerIndex) {
  // readingInclude is set first so that an INCLUDE scene inside the file is refused.
  readingInclude = true;
  includedFiles.insert(fileName);
  timeScale = 0.0f;
  // The first pass scans the file for its largest scene end, using timeScale as the value it
  // raises.
  bool scanned = load(fileName, "", &timeScale);
  float maxEnd = timeScale;

  timeOffset = start;
  namePrefix = fileName + "_";
  Scene& placeholder = findScene(fileName);
  placeholder.includeLength = duration;
  placeholder.includeNaturalLength = maxEnd;
  layerBase = layerIndex;
  // The scale maps the file's natural length onto the placeholder's duration. A natural length of
  // 20 placed into 10 seconds gives scale 2, so a scene at 4 in the file starts 2 seconds after
  // start.
  timeScale = maxEnd / duration;

  // The real load runs only if the scan succeeded. The file's own name becomes its prefix, which
  // marks its scenes and tags as coming from it.
  bool loaded = scanned && load(fileName, fileName, nullptr);

  // The placement state is reset whether or not the load succeeded, so the outer file continues at
  // scale 1 and offset 0 in its own layers.
  timeOffset = 0.0f;
  timeScale = 1.0f;
  layerBase = 0;
  namePrefix.clear();
  readingInclude = false;
  return loaded;
}

bool Demo::addScriptScene(const std::string& name, int32_t layerIndex,
                          const std::string& scriplet, float start, float end) {
  bool compiled = true;
  // Scriplets marked as includes are not compiled.
  if (!startsWith(scriplet, kIncludeMarker)) {
    std::string source;
    if (!loadText(scriplet, source)) {
      // A missing scriplet file does not fail the load: the scene is still added, uncompiled, and
      // a diagnostic is reported.
      compiled = false;
      Diagnostic missing;
      missing.file = scriplet;
      missing.text = "the scriplet file of scene '" + name + "' is missing; the scene will not run";
      reportDiagnostic(missing);
    } else {
      std::string errorLog;
      if (!compileScriplet(name, source, *scriptManager, errorLog, scriplet)) {
        // A compile failure with an error log is passed to scriptFatalError. A failure without a
        // log only leaves the scene uncompiled.
        if (!errorLog.empty()) {
          char message[1200];
          std::snprintf(message, sizeof message, "Error compiling scene (%s) - Abort",
                        name.c_str());
          scriptFatalError(message);
        }
        compiled = false;
      }
    }
  }

  Scene scene;
  scene.name = name;
  scene.scriplet = scriplet;
  scene.start = start;
  scene.end = end;
  scene.compiled = compiled;
  // An empty scriplet marks a scene without a script.
  scene.noScript = scriplet.empty();
  addSceneWithParameters(scene, layerIndex);
  // The result is always true; compile problems show only in scene.compiled.
  return true;
}

void Demo::addSceneWithParameters(Scene scene, int32_t layerIndex) {
  addSceneToLayer(layerIndex, scene);
  const std::string& name = scene.name;
  // A parameter its script does not declare is kept detached: a plain record would be dropped
  // by the first push into the script, and the scene would lose its placement.
  const bool compiled = scriptManager->scriplets.count(name) != 0;
  auto registerParameter = [&](const char* parameter, const std::string& value) {
    std::string declared;
    // A parameter is detached only when a compiled script exists and does not declare it. For a
    // scene without a compiled script, every parameter is stored normally.
    bool detached = compiled && !scriptManager->getExternValue(name, parameter, declared);
    scriptManager->setExternValue(name, parameter, value, detached);
  };
  // Placement defaults: position and rotation 0, direction along +x, up along +y, scale 1.
  static const char* const kFloatParameters[][2] = {
      {"script_pos_x", "0"}, {"script_pos_y", "0"}, {"script_pos_z", "0"},
      {"script_rot_x", "0"}, {"script_rot_y", "0"}, {"script_rot_z", "0"},
      {"script_dir_x", "1"}, {"script_dir_y", "0"}, {"script_dir_z", "0"},
      {"script_up_x", "0"},  {"script_up_y", "1"},  {"script_up_z", "0"},
      {"script_scal_x", "1"}, {"script_scal_y", "1"}, {"script_scal_z", "1"},
  };
  for (const auto& parameter : kFloatParameters) registerParameter(parameter[0], parameter[1]);
  // Start and end are stored as text through formatTime, so an endless end of -1 becomes
  // "-1.000000".
  registerParameter("script_time_start", formatTime(scene.start));
  registerParameter("script_time_end", formatTime(scene.end));
  // The tags start empty and are retyped to string, because every other scene parameter is a float
  // record.
  for (const char* tag : {"script_tag_start", "script_tag_end"}) {
    registerParameter(tag, "");
    markAsStringParameter(*scriptManager, name, tag);
  }
}

std::string Demo::makeUniqueSceneName(const std::string& base) const {
  if (sceneIndex.count(base) == 0) return base;
  // Suffixes count up from 1 until a free name is found: with "intro" and "intro_1" taken, the
  // result is "intro_2".
  for (int suffix = 1;; ++suffix) {
    std::string candidate = base + "_" + std::to_string(suffix);
    if (sceneIndex.count(candidate) == 0) return candidate;
  }
}
