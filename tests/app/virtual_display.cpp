/*
 * Forks Xvfb into its own process group and reads the display number it picks through a pipe.
 * Commands then get that number as DISPLAY, either in the background through /bin/sh or through
 * popen for their output. Screenshots come from decoding the output of xwd on the root window, and
 * clicks from xdotool. BackgroundProcess holds a group id and signals the whole group; the
 * display's destructor uses it to stop the server.
 */
#include "tests/app/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Checks each ':'-separated PATH folder for an executable `program`, using "/usr/bin:/bin" when
// PATH is unset. Because the loop runs while start <= size, a trailing empty entry is also tried:
// for "a:" it checks "a/Xvfb", then "/Xvfb".
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Reads in 64 KiB chunks until fread returns 0; an EINTR error is cleared and the read retried,
// while end of file or any other error stops it.
std::string readAll(std::FILE* pipe) {
  std::string out;
  char buffer[65536];
  size_t n = 0;
  for (;;) {
    n = std::fread(buffer, 1, sizeof buffer, pipe);
    out.append(buffer, n);
    if (n > 0) continue;
    // A signal (a child of the test ending) interrupts the read without ending the output.
    if (!std::ferror(pipe) || errno != EINTR) break;
    std::clearerr(pipe);
  }
  return out;
}

// The caller must ensure offset + 4 <= size; decodeWindowDump checks for 100 bytes before reading
// fields that end at offset 80.
uint32_t bigEndian(const std::string& bytes, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Example: 0x00FF0000 gives 16; a mask of 0 gives 0.
int lowestBit(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// An X window dump (xwd) of a TrueColor or DirectColor screen at 24 or 32 bits per pixel, as
// Xvfb makes (xwd picks 24 bits once a GL window's visual is on the screen).
Screenshot decodeWindowDump(const std::string& dump) {
  Screenshot shot;
  // Fewer than 100 bytes cannot hold the header fields read below.
  if (dump.size() < 100) return shot;
  const uint32_t headerSize = bigEndian(dump, 0);
  const uint32_t width = bigEndian(dump, 16), height = bigEndian(dump, 20);
  const uint32_t byteOrder = bigEndian(dump, 28), bitsPerPixel = bigEndian(dump, 44);
  const uint32_t bytesPerLine = bigEndian(dump, 48);
  const uint32_t masks[3] = {bigEndian(dump, 56), bigEndian(dump, 60), bigEndian(dump, 64)};
  const uint32_t colours = bigEndian(dump, 76);
  // Pixels start after the header and 12 bytes per colormap entry: for a header of 100 bytes and
  // 256 colours, 100 + 3072 = 3172.
  const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
  const uint32_t bytesPerPixel = bitsPerPixel / 8;
  // A rejected dump returns width 0, which waitForScreen treats as no screenshot; the 16384 limits
  // keep width × bytes per pixel within 32 bits.
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || width > 16384 || height > 16384 ||
      colours > 65536 || bytesPerLine < width * bytesPerPixel ||
      dump.size() < pixels + size_t(bytesPerLine) * height) {
    return shot;
  }
  shot.width = int(width);
  shot.height = int(height);
  shot.rgb.resize(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(dump.data() + pixels + size_t(y) * bytesPerLine +
                                                       size_t(x) * bytesPerPixel);
      uint32_t value = 0;
      for (uint32_t b = 0; b < bytesPerPixel; ++b) {
        // byteOrder 0 puts the least significant byte first. Otherwise the bytes are reversed: 00
        // FF 80 40 at 32 bits gives 0x00FF8040.
        const uint32_t byte = p[byteOrder == 0 ? b : bytesPerPixel - 1 - b];
        value |= byte << (8 * b);
      }
      for (int c = 0; c < 3; ++c) {
        // Each channel is its mask's bits shifted down to bit 0: 0x00FF8040 with mask 0x00FF0000
        // gives 0xFF.
        shot.rgb[(size_t(y) * width + x) * 3 + c] = uint8_t((value & masks[c]) >> lowestBit(masks[c]));
      }
    }
  }
  return shot;
}

}  // namespace

// group_ is both the leader's pid and the group id. WNOHANG reaps the leader only if it has
// exited.
bool BackgroundProcess::running() {
  if (group_ <= 0) return false;
  int status = 0;
  if (waitpid(group_, &status, WNOHANG) == group_) {
    // The leader is gone; whatever it left in the group goes too.
    kill(-group_, SIGKILL);
    group_ = -1;
    return false;
  }
  return true;
}

// Sends SIGTERM to the group and polls for up to 100 × 20 ms = 2 s, then kills and waits. Setting
// group_ to -1 makes a second stop, such as the one the destructor makes, do nothing.
void BackgroundProcess::stop() {
  if (group_ <= 0) return;
  kill(-group_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(group_, nullptr, WNOHANG) == group_) {
      kill(-group_, SIGKILL);
      group_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-group_, SIGKILL);
  waitpid(group_, nullptr, 0);
  group_ = -1;
}

// On any failure problem_ is set and server_ stays -1, so running() is false.
VirtualDisplay::VirtualDisplay(int width, int height) {
  if (!onPath("Xvfb")) {
    problem_ = "Xvfb is not installed (scripts/install-deps.sh installs it): the desktop test cannot run";
    return;
  }
  int numberPipe[2];
  if (pipe(numberPipe) != 0) {
    problem_ = "no pipe for Xvfb's display number";
    return;
  }
  // For example, 1280 × 1024 gives "1280x1024x24".
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The write end's descriptor number is passed as text; fork leaves it open in the child for Xvfb
  // to write to.
  const std::string fd = std::to_string(numberPipe[1]);
  const pid_t child = fork();
  // The child leads its own group so stopping it also ends anything it starts; its standard
  // streams go to /dev/null.
  if (child == 0) {
    setpgid(0, 0);
    close(numberPipe[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // -displayfd: the server takes the first free display number and writes it to the pipe.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br",
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    // If exec fails the child exits, the pipe's last write end closes, read returns 0 and the
    // number stays empty.
    _exit(127);
  }
  // The parent closes its write end so the pipe reports end of file once the child is gone.
  close(numberPipe[1]);
  std::string number;
  pollfd wait{numberPipe[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Reads one byte at a time until a newline, end of file or the 20 s deadline; poll wakes every
  // 100 ms to recheck the deadline.
  while (child > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(&wait, 1, 100) > 0) {
      char c = 0;
      if (read(numberPipe[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
  }
  close(numberPipe[0]);
  // A failed fork (child -1) or no number counts as not started; a started child's group is killed
  // and reaped.
  if (child <= 0 || number.empty()) {
    problem_ = "Xvfb did not start";
    if (child > 0) {
      kill(-child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    return;
  }
  server_ = child;
  // For example, "1" becomes ":1".
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (server_ <= 0) return;
  // The temporary stops the server's group; its own destructor calls stop again, which does
  // nothing once group_ is -1.
  BackgroundProcess(server_).stop();
}

BackgroundProcess VirtualDisplay::start(const std::string& command) const {
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    setenv("DISPLAY", name_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Both parent and child call setpgid, so the group exists before the returned object can signal
  // it, whichever runs first. A failed fork returns a process of -1, which stop ignores.
  if (child > 0) setpgid(child, child);
  return BackgroundProcess(child);
}

std::string VirtualDisplay::run(const std::string& command) const {
  // WAYLAND_DISPLAY is removed so programs connect to this X server; only standard output is
  // captured, and a failed popen gives an empty string.
  std::FILE* pipe = popen(("env -u WAYLAND_DISPLAY DISPLAY=" + name_ + " " + command).c_str(), "r");
  if (!pipe) return {};
  std::string out = readAll(pipe);
  pclose(pipe);
  return out;
}

Screenshot VirtualDisplay::screenshot() const {
  return decodeWindowDump(run("xwd -root -silent 2>/dev/null"));
}

Screenshot VirtualDisplay::waitForScreen(const std::function<bool(const Screenshot&)>& ready,
                                         double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Screenshot shot = screenshot();
  // width > 0 is tested first, so `ready` never sees an empty shot; the last shot is returned even
  // if it was never accepted.
  while (!(shot.width > 0 && ready(shot)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot = screenshot();
  }
  return shot;
}

void VirtualDisplay::click(int x, int y) const {
  // The pointer arrives first and rests, so the dialog sees it hover before the press.
  run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  run("xdotool mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run("xdotool mouseup 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}
