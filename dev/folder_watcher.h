// Watches the demo's folder and its subfolders (inotify) for files written, moved in or
// deleted, and hands each changed file out once its events have been quiet for the debounce
// time, so an editor's save (often write, truncate and rename in quick succession) is one
// change.  Times are the caller's clock in seconds, so a headless run can use a virtual one.
//
//   FolderWatcher watcher(".", 0.1);
//   for (const std::string& file : watcher.poll(now)) ...   // "scenes/intro.scr"
#pragma once

#include <map>
#include <string>
#include <vector>

class FolderWatcher {
 public:
  FolderWatcher(const std::string& folder, double debounceSeconds);
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // False when the system refused the watch (the reason went to standard error).
  bool watching() const { return fd_ >= 0; }
  // Reads the pending events without waiting; returns the files (relative to the folder,
  // '/' separated) whose last event is `debounceSeconds` or more before `now`.
  std::vector<std::string> poll(double now);

 private:
  void watchTree(const std::string& relative);
  void readEvents(double now);

  int fd_ = -1;
  std::string folder_;
  double debounce_;
  std::map<int, std::string> folders_;      // watch descriptor -> relative folder ("" = top)
  std::map<std::string, double> pending_;   // relative file -> time of its last event
};
