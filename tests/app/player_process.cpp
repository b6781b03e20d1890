/*
 * Starts the player through the shell with popen. The command changes into the demo folder, sets
 * the environment that turns off message boxes and sound, and execs the executable named by
 * QUILL_EXECUTABLE. Everything the player prints is read until it exits. The remaining helpers
 * make the folders and files those runs use.
 */
#include "tests/app/player_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // Single quotes stop every shell expansion. A quote inside is written as close quote, escaped
    // quote and reopen, so it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string playerCommand(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
  // exec replaces the inner shell, so the status it reports is the player's own.
  std::string command = "cd " + shellQuoted(folder.string()) +
                        " && exec env QUILL_NO_MESSAGE_BOXES=1 SDL_AUDIODRIVER=dummy " +
                        shellQuoted(QUILL_EXECUTABLE);
  for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
  return command;
}

PlayerRun runPlayerProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
  // DISPLAY and WAYLAND_DISPLAY are removed and SDL's offscreen driver is chosen, so no window
  // opens. 2>&1 puts standard error into the same pipe, and </dev/null gives the player no input
  // to wait for.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen sh -c " +
                              shellQuoted(playerCommand(folder, arguments)) + " 2>&1 </dev/null";

  PlayerRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  // If popen fails, exitCode stays -1000, which neither branch below can produce.
  if (!pipe) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
  return run;
}

std::filesystem::path freshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::absolute("player_runs") / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
