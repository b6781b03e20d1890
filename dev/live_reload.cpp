#include "dev/live_reload.h"

#include <algorithm>
#include <cctype>

#include "core/diagnostics.h"
#include "core/process_state.h"
#include "dev/dev_log.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "timeline/demo.h"

namespace {

// Gathers the diagnostics of one reload instead of printing them, and gives them as one text.
class CollectedMessages {
 public:
  CollectedMessages() : saved_(collectedDiagnostics) { collectedDiagnostics = &found_; }
  ~CollectedMessages() { collectedDiagnostics = saved_; }
  CollectedMessages(const CollectedMessages&) = delete;
  CollectedMessages& operator=(const CollectedMessages&) = delete;

  std::string errors() const { return joined(Severity::error); }
  std::string others() const { return joined(Severity::warning) + joined(Severity::note); }

 private:
  std::string joined(Severity severity) const {
    std::string text;
    for (const Diagnostic& diagnostic : found_) {
      if (diagnostic.severity == severity) text += formatDiagnostic(diagnostic);
    }
    return text;
  }

  std::vector<Diagnostic>* saved_;
  std::vector<Diagnostic> found_;
};

// The scriplet's text as the store reads it now; texts read before are cached, and nothing
// holds them once read, so dropping the unshared entries makes the store read the file again.
bool readFreshText(RwDatabaseFilesystem& store, const std::string& name, std::string& text) {
  store.purge();
  RwDataHandler_Text handler;
  RwTextHandle handle;
  std::string missing;
  if (!store.load(name, handler, handle, 0, missing) || !missing.empty() || !handle) return false;
  text = handle.get();
  return true;
}

}  // namespace

std::string comparableFileName(const std::string& name) {
  std::string text = name;
  std::replace(text.begin(), text.end(), '\\', '/');
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (text.rfind("./", 0) == 0) text.erase(0, 2);
  return text;
}

LiveReload::LiveReload(RwDatabaseFilesystem& store, const std::string& descriptionFile)
    : store_(store), descriptionFile_(descriptionFile) {}

void LiveReload::apply(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (isDescription(file)) {
      rebuildTimeline(file);
    } else if (!reloadScriplet(file)) {
      reloadStoredObjects(file);
    }
  }
}

bool LiveReload::isDescription(const std::string& file) const {
  const std::string wanted = comparableFileName(file);
  if (comparableFileName(descriptionFile_) == wanted) return true;
  return std::any_of(theDemo->includedFiles.begin(), theDemo->includedFiles.end(),
                     [&wanted](const std::string& include) { return comparableFileName(include) == wanted; });
}

void LiveReload::settle(const std::string& file, const std::string& problems, const std::string& done) {
  if (problems.empty()) {
    failures_.erase(file);
    devLog().add(done);
    return;
  }
  failures_[file] = problems;
  std::fputs(problems.c_str(), stderr);
  devLog().add("reloading " + file + " failed; the last good version goes on");
}

bool LiveReload::reloadScriplet(const std::string& file) {
  const std::string wanted = comparableFileName(file);
  ScriptManager& manager = *theDemo->scriptManager;
  bool used = false;
  std::string problems;
  for (Layer& layer : theDemo->layers) {
    for (Scene& scene : layer) {
      if (scene.isCamera || scene.isCurve || scene.isPath || scene.noScript ||
          comparableFileName(scene.scriplet) != wanted) {
        continue;
      }
      used = true;
      std::string source;
      if (!readFreshText(store_, scene.scriplet, source)) {
        problems += file + ": error: the scriplet cannot be read; the last good version goes on\n";
        continue;
      }
      // The scene's extern values (from the description, or as the script left them) go to
      // the new build the way description values reach a first one.
      auto old = manager.scriplets.find(scene.name);
      const bool hadBuild = old != manager.scriplets.end();
      if (hadBuild) manager.storedExterns[scene.name] = old->second->externs;
      const CollectedMessages messages;
      std::string errorLog;
      if (!compileScriplet(scene.name, source, manager, errorLog, scene.scriplet)) {
        if (hadBuild) manager.storedExterns.erase(scene.name);
        // Scenes that share the file fail alike: the message is shown once.
        const std::string text = messages.errors().empty() ? file + ": error: " + errorLog + "\n" : messages.errors();
        if (problems.find(text) == std::string::npos) problems += text;
        continue;
      }
      std::fputs(messages.others().c_str(), stderr);
      scene.compiled = true;
      scene.inited = false;
      scene.begun = false;
    }
  }
  if (used) settle(file, problems, "reloaded " + file);
  return used;
}

void LiveReload::rebuildTimeline(const std::string& file) {
  Demo* const old = theDemo;
  store_.purge();
  std::string problems;
  Demo* rebuilt = nullptr;
  {
    const CollectedMessages messages;
    rebuilt = new Demo(old->scriptManager);
    if (!rebuilt->load(descriptionFile_, "", nullptr)) {
      problems = messages.errors().empty()
                     ? file + ": error: the description cannot be read; the last good timeline goes on\n"
                     : messages.errors();
    }
  }
  if (!problems.empty()) {
    delete rebuilt;
    theDemo = old;
    settle(file, problems, "");
    return;
  }
  delete old;
  rebuilt->prepare();
  settle(file, "", "rebuilt the timeline from " + file);
}

void LiveReload::reloadStoredObjects(const std::string& file) {
  std::string problems;
  int replaced = 0;
  {
    // Files an effect includes are read through the store while it compiles and then held by
    // nobody: dropping them makes the rebuild read them as they are now.
    store_.purge();
    const CollectedMessages messages;
    replaced = store_.reloadFile(file, problems);
    if (!problems.empty() && !messages.errors().empty()) problems = messages.errors();
  }
  if (replaced == 0 && problems.empty()) return;  // nothing of the demo was built from it
  settle(file, problems, "reloaded " + file);
}
