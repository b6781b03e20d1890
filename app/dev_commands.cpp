/*
 * Loads a dev script, parses it with parseDevScript, and plays its commands in time order against
 * the frame loop's transport. DevCommands::read reports any read or parse failure on standard
 * error and yields no object. runDue walks a cursor, next_, through the commands sorted by time,
 * so each command runs exactly once. A frame that covers several command times runs all of them.
 * File paths in commands resolve against the launch folder. Captures and keys are only queued into
 * the caller's vectors, and the frame loop acts on them after the call.
 */
#include "app/dev_commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dev/music_follow.h"
#include "dev/transport.h"

namespace {

// Append mode with empty content creates the file or leaves its bytes unchanged, which is how a
// touch is done; trunc replaces the whole content.
bool writeDemoFile(const std::string& name, const std::string& content, bool append) {
  std::ofstream file(name, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  file << content;
  // The stream's state after the write decides the result, so both an open failure and a write
  // failure give false.
  return static_cast<bool>(file);
}

}  // namespace

std::optional<DevCommands> DevCommands::read(const std::string& path, const std::string& launchFolder) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "quill: cannot read the dev script %s\n", path.c_str());
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // A non-empty error string is the only failure signal from the parser.
  DevScript script = parseDevScript(text.str(), path);
  if (!script.error.empty()) {
    std::fprintf(stderr, "quill: %s\n", script.error.c_str());
    return std::nullopt;
  }
  return DevCommands(std::move(script), launchFolder);
}

std::string DevCommands::launched(const std::string& path) const {
  return (std::filesystem::path(launchFolder_) / path).string();
}

void DevCommands::failed(const std::string& what, const DevCommand& command) const {
  std::fprintf(stderr, "dev-script line %d: %s\n", command.line, what.c_str());
}

bool DevCommands::runDue(double now, DevTransport& transport, std::vector<std::string>& captures,
                         std::vector<DevKey>& keys) {
  // The 1e-9 slack lets a command timed exactly on a frame still run on that frame when frames *
  // kDevFrameSeconds rounds just below its time.
  while (next_ < script_.commands.size() && script_.commands[next_].at <= now + 1e-9) {
    const DevCommand& command = script_.commands[next_++];
    switch (command.kind) {
      case DevCommand::Kind::seek: transport.seek(command.first); break;
      case DevCommand::Kind::pause: transport.setPaused(true); break;
      case DevCommand::Kind::resume: transport.setPaused(false); break;
      // Steps down until at or below the target, then up until at or above it, so a target between
      // steps ends on a step above it; 0.25 and 4.0 stop both walks.
      case DevCommand::Kind::speed:
        while (transport.speed() > command.first && transport.speed() > 0.25) transport.slower();
        while (transport.speed() < command.first && transport.speed() < 4.0) transport.faster();
        break;
      case DevCommand::Kind::loop: transport.setLoop(command.first, command.second); break;
      case DevCommand::Kind::key: keys.push_back(devKeyNamed(command.text)); break;
      case DevCommand::Kind::touch:
        if (!writeDemoFile(launched(command.text), "", true)) failed("cannot touch " + command.text, command);
        break;
      case DevCommand::Kind::write:
        if (!writeDemoFile(launched(command.text), command.content, false)) failed("cannot write " + command.text, command);
        break;
      case DevCommand::Kind::copy: {
        std::error_code error;
        // An existing destination is overwritten; failure comes back through the error code rather
        // than an exception.
        std::filesystem::copy_file(launched(command.text), launched(command.content),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) failed("cannot copy " + command.text + " to " + command.content, command);
        break;
      }
      case DevCommand::Kind::capture: captures.push_back(launched(command.text)); break;
      case DevCommand::Kind::time:
        // A negative musicSeconds() means there is no music time to show, so only the demo time is
        // printed.
        if (musicSeconds() >= 0.0) {
          std::printf("dev-script: demo time %.3f, music %.3f\n", transport.time(), musicSeconds());
        } else {
          std::printf("dev-script: demo time %.3f\n", transport.time());
        }
        // The flush keeps these lines in order with whatever reads standard output while the loop
        // keeps running.
        std::fflush(stdout);
        break;
      // Returns at once, so commands after quit never run even when they are due at the same time.
      case DevCommand::Kind::quit: return false;
    }
  }
  return true;
}
