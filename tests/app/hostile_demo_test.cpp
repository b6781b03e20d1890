// A demo is content from strangers.  Each scriplet below does something a curious or hostile
// demo author would try; the player refuses it, says so naming the file, and goes on drawing
// frames until the scriplet's own endDemo().
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/fixture_images.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

// `message` is a fragment searched for in the player's combined output. An empty message, as in
// the huge_texture case, is found in any output, so for that case only the exit code, frame count
// and escape check matter.
struct HostileCase {
  const char* name;
  const char* body;     // runs in render(t) after the end check, every frame
  const char* message;  // printed once
};

TEST(HostileDemo, EachAttemptIsRefusedNamedAndTheDemoGoesOn) {
  const HostileCase cases[] = {
      {"absolute_read", "string s; loadStringFromFile(\"/etc/passwd\", s); if (strlen(s) > 0) secret = 1;",
       "/etc/passwd: warning: reading refused: the name leaves the demo's folder"},
      {"climbing_read", "string s; loadStringFromFile(\"../../../../etc/hostname\", s); if (strlen(s) > 0) secret = 1;",
       "../../../../etc/hostname: warning: reading refused"},
      {"linked_read", "string s; loadStringFromFile(\"outside.txt\", s); if (strlen(s) > 0) secret = 1;",
       "outside.txt: warning: reading refused"},
      {"climbing_write", "vectorN v(2); v.writeToFile(\"../escape.txt\");",
       "../escape.txt: warning: vectorN.writeToFile refused"},
      {"inner_climbing_write", "vectorN v(2); v.writeToFile(\"sub/../../escape.txt\");",
       "sub/../../escape.txt: warning: vectorN.writeToFile refused"},
      {"huge_vector", "vectorN v(2000000000);",
       "cube.scr:5:3: error: script exception in render() of scene 'cube': a vectorN size of "
       "2000000000 is more than the 67108864 a script may make"},
      {"doubled_string", "string s = \"0123456789abcdef\"; for (int i = 0; i < 40; i++) s += s;",
       "script exception in render() of scene 'cube': a string length of"},
      {"deep_recursion", "dive(0);", "script exception in render() of scene 'cube': Stack overflow"},
      {"huge_texture", "texture big = createTexture(60000, 60000); big.setCurrent(0); big.removeCurrent(0);",
       ""},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so a file written by one case cannot satisfy or spoil the
    // checks of the next.
    const fs::path root = freshFolder(std::string("hostile_") + c.name);
    const fs::path folder = root / "demo";
    fs::create_directories(folder);
    writeFile(root / "outside.txt", "not the demo's");
    // outside.txt lies beside the demo folder, and a symbolic link of the same name lies inside
    // it. A read of the plain name "outside.txt" can therefore reach outside text only through the
    // link.
    fs::create_symlink(fs::absolute(root / "outside.txt"), folder / "outside.txt");
    writeFile(folder / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
    writeFile(folder / "main.demo",
              "6\n{LAYER\n{SCENE\ncube cube.scr 0 10 0 0 0\n}SCENE\n}LAYER\n{TIMETAGS\n}TIMETAGS\n\n"
              "{LIGHTS\n}LIGHTS\n");
    // `secret` is set only if a refused read still returned text, and dive() recurses without end
    // but is called only by the deep_recursion case. The demo ends once t passes 0.35: at 10 fps
    // the frames at 0, 0.1, 0.2, 0.3 and 0.4 s are drawn, the last one asking to end, which gives
    // the five frames checked below.
    writeFile(folder / "cube.scr",
              std::string("int secret = 0;\nint dive(int d) { return dive(d + 1) + 1; }\n"
                          "void render(float t) {\n  if (t > 0.35) endDemo();\n  ") +
                  c.body + "\n}\n");
    const PlayerRun run = runPlayerProcess(
        folder, {"--capture", "out", "--fps", "10", "--mode", "32x24", "main.demo"});
    // Exit code 0 together with the full frame count shows the refusal did not stop the demo.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("capture: 5 frames written"), std::string::npos) << run.output;
    // The check looks for escape.txt beside the demo folder, where both climbing writes would
    // land.
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
  }
}

}  // namespace
