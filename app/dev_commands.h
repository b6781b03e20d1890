// The commands of a `--dev-script` run (dev/dev_script.h), carried out as their frame times
// come: transport changes and keys go to the frame loop's transport, file edits happen on the
// spot, captures are queued for the frame about to be presented.
//
//   std::optional<DevCommands> commands = DevCommands::read(path, launchFolder);  // null: told why
//   if (!commands->runDue(now, transport, captures, keys)) ...quit...
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dev/dev_keys.h"
#include "dev/dev_script.h"

class DevTransport;

class DevCommands {
 public:
  DevCommands(DevScript script, std::string launchFolder)
      : script_(std::move(script)), launchFolder_(std::move(launchFolder)) {}

  // The command file at `path`; empty, with the reason on standard error, when it cannot be
  // read or understood.
  static std::optional<DevCommands> read(const std::string& path, const std::string& launchFolder);

  // Runs the commands due at `now` (frame clock seconds); false once `quit` ran.
  bool runDue(double now, DevTransport& transport, std::vector<std::string>& captures,
              std::vector<DevKey>& keys);

 private:
  // The commands' paths start where quill was started, as the command file's own does.
  std::string launched(const std::string& path) const;
  void failed(const std::string& what, const DevCommand& command) const;

  DevScript script_;
  std::string launchFolder_;
  size_t next_ = 0;
};
