/*
 * Watches a folder tree through Linux inotify and reports files once they have stayed unchanged
 * for a debounce interval. The constructor opens a non-blocking descriptor and adds a watch to
 * every subfolder, remembering the relative path each watch descriptor stands for. poll drains all
 * queued events, stamping each changed file with the given time, then returns and forgets the
 * files whose last event is at least the debounce old. If the descriptor cannot be opened, poll
 * returns nothing.
 */
#include "dev/folder_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB;

std::string joined(const std::string& folder, const char* name) {
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace

FolderWatcher::FolderWatcher(const std::string& folder, double debounceSeconds)
    : folder_(folder), debounce_(debounceSeconds) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    std::fprintf(stderr, "dev: cannot watch %s for changes: %s\n", folder.c_str(), std::strerror(errno));
    return;
  }
  watchTree("");
}

FolderWatcher::~FolderWatcher() {
  if (fd_ >= 0) close(fd_);
}

void FolderWatcher::watchTree(const std::string& relative) {
  const std::string path = relative.empty() ? folder_ : folder_ + "/" + relative;
  // IN_ONLYDIR makes the call fail rather than watch when the path is not a folder.
  const int descriptor = inotify_add_watch(fd_, path.c_str(), kFileEvents | IN_ONLYDIR);
  if (descriptor < 0) {
    std::fprintf(stderr, "dev: cannot watch %s: %s\n", path.c_str(), std::strerror(errno));
    return;
  }
  folders_[descriptor] = relative;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    // Links to folders are not followed, so no folder outside the tree is watched through a link
    // and a link back up cannot recurse.
    if (entry.is_directory(error) && !entry.is_symlink(error)) {
      watchTree(joined(relative, entry.path().filename().c_str()));
    }
  }
}

void FolderWatcher::readEvents(double now) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    // The descriptor is non-blocking, so once the queue is drained read returns -1 and the loop
    // ends.
    if (length <= 0) return;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: each is the header plus len bytes of padded name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = folders_.find(event->wd);
      // An event with no name is about the watched folder itself and is ignored.
      if (folder == folders_.end() || event->len == 0) continue;
      const std::string file = joined(folder->second, event->name);
      if (event->mask & IN_ISDIR) {
        // A folder made (or moved in) while playing is watched from now on.
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) watchTree(file);
        continue;
      }
      // Each new event restarts the file's quiet time: saved twice 0.1 s apart with a 0.3 s
      // debounce, it settles 0.3 s after the second save.
      pending_[file] = now;
    }
  }
}

std::vector<std::string> FolderWatcher::poll(double now) {
  std::vector<std::string> settled;
  if (fd_ < 0) return settled;
  readEvents(now);
  for (auto entry = pending_.begin(); entry != pending_.end();) {
    if (now - entry->second >= debounce_) {
      settled.push_back(entry->first);
      entry = pending_.erase(entry);
    } else {
      ++entry;
    }
  }
  return settled;
}
