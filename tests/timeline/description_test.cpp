// Reading demo descriptions: the documented example, keyword and closing-line rules, parameter
// values, includes with their time mapping, the PRT pool and lights blocks, the older token-only
// layout, and every failure with its message.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "render/state/light_schemes.h"
#include "tests/timeline/demo_fixture.h"
#include "timeline/prt_pool.h"

namespace {

// This is the smallest scriplet used here: it defines only render, which is enough for a scene to
// compile.
constexpr const char* kRenderOnly = "void render(float t) {}\n";

// Wraps one scene block in a version 6 description with a single layer. The block supplies the
// scene lines and its own "}SCENE" line, and the empty tags, pool and lights tail follows.
std::string oneScene(const std::string& sceneBlock) {
  return "6\n{LAYER\n{SCENE\n" + sceneBlock + "}LAYER\n" + kNoTagsNoLights;
}

using DescriptionTest = DemoFolderTest;

// A scene header gives name, scriplet, start, end and a parameter count, then two more numbers.
// For intro, "2 0 0" announces the two lines script_pos_x and __locked. For cam1, "0 1 0"
// announces no parameters and marks a camera, followed by a key count of 2 and two key lines. The
// line after }TIMETAGS holds no keyword and is skipped.
TEST_F(DescriptionTest, ReadsTheDocumentedExample) {
  write("intro.scr", kRenderOnly);
  ASSERT_TRUE(load(
      "6\n"
      "{LAYER\n"
      "{SCENE\n"
      "intro intro.scr 0 12.5 2 0 0\n"
      "script_pos_x 1.5\n"
      "__locked\n"
      "}SCENE\n"
      "{SCENE\n"
      "cam1 none 0 12.5 0 1 0\n"
      "2\n"
      "0 0 1 0 0 -10 0 0 0 0 1 0 0.1 100\n"
      "0 12.5 1 10 0 -10 0 0 0 0 1 0 0.5 200\n"
      "}SCENE\n"
      "}LAYER\n"
      "{TIMETAGS\n"
      "drop 8.25\n"
      "}TIMETAGS\n"
      "this line is skipped\n"
      "{LIGHTS\n"
      "}LIGHTS\n"))
      << printed;
  EXPECT_EQ(printed, "");
  ASSERT_EQ(demo->layers.size(), 1u);
  ASSERT_EQ(demo->layers[0].size(), 2u);

  const Scene& intro = demo->findScene("intro");
  EXPECT_EQ(intro.scriplet, "intro.scr");
  EXPECT_EQ(intro.start, 0.0f);
  EXPECT_EQ(intro.end, 12.5f);
  EXPECT_TRUE(intro.compiled);
  EXPECT_TRUE(intro.locked);
  EXPECT_TRUE(intro.enabled);
  EXPECT_TRUE(intro.isScriptScene());
  EXPECT_EQ(externValue("intro", "script_pos_x"), "1.5");
  // Parameters missing from the file get defaults: scale and direction components read "1", tag
  // names are empty, and the end time is written with six decimals.
  EXPECT_EQ(externValue("intro", "script_scal_y"), "1");
  EXPECT_EQ(externValue("intro", "script_dir_x"), "1");
  EXPECT_EQ(externValue("intro", "script_time_end"), "12.500000");
  EXPECT_EQ(externValue("intro", "script_tag_start"), "");

  const Scene& camera = demo->findScene("cam1");
  EXPECT_TRUE(camera.isCamera);
  EXPECT_EQ(camera.parentName, "");
  ASSERT_EQ(camera.keyTrack.keys.size(), 2u);
  EXPECT_EQ(camera.keyTrack.trackMode, 0);
  EXPECT_EQ(camera.keyTrack.keys[1].time, 12.5f);
  // A key line reads type, time, weight, position, target, up, near and far plane, so "0 12.5 1 10
  // 0 -10 ... 0.5 200" gives position.x 10 and far plane 200.
  EXPECT_EQ(camera.keyTrack.keys[1].position.x, 10.0f);
  EXPECT_EQ(camera.keyTrack.keys[1].farPlane, 200.0f);
  EXPECT_EQ(externValue("cam1", "script_pos_x"), "<absent>");

  EXPECT_EQ(demo->timeTags.at("drop"), 8.25f);
  EXPECT_EQ(demo->tagSource.at("drop"), "");
  // An unknown name returns the shared noScene object, named "NoScene", instead of failing.
  EXPECT_EQ(&demo->findScene("unknown"), &demo->noScene);
  EXPECT_EQ(demo->noScene.name, "NoScene");
}

// Keywords are found as substrings, so text before or after them on the line does not stop the
// match, even in "x{TIMETAGS".
TEST_F(DescriptionTest, KeywordsMatchAnywhereInTheirLine) {
  write("s.scr", kRenderOnly);
  ASSERT_TRUE(load(
      "6 the version line may go on\n"
      "  {LAYER first layer\n"
      "\t {SCENE  // opens a scene\n"
      "s s.scr 1 2 0 0 0\n"
      "} end of it: }SCENE\n"
      "-- }LAYER --\n"
      "x{TIMETAGS\n"
      "}TIMETAGS\n"
      "anything\n"
      "lights: {LIGHTS\n"
      "}LIGHTS\n"))
      << printed;
  EXPECT_EQ(demo->findScene("s").start, 1.0f);
}

// One stray line after the declared parameter lines is skipped before }SCENE, but a second one
// fails the load. A curve scene's "2 1 2" header (version 2, mode 1, two points) and its point
// lines come before "}SCENE".
TEST_F(DescriptionTest, SceneClosingLines) {
  write("s.scr", kRenderOnly);
  struct Case {
    const char* what;
    const char* block;
    bool loads;
  } cases[] = {
      {"closing line right after the last parameter", "s s.scr 0 1 1 0 0\nscript_pos_x 1\n}SCENE\n",
       true},
      {"one extra line", "s s.scr 0 1 1 0 0\nscript_pos_x 1\nnote\n}SCENE\n", true},
      {"two extra lines", "s s.scr 0 1 1 0 0\nscript_pos_x 1\nnote\nnote\n}SCENE\n", false},
      {"no parameters", "s s.scr 0 1 0 0 0\n}SCENE\n", true},
      {"curve data then the closing line", "c none 0 1 0 0 1\n2 1 2\n0 0 1\n1 10 1\n}SCENE\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(oneScene(c.block)), c.loads);
    EXPECT_EQ(printed, c.loads ? "" : "Error searching for }SCENE\n");
  }
}

// Only the one blank after the key is removed, and a trailing carriage return is dropped:
// "script_tag_start  drop" keeps " drop", and inner blanks as in "2.5 units" stay. The count of 4
// includes the flag line __disabled, which clears enabled.
TEST_F(DescriptionTest, ParameterValuesDropOnlyTheSeparatingBlank) {
  write("s.scr", kRenderOnly);
  ASSERT_TRUE(load(oneScene(
      "s s.scr 0 1 4 0 0\n"
      "script_tag_start  drop\n"
      "script_tag_end verse\r\n"
      "speed 2.5 units\n"
      "__disabled\n"
      "}SCENE\n")))
      << printed;
  const Scene& scene = demo->findScene("s");
  EXPECT_EQ(scene.tagStart, " drop");
  EXPECT_EQ(scene.tagEnd, "verse");
  EXPECT_FALSE(scene.enabled);
  EXPECT_EQ(externValue("s", "script_tag_start"), " drop");
  EXPECT_EQ(externValue("s", "speed"), "2.5 units");
}

// A missing scriplet file still lets the description load; the scene stays uncompiled but keeps
// its parameters.
TEST_F(DescriptionTest, MissingScripletKeepsTheSceneUncompiled) {
  ASSERT_TRUE(load(oneScene("ghost nothere.scr 0 1 1 0 0\nscript_pos_x 3\n}SCENE\n")));
  const Scene& scene = demo->findScene("ghost");
  EXPECT_EQ(scene.name, "ghost");
  EXPECT_FALSE(scene.compiled);
  EXPECT_EQ(externValue("ghost", "script_pos_x"), "3");
}

TEST_F(DescriptionTest, CompileErrorEndsTheProcess) {
  // The threadsafe style runs the death test in a freshly started copy of the test program. The
  // expected output escapes the parentheses because it is a regular expression.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  write("bad.scr", "void render(float t) { this is not a script }\n");
  // The process ends inside the reader, so what the reader holds is not freed.
  auto loadWithoutLeakCheck = [this] {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    load(oneScene("bad bad.scr 0 1 0 0 0\n}SCENE\n"));
  };
  EXPECT_EXIT(loadWithoutLeakCheck(), testing::ExitedWithCode(255),
              "Error compiling scene \\(bad\\) - Abort");
}

// Scenes in a layer are sorted by start time, and equal starts keep file order: "first" and
// "second" (both 1) come before "late" (5). The empty middle layer is kept, and sceneIndex holds
// the layer and the position after sorting.
TEST_F(DescriptionTest, EqualStartsKeepFileOrderAndLaterStartsSort) {
  write("s.scr", kRenderOnly);
  ASSERT_TRUE(load(
      "6\n{LAYER\n"
      "{SCENE\nlate s.scr 5 9 0 0 0\n}SCENE\n"
      "{SCENE\nfirst s.scr 1 9 0 0 0\n}SCENE\n"
      "{SCENE\nsecond s.scr 1 9 0 0 0\n}SCENE\n"
      "}LAYER\n{LAYER\n}LAYER\n{LAYER\n"
      "{SCENE\ntop s.scr 0 9 0 0 0\n}SCENE\n"
      "}LAYER\n" +
      std::string(kNoTagsNoLights)))
      << printed;
  ASSERT_EQ(demo->layers.size(), 3u);
  std::vector<std::string> order;
  for (const Scene& scene : demo->layers[0]) order.push_back(scene.name);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late"}));
  EXPECT_TRUE(demo->layers[1].empty());
  EXPECT_EQ(demo->sceneIndex.at("top"), SceneLocation(2, 0));
  EXPECT_EQ(demo->sceneIndex.at("late"), SceneLocation(0, 2));
}

// The included scenes end at 40 while "inc" spans 10 to 30, so times map as 10 + t × 0.5: "first"
// 0 to 8 becomes 10 to 14, "last" 20 to 40 becomes 20 to 30, and the tag "four" at 4 becomes 12.
TEST_F(DescriptionTest, IncludeStretchesTheIncludedTimeline) {
  write("s.scr", kRenderOnly);
  write("part.demo",
        "6\n{LAYER\n"
        "{SCENE\nlast s.scr 20 40 1 0 0\nscript_pos_y 2\n}SCENE\n"
        "{SCENE\nfirst s.scr 0 8 0 0 0\n}SCENE\n"
        "{SCENE\npath none 0 40 0 0 2\n1\n0 0 1 0 0 0 0 0 0 0 1 0 0.1 100\n}SCENE\n"
        "}LAYER\n{LAYER\n"
        "{SCENE\ncam none 0 40 0 1 0\n"
        "2\n0 5 1 0 0 0 0 0 1 0 1 0 0.1 100\n0 10 1 0 0 0 0 0 1 0 1 0 0.1 100\n}SCENE\n"
        "}LAYER\n"
        "{TIMETAGS\nfour 4\n}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n");
  ASSERT_TRUE(load(
      "6\n{LAYER\n"
      "{SCENE\ninc INCLUDE:part.demo 10 30 1 0 0\nscript_pos_x 5\n}SCENE\n"
      "}LAYER\n{LAYER\n}LAYER\n"
      "{TIMETAGS\ntop 1\n}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n"))
      << printed;

  // Script scenes from the include get the file name and an underscore in front of their names and
  // record the file as their parent.
  const Scene& last = demo->findScene("part.demo_last");
  EXPECT_FLOAT_EQ(last.start, 20.0f);
  EXPECT_FLOAT_EQ(last.end, 30.0f);
  EXPECT_EQ(last.parentName, "part.demo");
  EXPECT_EQ(externValue("part.demo_last", "script_pos_y"), "2");
  EXPECT_EQ(externValue("part.demo_last", "script_time_start"), "20.000000");
  const Scene& first = demo->findScene("part.demo_first");
  EXPECT_FLOAT_EQ(first.start, 10.0f);
  EXPECT_FLOAT_EQ(first.end, 14.0f);

  // Camera and path scenes keep their own names; the camera's last key moves to its duration.
  const Scene& camera = demo->findScene("cam");
  // The included layers are laid over the main demo's from layerBase 0, so the camera in
  // part.demo's second layer lands in layer 1; its keys at 5 and 10 end up at 15 and 20.
  EXPECT_EQ(demo->sceneIndex.at("cam").first, 1);
  EXPECT_EQ(camera.parentName, "part.demo");
  EXPECT_FLOAT_EQ(camera.keyTrack.keys.back().time, 20.0f);
  EXPECT_FLOAT_EQ(camera.keyTrack.keys.front().time, 15.0f);
  EXPECT_TRUE(demo->findScene("path").isPath);

  // The including scene stays as a scriptless placeholder with scriplet "INCLUDE" and its own
  // parameters.
  const Scene& placeholder = demo->findScene("inc");
  EXPECT_TRUE(placeholder.noScript);
  EXPECT_EQ(placeholder.scriplet, "INCLUDE");
  EXPECT_EQ(externValue("inc", "script_pos_x"), "5");

  EXPECT_FLOAT_EQ(demo->timeTags.at("four"), 12.0f);
  EXPECT_EQ(demo->tagSource.at("four"), "part.demo");
  EXPECT_FLOAT_EQ(demo->timeTags.at("top"), 1.0f);
  EXPECT_EQ(demo->includedFiles.count("part.demo"), 1u);
  // The reader is back at its top-level state.
  EXPECT_EQ(demo->timeScale, 1.0f);
  EXPECT_EQ(demo->timeOffset, 0.0f);
  EXPECT_EQ(demo->layerBase, 0);
  EXPECT_EQ(demo->namePrefix, "");
}

TEST_F(DescriptionTest, PrtPoolAndLightSchemes) {
  ASSERT_TRUE(load(
      "6\n{LAYER\n}LAYER\n{TIMETAGS\n}TIMETAGS\n"
      "{PRTPOOL\n"
      "statue\n"
      "statue.x\r\n"
      "blocker.x\n"
      "third.x\n"
      "prtlights\n"
      "512 2 0 6 3\n"
      "1 1 3 0 4 0 5 0.05 0.0001\n"
      "refine notes\n"
      "7 8\n"
      "plain\n"
      "plain.x\n\n\nprt\n1024 1 0 6 3\n0\n0 0\n"
      "}PRTPOOL\n"
      "{LIGHTS\n"
      "sun 0 2\n"
      "0 1 0.5 0.25 1 0 -1 0 1.57\n"
      "1 0.2 0.2 0.2 0 5 5 5 3\n"
      "}LIGHTS\n"))
      << printed;
  // "statue" is read as name, mesh, blocker, third file and lighting name lines, then two number
  // lines, a text line and two reserved numbers; the "\r" after statue.x is dropped. "plain"
  // leaves its blocker and third-file lines empty.
  ASSERT_EQ(prtPool.size(), 2u);
  const PRTData& statue = *prtPool.at("statue").get();
  EXPECT_EQ(statue.meshFile, "statue.x");
  EXPECT_EQ(statue.blockerFile, "blocker.x");
  EXPECT_EQ(statue.thirdFile, "third.x");
  EXPECT_EQ(statue.lightingName, "prtlights");
  EXPECT_EQ(statue.numRays, 512);
  EXPECT_EQ(statue.numBounces, 2);
  EXPECT_TRUE(statue.robustRefine);
  EXPECT_EQ(statue.robustMaxSubdiv, 3);
  EXPECT_FALSE(statue.adaptive);
  EXPECT_EQ(statue.adaptiveMaxSubdiv, 4);
  EXPECT_EQ(statue.optionValue, 5);
  EXPECT_FLOAT_EQ(statue.minEdgeLength, 0.05f);
  EXPECT_FLOAT_EQ(statue.adaptiveThreshold, 0.0001f);
  EXPECT_EQ(statue.entryText, "refine notes");
  EXPECT_EQ(statue.reserved1, 7);
  EXPECT_EQ(statue.reserved2, 8);
  EXPECT_EQ(statue.includeFile, "");
  EXPECT_EQ(prtPool.at("plain")->meshFile, "plain.x");
  EXPECT_EQ(prtPool.at("plain")->blockerFile, "");

  // A scheme line gives a name, one number and an entry count of 2. Each entry line holds kind,
  // four colour values, a vector and a value, so the first entry has green 0.5, vector y -1 and
  // value 1.57.
  ASSERT_EQ(lightSchemes.count("sun"), 1u);
  const std::vector<LightSchemeEntry>& sun = lightSchemes.at("sun");
  ASSERT_EQ(sun.size(), 2u);
  EXPECT_EQ(sun[0].kind, 0);
  EXPECT_FLOAT_EQ(sun[0].color.g, 0.5f);
  EXPECT_FLOAT_EQ(sun[0].vector.y, -1.0f);
  EXPECT_FLOAT_EQ(sun[0].value, 1.57f);
  EXPECT_EQ(sun[1].kind, 1);
  EXPECT_FLOAT_EQ(sun[1].value, 3.0f);

  // A new top-level description starts both afresh.
  ASSERT_TRUE(load("6\n{LAYER\n}LAYER\n" + std::string(kNoTagsNoLights)));
  // prtPool and lightSchemes are globals, and the next top-level load empties them.
  EXPECT_TRUE(prtPool.empty());
  EXPECT_TRUE(lightSchemes.empty());
}

// Versions below 6 have no keywords. Counts come first for layers (2), the scenes of each layer (2
// and 0), time tags, pool entries and light schemes, and the pool entry has no lighting-name line.
TEST_F(DescriptionTest, OlderTokenOnlyLayout) {
  write("s.scr", kRenderOnly);
  ASSERT_TRUE(load(
      "4\n"
      "2\n"
      "2\n"
      "a s.scr 0 5 1 0 0\nscript_pos_x 2\n"
      "c none 0 5 0 1 0\n1\n0 0 1 0 0 0 0 0 1 0 1 0 0.1 100\n"
      "0\n"
      "1\n"
      "t1 1.5\n"
      "1\n"
      "pool\nmesh.x\nb.x\nc.x\n256 1 0 4 3 0 0 0\n"
      "1\n"
      "key 0 1\n0 1 1 1 1 0 0 1 0.5\n"))
      << printed;
  ASSERT_EQ(demo->layers.size(), 2u);
  EXPECT_EQ(demo->layers[0].size(), 2u);
  EXPECT_EQ(externValue("a", "script_pos_x"), "2");
  EXPECT_TRUE(demo->findScene("c").isCamera);
  EXPECT_EQ(demo->timeTags.at("t1"), 1.5f);
  EXPECT_EQ(prtPool.at("pool")->meshFile, "mesh.x");
  EXPECT_EQ(prtPool.at("pool")->lightingName, "");
  EXPECT_EQ(prtPool.at("pool")->numRays, 256);
  EXPECT_EQ(lightSchemes.at("key").size(), 1u);

  // Version 1 has no kind token.
  ASSERT_TRUE(load("1\n1\n1\na s.scr 0 5 0 0\n")) << printed;
  EXPECT_TRUE(demo->findScene("a").isScriptScene());
  // The version 1 text ends right after its scene, and the load still succeeds with no time tags.
  EXPECT_TRUE(demo->timeTags.empty());
}

// Each case must fail with exactly the printed message (some print none) and leave timeScale at 1,
// even when an include failed partway.
TEST_F(DescriptionTest, FailuresAndTheirMessages) {
  write("s.scr", kRenderOnly);
  // old.demo is in the older layout and self.demo includes itself; both are refused as includes.
  write("old.demo", "3\n0\n0\n");
  write("self.demo", oneScene("again INCLUDE:self.demo 0 10 0 0 0\n}SCENE\n"));
  std::string longLine(3000, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"version above 6", "7\n{LAYER\n}LAYER\n", ""},
      {"no version", "six\n", ""},
      {"second line not a layer", "6\n{SCENE\n", "Error searching for {LAYER\n"},
      {"no layer end", "6\n{LAYER\n{TIMETAGS\n", "Error searching for }LAYER\n"},
      {"no time tags", "6\n{LAYER\n}LAYER\nnothing\n", "Error searching for {TIMETAGS\n"},
      {"no lights", "6\n{LAYER\n}LAYER\n{TIMETAGS\n}TIMETAGS\nskipped\n{PRTPOOL\n",
       "Error searching for {LIGHTS\n"},
      {"time tags never closed", "6\n{LAYER\n}LAYER\n{TIMETAGS\na 1\n",
       "Error searching for {LIGHTS\n"},
      {"lights never closed", "6\n{LAYER\n}LAYER\n{TIMETAGS\n}TIMETAGS\nx\n{LIGHTS\n", ""},
      {"unreadable scene header", oneScene("s s.scr zero 1 0 0 0\n}SCENE\n"), ""},
      {"parameter line cut off", "6\n{LAYER\n{SCENE\ns s.scr 0 1 2 0 0\nscript_pos_x 1", ""},
      {"key track cut off", oneScene("c none 0 1 0 1 0\n3\n0 0 1 0 0\n}SCENE\n"),
       "Error searching for }SCENE\n"},
      {"forged key count", oneScene("c none 0 1 0 1 0\n-1 4 0 2147483647\n}SCENE\n"),
       "Error searching for }SCENE\n"},
      {"over-long line", "6\n{LAYER\n" + longLine + "\n}LAYER\n" + kNoTagsNoLights,
       "Error searching for }LAYER\n"},
      {"include of a missing file", oneScene("inc INCLUDE:none.demo 0 10 0 0 0\n}SCENE\n"),
       "Error loading include inc\n"},
      {"older layout in an include", oneScene("inc INCLUDE:old.demo 0 10 0 0 0\n}SCENE\n"),
       "CANNOT LOAD MIXED OLD FORMAT DEMOFILE IN INCLUDE MODE\nError loading include inc\n"},
      {"recursive include", oneScene("inc INCLUDE:self.demo 0 10 0 0 0\n}SCENE\n"),
       "Dont event think of recursive demo inclusions !  Abort\nError loading include inc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(load(c.text));
    EXPECT_EQ(printed, c.message);
    EXPECT_EQ(demo->timeScale, 1.0f);
  }
  // A file the store lacks also fails; the load is called directly because the helper would write
  // main.demo first.
  EXPECT_FALSE(demo->load("absent.demo", "", nullptr));
}

// The free name "b" is kept as it is; "a" and "a_1" are taken, so the next suffix, 2, is used.
TEST_F(DescriptionTest, UniqueSceneNames) {
  write("s.scr", kRenderOnly);
  ASSERT_TRUE(load(oneScene("a s.scr 0 1 0 0 0\n}SCENE\n{SCENE\na_1 s.scr 0 1 0 0 0\n}SCENE\n")));
  EXPECT_EQ(demo->makeUniqueSceneName("b"), "b");
  EXPECT_EQ(demo->makeUniqueSceneName("a"), "a_2");
}

}  // namespace
