// What a changed file of the demo folder means to the playing demo, and its reload:
//   - a scene's scriplet: preprocessed and compiled alone, swapped in for every scene that uses
//     it; the scenes keep their extern values, and init() (then begin(), if the scene is on)
//     runs again on the next frame, as for a scene met for the first time;
//   - the description or one of its includes: the timeline is read anew (the demo time stays:
//     it is the frame loop's);
//   - any other file the store built an object from (effects, textures, pictures): rebuilt in
//     place, so every handle to it sees the new one.
// A reload that fails keeps the last good version playing; its messages (file:line:column, the
// line and a caret) stay in failures() until the file reloads cleanly.
//
//   LiveReload reload(folderStore, "main.demo");
//   reload.apply(watcher.poll(now));
#pragma once

#include <map>
#include <string>
#include <vector>

class RwDatabaseFilesystem;

class LiveReload {
 public:
  LiveReload(RwDatabaseFilesystem& store, const std::string& descriptionFile);

  // `files` are relative to the demo folder, '/' separated.
  void apply(const std::vector<std::string>& files);

  // File -> the messages of its last failed reload.
  const std::map<std::string, std::string>& failures() const { return failures_; }

 private:
  bool isDescription(const std::string& file) const;
  bool reloadScriplet(const std::string& file);
  void rebuildTimeline(const std::string& file);
  void reloadStoredObjects(const std::string& file);
  void settle(const std::string& file, const std::string& problems, const std::string& done);

  RwDatabaseFilesystem& store_;
  std::string descriptionFile_;
  std::map<std::string, std::string> failures_;
};

// A demo file name as the description writes it ("Scenes\\Intro.scr") in the form the folder
// watcher gives ("scenes/intro.scr") for comparing: '/' separators, lower case.
std::string comparableFileName(const std::string& name);
