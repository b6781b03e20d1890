// `quill --dev` as a child process under the offscreen driver, driven by --dev-script: live
// reload of scriplets, effects, textures and the description (with the last good version kept
// through a broken file), seeks that give the frames a capture makes, pause and loop, content
// errors that do not end the player, and the refusal of packs.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/fixture_images.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

// An RGB triple compared field by field through the defaulted operator==, so EXPECT_EQ can compare
// a capture's centre with an expected colour; {-1, -1, -1} stands for a picture that could not be
// read.
struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};

// Lets gtest print a Colour readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Indexes row height/2, column width/2 and takes the first three channels as red, green, blue; for
// a 64 × 48 RGB capture that is (24 * 64 + 32) * 3 = 4704.
Colour centreOf(const fs::path& png) {
  const DecodedPng picture = readPng(png.string());
  // A zero width gives a colour no test expects, so a missing or unreadable capture fails the
  // comparison instead of indexing an empty pixel buffer.
  if (picture.width == 0) return {-1, -1, -1};
  const size_t at = (static_cast<size_t>(picture.height / 2) * picture.width + picture.width / 2) * picture.channels;
  return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Wraps the scene blocks in one LAYER, with optional TIMETAGS lines and an empty LIGHTS block, in
// the same layout the other tests write by hand.
std::string description(const std::string& scenes, const std::string& tags = "") {
  return "6\n{LAYER\n" + scenes + "}LAYER\n{TIMETAGS\n" + tags + "}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n";
}

// Scene and script share the name; scene("paint", "green 1\n", 1) gives "{SCENE\npaint paint.scr 0
// 1000 1 0 0\ngreen 1\n}SCENE\n", and each caller passes a count equal to its number of parameter
// lines.
std::string scene(const std::string& name, const std::string& parameters = "", int count = 0) {
  return "{SCENE\n" + name + " " + name + ".scr 0 1000 " + std::to_string(count) + " 0 0\n" + parameters + "}SCENE\n";
}

// A demo folder with a splash, the given files, and the command file "cmds" beside it.
fs::path devDemo(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                 const std::string& commands) {
  // The demo goes in a "demo" subfolder and the command file beside it, so the player runs in
  // `folder`: command paths such as demo/paint.scr and capture names like first.png are relative
  // to it.
  const fs::path folder = freshFolder(name);
  writeFile(folder / "demo" / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
  for (const auto& [file, text] : files) writeFile(folder / "demo" / file, text);
  writeFile(folder / "cmds", commands);
  return folder;
}

// Every dev test plays at 64 × 48, which keeps the captures small; their centre pixel is all that
// most tests compare.
PlayerRun runDev(const fs::path& folder) {
  return runPlayerProcess(folder, {"--dev", "--dev-script", "cmds", "--mode", "64x48", "demo/main.demo"});
}

// Draws a solid colour from the scene's extern `green` and the time.
const char* const kPaint =
    "extern float green = 0.0;\n"
    "void render(float t) {\n"
    "  float r = t / 10.0;\n"
    "  if (r > 1) r = 1;\n"
    "  clearColorBuffer(color(r, green, 0, 1));\n"
    "}\n";

// "at 0 pause" holds the time at 0, so kPaint's red term t / 10 stays 0 and the first capture
// shows only the green that the description's "green 1" gives.
TEST(DevProcess, AnEditedScripletDrawsAtOnceAndATypoKeepsTheLastGoodVersion) {
  const fs::path folder = devDemo(
      "dev_scriplet", {{"main.demo", description(scene("paint", "green 1\n", 1))}, {"paint.scr", kPaint}},
      "at 0 pause\n"
      "at 0.1 capture first.png\n"
      "at 0.2 write demo/paint.scr extern float green = 0.0;\\nvoid render(float t) { clearColorBuffer(color(0, green, 1, 1)); }\n"
      "at 0.5 capture edited.png\n"
      "at 0.6 write demo/paint.scr extern float green = 0.0;\\nvoid render(float t) {\\n  clearColorBuffer(color(1, 1, 1, 1)\\n}\n"
      "at 1.0 capture broken.png\n"
      "at 1.1 write demo/paint.scr void render(float t) { clearColorBuffer(color(1, 0, 0, 1)); }\n"
      "at 1.5 capture fixed.png\n"
      "at 1.6 quit\n");
  const PlayerRun run = runDev(folder);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(centreOf(folder / "first.png"), (Colour{0, 255, 0}));
  // The scene's extern value from the description reaches the new build.
  EXPECT_EQ(centreOf(folder / "edited.png"), (Colour{0, 255, 255}));
  // The broken build is refused and the blue-green version from 0.2 s goes on drawing.
  EXPECT_EQ(centreOf(folder / "broken.png"), (Colour{0, 255, 255}));
  EXPECT_TRUE(contains(run.output, "paint.scr:4:1: error:")) << run.output;
  EXPECT_TRUE(contains(run.output, "reloading paint.scr failed; the last good version goes on")) << run.output;
  EXPECT_EQ(centreOf(folder / "fixed.png"), (Colour{255, 0, 0}));
  // Searching only after "failed" proves the reload of the fixed file came after the failed one,
  // not before it.
  EXPECT_TRUE(contains(run.output.substr(run.output.find("failed")), "dev: reloaded paint.scr")) << run.output;
}

// Draws the picture with point sampling; from t = 1 it draws it again through each pass of the
// effect's "Tint" technique, so before 1 s the texture shows and after it the tint colour does.
const char* const kTinted = R"(
texture picture;
effect tint;
void init() {
  picture = createTextureFromFile("tex/pic.png");
  tint = createEffectFromFile("tint.fx");
}
void render(float t) {
  drawOp_enableZ(0);
  textureOp_null();
  blendOp_null();
  setSamplerState(0, 0);
  picture.renderOverlay(0, 0);
  if (t < 1) return;
  tint.setTechnique("Tint");
  uint passes = 0;
  tint.begin(passes, 0);
  for (uint i = 0; i < passes; i++) {
    tint.beginPass(i);
    picture.renderOverlay(0, 0);
    tint.endPass();
  }
  tint.end();
}
)";

// The effect text with a literal backslash-n between its two lines, so it fits on one command-file
// line; tintEffect("1.0, 1.0") gives float4 only three values, the broken version this test
// writes.
std::string tintEffect(const std::string& rgb) {
  return "float4 Tint(float2 uv : TEXCOORD0) : COLOR0 { return float4(" + rgb + ", 1.0); }\\n"
         "technique Tint { pass Only { PixelShader = compile ps_2_0 Tint(); ZEnable = FALSE; } }";
}

TEST(DevProcess, EditedTexturesAndEffectsReplaceTheirObjectsInPlace) {
  std::string tint = tintEffect("1.0, 0.0, 1.0");
  // The first tint.fx is written directly rather than through the command file, so each
  // two-character escape is turned into a real line break here.
  for (size_t at = tint.find("\\n"); at != std::string::npos; at = tint.find("\\n")) tint.replace(at, 2, "\n");
  const fs::path folder = devDemo(
      "dev_content", {{"main.demo", description(scene("tinted"))}, {"tinted.scr", kTinted}, {"tint.fx", tint}},
      "at 0 pause\n"
      "at 0.1 capture picture.png\n"
      "at 0.2 copy blue.png demo/tex/pic.png\n"
      "at 0.4 capture new_picture.png\n"
      "at 0.5 seek 2\n"
      "at 0.6 capture tinted.png\n"
      "at 0.7 write demo/tint.fx " + tintEffect("0.0, 1.0, 1.0") + "\n"
      "at 1.0 capture new_tint.png\n"
      "at 1.1 write demo/tint.fx " + tintEffect("1.0, 1.0") + "\n"
      "at 1.5 capture broken_tint.png\n"
      "at 1.6 quit\n");
  // Binary PNG files are written after devDemo, which takes only text; blue.png stays outside the
  // demo folder until the command at 0.2 s copies it over pic.png.
  writeFile(folder / "demo" / "tex" / "pic.png", encodeSolidPng(4, 4, 255, 0, 0));
  writeFile(folder / "blue.png", encodeSolidPng(4, 4, 0, 0, 255));
  const PlayerRun run = runDev(folder);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Paused at 0, below 1 s, so only the red texture shows; after "seek 2" the magenta tint covers
  // it, and the broken effect leaves the cyan one in place.
  EXPECT_EQ(centreOf(folder / "picture.png"), (Colour{255, 0, 0}));
  EXPECT_EQ(centreOf(folder / "new_picture.png"), (Colour{0, 0, 255}));
  EXPECT_EQ(centreOf(folder / "tinted.png"), (Colour{255, 0, 255}));
  EXPECT_EQ(centreOf(folder / "new_tint.png"), (Colour{0, 255, 255}));
  EXPECT_EQ(centreOf(folder / "broken_tint.png"), (Colour{0, 255, 255}));
  EXPECT_TRUE(contains(run.output, "tint.fx(2): pass 'Only', Tint(): ERROR")) << run.output;
  EXPECT_TRUE(contains(run.output, "reloading tint.fx failed")) << run.output;
}

// Unpaused at first, so the seek to 7 is captured at once; the later seeks happen while paused.
TEST(DevProcess, SeeksBackAndForthGiveTheFramesACaptureMakes) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"main.demo", description(scene("paint"))}, {"paint.scr", kPaint}};
  const fs::path folder = devDemo("dev_seek", files,
                                  "at 0.2 seek 7\nat 0.2 capture at7.png\n"
                                  "at 0.3 pause\nat 0.3 seek 2\nat 0.3 capture at2.png\n"
                                  "at 0.4 seek 4.5\nat 0.4 capture at4.5.png\nat 0.5 quit\n");
  const PlayerRun run = runDev(folder);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Each time also names its capture, at<time>.png; kPaint without an extern value draws red t /
  // 10, so 2, 4.5 and 7 s give different frames, red about 178 at 7 s.
  for (const char* time : {"7", "2", "4.5"}) {
    const fs::path captured = freshFolder(std::string("dev_seek_capture_") + time);
    writeFile(captured / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
    // A second folder with the same files but no command file, rendered by the normal capture path
    // at the same time for a pixel-exact reference.
    for (const auto& [file, text] : files) writeFile(captured / file, text);
    const PlayerRun capture =
        runPlayerProcess(captured, {"--capture", "out", "--fps", "2", "--from", time, "--frames", "1",
                                    "--mode", "64x48", "main.demo"});
    ASSERT_EQ(capture.exitCode, 0) << capture.output;
    const DecodedPng expected = readPng((captured / "out" / "frame_00000.png").string());
    const DecodedPng seeked = readPng((folder / ("at" + std::string(time) + ".png")).string());
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(seeked.width, expected.width);
    EXPECT_TRUE(seeked.pixels == expected.pixels) << time << ": " << centreOf(folder / ("at" + std::string(time) + ".png"));
  }
}

// The tags "drop 5" and "late 9" give "key 2" its target: the second tag, at 9 s.
TEST(DevProcess, PauseHoldsTheTimeAndALoopWraps) {
  const fs::path folder = devDemo(
      "dev_transport", {{"main.demo", description(scene("paint"), "drop 5\nlate 9\n")}, {"paint.scr", kPaint}},
      "at 0.5 time\nat 0.5 pause\nat 1.5 time\nat 1.5 key .\nat 1.5 key .\nat 1.6 time\n"
      "at 1.6 resume\nat 1.6 loop 2 2.5\nat 1.6 seek 2\nat 2.3 time\n"
      "at 2.3 key l\nat 2.3 key 2\nat 2.4 time\nat 2.4 key home\nat 2.5 time\nat 2.5 quit\n");
  const PlayerRun run = runDev(folder);
  // Two frame steps from 0.5 s give 0.5 + 2/30 = 0.567; the line after must be the next "time"
  // report, so the time held still until then. Playing from 2 s for 0.7 s reaches 2.7, which the 2
  // to 2.5 s loop wraps back by 0.5 to 2.2.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Paused at 0.5 s for a second of frames; two frame steps; 0.7 s of playing in a loop
  // from 2 to 2.5 s; the loop off and the second tag, 0.1 s of playing; home, 0.1 s.
  for (const char* expected : {"demo time 0.500\n", "demo time 0.500\ndev-script: demo time 0.567\n",
                               "demo time 2.200\n", "demo time 9.100\n", "demo time 0.100\n"}) {
    EXPECT_TRUE(contains(run.output, expected)) << expected << run.output;
  }
}

// A quiet 8,000 Hz mono 16-bit WAVE file of `seconds`.
std::vector<uint8_t> quietWave(int seconds) {
  // 20 s gives 20 * 8000 * 2 = 320,000 bytes of silent samples.
  const uint32_t dataBytes = static_cast<uint32_t>(seconds) * 8000 * 2;
  std::vector<uint8_t> bytes;
  auto text = [&bytes](const char* four) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(four[i]));
  };
  // Writes `size` bytes of the value, lowest first, as WAVE's little-endian fields need.
  auto word = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  text("RIFF");
  // The RIFF size counts everything after its own eight bytes: the rest of the 44-byte header (36)
  // plus the data.
  word(36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  word(16, 4);
  word(1, 2);  // PCM
  word(1, 2);  // mono
  word(8000, 4);
  // Byte rate 8000 * 2 and block alignment 2 follow from one 16-bit channel.
  word(16000, 4);
  word(2, 2);
  word(16, 2);
  text("data");
  word(dataBytes, 4);
  bytes.resize(bytes.size() + dataBytes, 0);
  return bytes;
}

// The "music M" of the command file's `time` line after "demo time T".
double musicAfter(const std::string& output, const std::string& demoTime) {
  const std::string marker = "demo time " + demoTime + ", music ";
  const size_t at = output.find(marker);
  // Returns -1 when the report is missing, which fails the EXPECT_GE below since both seek targets
  // are positive.
  return at == std::string::npos ? -1.0 : std::stod(output.substr(at + marker.size()));
}

TEST(DevProcess, TheMusicFollowsSeeksAndWaitsWhilePaused) {
  const fs::path folder = devDemo(
      "dev_music", {{"main.demo", description(scene("music"))},
                    {"music.scr", "void init() { startMusic(\"music.wav\"); }\nvoid render(float t) {}\n"}},
      "at 0.5 seek 12\nat 0.52 time\nat 0.6 pause\nat 0.7 seek 3\nat 1.0 resume\nat 1.02 time\nat 1.2 quit\n");
  writeFile(folder / "demo" / "music.wav", quietWave(20));
  const PlayerRun run = runDev(folder);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The music plays on the wall clock, the headless frames on a virtual one: one frame after
  // the seek the music is at or a little past where the seek put it (the mixing buffer, the
  // frame's own time), and far from where it would be had it not followed (near 1 s, or past
  // 12 s).
  for (const auto& [demoTime, seekTarget] : {std::pair<const char*, double>{"12.033", 12.0}, {"3.033", 3.0}}) {
    const double music = musicAfter(run.output, demoTime);
    EXPECT_GE(music, seekTarget) << run.output;
    EXPECT_LT(music, seekTarget + 0.9) << run.output;
  }
}

// The rewritten description adds a green scene from 2 s after paint in the same layer, so at the
// held time of 3 s the green one is what shows.
TEST(DevProcess, AnEditedDescriptionRebuildsTheTimelineAtTheSameTime) {
  const fs::path folder = devDemo(
      "dev_description", {{"main.demo", description(scene("paint"))}, {"paint.scr", kPaint},
                          {"green.scr", "void render(float t) { clearColorBuffer(color(0, 1, 0, 1)); }\n"}},
      "at 0.3 pause\nat 0.3 seek 3\n"
      "at 0.4 write demo/main.demo 6\\n{LAYER\\n{SCENE\\npaint paint.scr 0 1000 0 0 0\\n}SCENE\\n"
      "{SCENE\\ngreen green.scr 2 1000 0 0 0\\n}SCENE\\n}LAYER\\n{TIMETAGS\\n}TIMETAGS\\n\\n{LIGHTS\\n}LIGHTS\\n\n"
      "at 0.7 time\nat 0.7 capture rebuilt.png\n"
      "at 0.8 write demo/main.demo 6\\n{LAYER\\n{SCENE\\n}LAYER\\n\n"
      "at 1.1 capture broken.png\nat 1.2 quit\n");
  // The second write leaves a SCENE block unclosed; the refused description keeps the rebuilt
  // timeline and its green picture.
  const PlayerRun run = runDev(folder);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "dev: rebuilt the timeline from main.demo")) << run.output;
  EXPECT_TRUE(contains(run.output, "demo time 3.000")) << run.output;
  EXPECT_EQ(centreOf(folder / "rebuilt.png"), (Colour{0, 255, 0}));
  EXPECT_TRUE(contains(run.output, "reloading main.demo failed")) << run.output;
  EXPECT_EQ(centreOf(folder / "broken.png"), (Colour{0, 255, 0}));
}

// The lost scene draws blue despite its missing texture, and the scene with the syntax error draws
// nothing over it, so blue at the centre shows playing went on.
TEST(DevProcess, ContentErrorsAreShownAndPlayingGoesOn) {
  const char* const kMissingTexture =
      "texture picture;\nvoid init() { picture = createTextureFromFile(\"gone.png\"); }\n"
      "void render(float t) { clearColorBuffer(color(0, 0, 1, 1)); }\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"main.demo", description(scene("lost") + scene("typo"))},
      {"lost.scr", kMissingTexture},
      {"typo.scr", "void render(float t) { nothing( }\n"}};
  const fs::path folder = devDemo("dev_errors", files, "at 0.3 capture playing.png\nat 0.4 quit\n");
  const PlayerRun run = runDev(folder);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "gone.png")) << run.output;
  EXPECT_TRUE(contains(run.output, "typo.scr:1:")) << run.output;
  EXPECT_EQ(centreOf(folder / "playing.png"), (Colour{0, 0, 255}));

  // The same demo ends the normal player.
  const PlayerRun normal = runPlayerProcess(folder / "demo", {"--capture", "out", "--frames", "1", "--mode", "64x48", "main.demo"});
  EXPECT_NE(normal.exitCode, 0) << normal.output;
}

// The folder is empty: the pack refusal comes from the name "demo.dat" alone, before any file is
// read, and --dev-script without --dev is refused with the same exit code 2.
TEST(DevProcess, RefusesPacksAndCaptureOptions) {
  const fs::path folder = freshFolder("dev_refusals");
  const PlayerRun pack = runPlayerProcess(folder, {"--dev", "demo.dat"});
  EXPECT_EQ(pack.exitCode, 2) << pack.output;
  EXPECT_TRUE(contains(pack.output, "--dev plays a demo folder, and \"demo.dat\" is a pack")) << pack.output;
  const PlayerRun capture = runPlayerProcess(folder, {"--dev", "--capture", "out", "main.demo"});
  EXPECT_EQ(capture.exitCode, 2) << capture.output;
  const PlayerRun script = runPlayerProcess(folder, {"--dev-script", "cmds", "main.demo"});
  EXPECT_EQ(script.exitCode, 2) << script.output;
}

}  // namespace
