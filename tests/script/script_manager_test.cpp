// Compiling scriplets, calling their entry points and scene functions, and keeping their extern
// variables in step with the host, on the real script engine.
#include "app/script_interface.h"
#include "script/script_manager.h"
#include "script/script_memory.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "script/log_parse_error.h"
#include "script_test_host.h"
#include "store/current_script_folder.h"

namespace {

class ScriptHost : public testing::Test {
 protected:
  ScriptHost() : routines_(scriptTestRoutines()), manager(routines_) {
    // The probe is a global that the test natives fill, so it is reset here; otherwise a value
    // left by an earlier test could make a later check pass.
    scriptTestProbe = ScriptTestProbe{};
  }

  // Because ASSERT_TRUE sits in a void helper, a failed compile returns only from this helper and
  // the calling test goes on, with the error log printed beside the failure.
  void compile(const std::string& name, const std::string& source) {
    std::string errorLog;
    ASSERT_TRUE(compileScriplet(name, source, manager, errorLog)) << errorLog;
  }

  // Returns a reference straight into the module's storage for the named global, so T must match
  // the script's type (float, int, std::string or a float array). A missing name is reported
  // through EXPECT_GE without stopping the test.
  template <typename T>
  T& global(const std::string& scriplet, const char* name) {
    asIScriptModule* module = manager.scriplets.at(scriplet)->module;
    const int index = module->GetGlobalVarIndexByName(name);
    EXPECT_GE(index, 0) << name;
    return *static_cast<T*>(module->GetAddressOfGlobalVar(index));
  }

  // Searches the compiled scriplet's extern records by name. On a miss it records a failure and
  // hands back a static default record, so callers always get a reference to read.
  const ExternVariable& record(const std::string& scriplet, const std::string& name) {
    for (const ExternVariable& r : manager.scriplets.at(scriplet)->externs) {
      if (r.name == name) return r;
    }
    ADD_FAILURE() << "no extern " << name;
    static const ExternVariable none;
    return none;
  }

  // The "(none)" marker is what a test sees whenever getExternValue leaves the string untouched.
  std::string externValue(const std::string& scriplet, const std::string& name) {
    std::string value = "(none)";
    manager.getExternValue(scriplet, name, value);
    return value;
  }

  // Members initialise in declaration order, and manager is built from routines_, so routines_
  // must stay declared first.
  std::vector<ScriptRegistration> routines_;
  ScriptManager manager;
};

// [Compilation]

TEST_F(ScriptHost, ARenderOnlyScripletCompilesAndItsOtherEntryPointsDoNothing) {
  // Only render() exists, and it counts its calls into the global calls.
  compile("s", "float calls = 0;\nvoid render(float t) { calls += 1; }\n");
  // Each listed entry point is missing from the source, so each call must return without running
  // anything and calls stays 0.
  for (EntryPoint entry : {EntryPoint::initGlobals, EntryPoint::init, EntryPoint::begin,
                           EntryPoint::preRender, EntryPoint::postRender, EntryPoint::end,
                           EntryPoint::died}) {
    callEntryPoint("s", manager, entry);
  }
  EXPECT_EQ(global<float>("s", "calls"), 0.0f);
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<float>("s", "calls"), 1.0f);
}

TEST_F(ScriptHost, AScripletWithoutRenderFailsToCompile) {
  std::string errorLog;
  // Without render() the compile fails with exactly this message, and nothing is stored under the
  // name.
  EXPECT_FALSE(compileScriplet("s", "void init() {}\n", manager, errorLog));
  EXPECT_EQ(errorLog, "No render() function");
  EXPECT_EQ(manager.scriplets.count("s"), 0u);
}

TEST_F(ScriptHost, EntryPointsReceiveTheCurrentTimeAndInitGlobalsRunsAtCompilation) {
  // made is already 4 before any entry point is called, so initGlobals() runs as part of
  // compiling. preRender then gets manager.currentTime as its t.
  compile("s",
          "float seen = 0; float made = 0;\n"
          "void initGlobals() { made = 4; }\n"
          "void preRender(float t) { seen = t; }\n"
          "void render(float t) {}\n");
  EXPECT_EQ(global<float>("s", "made"), 4.0f);
  manager.currentTime = 2.25f;
  callEntryPoint("s", manager, EntryPoint::preRender);
  EXPECT_EQ(global<float>("s", "seen"), 2.25f);
}

// The log starts with a 23-character heading, "Syntax error in script" plus a newline, so offset
// 23 lands on "section (row, column)". The tail must quote the bad line, then column - 1 spaces
// and a caret; a column of 11 gives ten spaces. Both lines end in \r\n.
TEST_F(ScriptHost, ABuildErrorQuotesTheLineWithACaretUnderTheColumn) {
  const std::string firstLine = "float x = ;";
  std::string errorLog;
  ASSERT_FALSE(compileScriplet("s", firstLine + "\r\nvoid render(float t) {}\r\n", manager, errorLog));
  ASSERT_EQ(errorLog.rfind("Syntax error in script\nsection (1, ", 0), 0u) << errorLog;
  int row = 0, column = 0;
  ASSERT_EQ(std::sscanf(errorLog.c_str() + 23, "section (%d, %d)", &row, &column), 2);
  const std::string quote = firstLine + "\r\n" + std::string(column - 1, ' ') + "^\r\n";
  EXPECT_EQ(errorLog.substr(errorLog.size() - quote.size()), quote) << errorLog;
}

// A failed recompile leaves the earlier module in place (v is still 1), while a successful one
// replaces it (v becomes 2).
TEST_F(ScriptHost, ARecompileReplacesAndAFailedOneKeepsTheEarlierScriplet) {
  compile("s", "float v = 1;\nvoid render(float t) {}\n");
  std::string errorLog;
  EXPECT_FALSE(compileScriplet("s", "float v = ;\nvoid render(float t) {}\n", manager, errorLog));
  EXPECT_EQ(global<float>("s", "v"), 1.0f);
  compile("s", "float v = 2;\nvoid render(float t) {}\n");
  EXPECT_EQ(global<float>("s", "v"), 2.0f);
}

// Rows count from 1 and may end in \r\n, \n or the end of the text; row 3 has no newline and is
// still quoted. Each quote ends in \r\n, and column 3 gives two spaces. Rows 0 and 4 fall outside
// the source and text that is not a "section (row, column)" message passes unchanged. The earlier
// message never appears, so text() holds only the latest write.
TEST(LogParseErrorQuote, QuotesOnlyRowsThatExist) {
  const std::string source = "first\r\nsecond\nthird";
  struct Case {
    std::string message;
    std::string expected;
  } cases[] = {
      {"section (1, 1) : Error : a\n", "section (1, 1) : Error : a\nfirst\r\n^\r\n"},
      {"section (2, 3) : Error : b\n", "section (2, 3) : Error : b\nsecond\r\n  ^\r\n"},
      {"section (3, 2) : Error : c\n", "section (3, 2) : Error : c\nthird\r\n ^\r\n"},
      {"section (4, 1) : Error : beyond\n", "section (4, 1) : Error : beyond\n"},
      {"section (0, 1) : Error : zero\n", "section (0, 1) : Error : zero\n"},
      {"other text\n", "other text\n"},
  };
  for (const Case& c : cases) {
    // A fresh log for each case keeps one case's message out of the next.
    LogParseError log(source);
    log.write("an earlier message\n");
    log.write(c.message);
    EXPECT_EQ(log.text(), c.expected);
  }
}

// [Extern variables]

TEST_F(ScriptHost, AStoredValueWinsOverTheSourceDefault) {
  // A value stored before the compile beats the source's default of 2 and is pushed into the
  // global. The pending entry under storedExterns is used up by the compile.
  manager.setExternValue("s", "speed", "5");
  compile("s", "extern float speed = 2;\nvoid render(float t) {}\n");
  EXPECT_EQ(externValue("s", "speed"), "5");
  EXPECT_EQ(global<float>("s", "speed"), 5.0f);
  EXPECT_EQ(manager.storedExterns.count("s"), 0u);
}

TEST_F(ScriptHost, AStoredValueWithoutADeclarationStaysDetached) {
  // other is declared without extern, so the record taken from storage is marked detached. It
  // keeps the host text "7", and a render does not push that text into the script's global, which
  // stays 1.
  manager.setExternValue("s", "other", "7");
  compile("s", "float other = 1;\nvoid render(float t) {}\n");
  EXPECT_TRUE(record("s", "other").detached);
  EXPECT_EQ(externValue("s", "other"), "7");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<float>("s", "other"), 1.0f);
}

TEST_F(ScriptHost, AFloatTextChangesOnlyWhenTheScriptValueDoes) {
  // The first render runs at the default time, so a keeps 0 and the pulled text stays as stored
  // with changed still false. At time 2.0 the script writes 0.5, which comes back as six-decimal
  // text and sets both the record's dirty flag and the scriplet's changed flag.
  manager.setExternValue("s", "a", "0.000000");
  compile("s", "extern float a;\nvoid render(float t) { if (t > 1) a = 0.5; }\n");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(externValue("s", "a"), "0.000000");
  EXPECT_FALSE(manager.scriplets.at("s")->changed);

  manager.currentTime = 2.0f;
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(externValue("s", "a"), "0.500000");
  EXPECT_TRUE(record("s", "a").dirty);
  EXPECT_TRUE(manager.scriplets.at("s")->changed);
}

TEST_F(ScriptHost, VectorAndColourTextsHaveTheirFormats) {
  // A vector3 text is three six-decimal numbers. A color text is only r, g and b with three
  // decimals. colour aliases the global's four floats, and colour[0] being 0.1 shows the default
  // was parsed at compile.
  compile("s",
          "extern vector3 p = 1 2 3;\nextern color c = 0.1 0.2 0.3 0.4;\n"
          "void initGlobals() { c.a = 0.75; }\n"
          "void render(float t) { p.x = 0.5; c.r = 1; }\n");
  const float* colour = &global<float>("s", "c");
  EXPECT_EQ(colour[0], 0.1f);
  callEntryPoint("s", manager, EntryPoint::render);
  // initGlobals() set alpha to 0.75; if alpha were pushed, the declared 0.4 would have replaced it
  // before render.
  EXPECT_EQ(colour[3], 0.75f) << "alpha is not pushed";
  EXPECT_EQ(externValue("s", "p"), "0.500000 2.000000 3.000000");
  EXPECT_EQ(externValue("s", "c"), "1.000 0.200 0.300");
}

TEST_F(ScriptHost, StringExternsPushAndPull) {
  // The unquoted default hi is pushed before render (seen gets it), and the script's assignment
  // "yo" is pulled back after it.
  compile("s", "extern string s = hi;\nstring seen;\nvoid render(float t) { seen = s; s = \"yo\"; }\n");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<std::string>("s", "seen"), "hi");
  EXPECT_EQ(externValue("s", "s"), "yo");
}

TEST_F(ScriptHost, EnumExternsPushTheNumberAndPullTheLabel) {
  // The first push delivers 7. The script then stores next (0), which the pull maps back to the
  // label "off".
  compile("s",
          "extern enum mode = off:0,on:1,odd:7;\nint seen = -1; int next = 0;\n"
          "void render(float t) { seen = mode; mode = next; }\n");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<int>("s", "seen"), 7);
  EXPECT_EQ(externValue("s", "mode"), "off");

  // The pull finds no label for 5 and leaves the text alone.
  global<int>("s", "next") = 5;  // no label has 5: the text stays
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(externValue("s", "mode"), "off");

  // An unknown label pushes 0 and is added to the record's enumItems with value 0, which is what
  // seen and the map then show.
  manager.setExternValue("s", "mode", "unknown");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<int>("s", "seen"), 0);
  EXPECT_EQ(record("s", "mode").enumItems.at("unknown"), 0);
}

TEST_F(ScriptHost, AHostValueNeverLandsInAGlobalOfAnotherType) {
  // The host record's type does not match the string global, so the push skips it and "keep"
  // survives.
  compile("s", "string name = \"keep\";\nvoid render(float t) {}\n");
  manager.setExternValue("s", "name", "1.5");  // a float record for a string global
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<std::string>("s", "name"), "keep");
}

TEST_F(ScriptHost, AFloatRecordWithoutAScriptGlobalIsDropped) {
  // At the render, a record naming no script global is removed instead of being kept.
  compile("s", "void render(float t) {}\n");
  manager.setExternValue("s", "missing", "3");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_TRUE(manager.scriplets.at("s")->externs.empty());
}

TEST_F(ScriptHost, SetExternValueFollowsItsTwoFormsBeforeAndAfterCompilation) {
  // Before a compile, both forms write the one stored entry for "a": the second call replaces the
  // value, and the entry ends detached and dirty.
  manager.setExternValue("s", "a", "1");
  manager.setExternValue("s", "a", "2", true);
  const ExternVariable& stored = manager.storedExterns.at("s").at(0);
  EXPECT_EQ(stored.value, "2");
  EXPECT_TRUE(stored.detached && stored.dirty);

  compile("s", "extern float b;\nvoid render(float t) {}\n");
  Scriplet& scriplet = *manager.scriplets.at("s");
  scriplet.changed = false;
  // record() hands out a const reference; the cast clears dirty so the next checks see only what
  // setExternValue itself sets.
  const_cast<ExternVariable&>(record("s", "b")).dirty = false;
  // The true form sets the value without marking dirty or changed, while the plain form below
  // marks both. The true form on an unknown name adds a detached float record.
  manager.setExternValue("s", "b", "3", true);
  EXPECT_EQ(record("s", "b").value, "3");
  EXPECT_FALSE(record("s", "b").dirty || scriplet.changed);
  manager.setExternValue("s", "b", "4");
  EXPECT_TRUE(record("s", "b").dirty && scriplet.changed);
  manager.setExternValue("s", "c", "5", true);
  EXPECT_TRUE(record("s", "c").detached);
  EXPECT_EQ(record("s", "c").type, "float");

  float value = -1.0f;
  // "4" parses to 4.0. A missing name returns false and leaves the output untouched.
  EXPECT_TRUE(manager.getExternFloat("s", "b", value));
  EXPECT_EQ(value, 4.0f);
  EXPECT_FALSE(manager.getExternFloat("s", "nothing", value));
  EXPECT_EQ(value, 4.0f);
}

TEST_F(ScriptHost, GlobalExternsFeedTheirImportersAmongActiveScenes) {
  // Only scenes in the active list share values: idle's 8 is ignored and the uncompiled name is
  // skipped. b's speed takes a's 3, while lone has no exporter and keeps its own 9. The init call
  // then pushes 3 into b's global.
  compile("a", "extern global float speed = 3;\nvoid render(float t) {}\n");
  compile("b", "import extern float speed = 1;\nimport extern float lone = 9;\n"
               "void render(float t) {}\n");
  compile("idle", "extern global float speed = 8;\nvoid render(float t) {}\n");
  shareGlobalExterns(manager, {"a", "b", "not compiled"});
  EXPECT_EQ(externValue("b", "speed"), "3");
  EXPECT_EQ(externValue("b", "lone"), "9");
  callEntryPoint("b", manager, EntryPoint::init);
  EXPECT_EQ(global<float>("b", "speed"), 3.0f);
}

// [Calls]

TEST_F(ScriptHost, TheIntegerOfTheFloatIntVariantArrivesAsAFloat) {
  // The float-int variant hands the int 3 to a (float, float) function as 3.0. A missing function
  // or scriplet is a silent no-op. A function with no parameters is still called, as calls
  // reaching 1 shows.
  compile("s",
          "float first = 0; float second = 0; int calls = 0;\n"
          "void take(float a, float b) { first = a; second = b; }\n"
          "void noArguments() { calls++; }\n"
          "void render(float t) {}\n");
  callSceneFunction1Float1Int(manager, "s", "take", 1.5f, 3);
  EXPECT_EQ(global<float>("s", "first"), 1.5f);
  EXPECT_EQ(global<float>("s", "second"), 3.0f);
  callSceneFunction(manager, "s", "nothing");
  callSceneFunction(manager, "nobody", "take");
  callSceneFunction1Float1Int(manager, "s", "noArguments", 1.5f, 3);
  EXPECT_EQ(global<int>("s", "calls"), 1);
}

TEST_F(ScriptHost, TheObjectVariantPassesTwoIntegersAndTheObject) {
  // target is passed by reference as a vector3, so the script's write to v.y lands in target[1].
  // Functions without the object, or taking a color instead, are not run, and w keeps 4.
  compile("s",
          "int w = 0; int h = 0;\n"
          "void fill(int a, int b, vector3 &v) { w = a; h = b; v.y = 9; }\n"
          "void noObject(int a, int b) { w = -1; }\n"
          "void otherType(int a, int b, color &c) { w = -2; c.a = 1; }\n"
          "void render(float t) {}\n");
  float target[3] = {0, 0, 0};
  callSceneFunctionWithObject(manager, "s", "fill", 4, 5, target, "vector3");
  EXPECT_EQ(global<int>("s", "w"), 4);
  EXPECT_EQ(global<int>("s", "h"), 5);
  EXPECT_EQ(target[1], 9.0f);
  callSceneFunctionWithObject(manager, "s", "noObject", 4, 5, target, "vector3");
  callSceneFunctionWithObject(manager, "s", "otherType", 4, 5, target, "vector3");
  EXPECT_EQ(global<int>("s", "w"), 4) << "only a function taking the object's type runs";
}

TEST_F(ScriptHost, ANestedSceneCallRestoresTheTrace) {
  // callScene() in the host records the trace right after the nested call returns. "outer:4" is
  // the callScene line of outer, so the caller's position is restored. Once the entry point ends,
  // the trace is cleared to "" and -1.
  manager.traceEnabled = true;
  compile("inner", "void work()\n{\nint x = 1;\n}\nvoid render(float t)\n{\n}\n");
  compile("outer",
          "void render(float t)\n{\nint y = 0;\ncallScene(\"inner\", \"work\");\n}\n");
  callEntryPoint("outer", manager, EntryPoint::render);
  ASSERT_EQ(scriptTestProbe.traceSeen.size(), 1u);
  EXPECT_EQ(scriptTestProbe.traceSeen[0], "outer:4");
  EXPECT_EQ(scriptTrace.section, "");
  EXPECT_EQ(scriptTrace.line, -1);
}

TEST_F(ScriptHost, AFailedAssertionAbortsOnlyTheRunningEntryPoint) {
  // The false RW_ASSERT sets the manager's flag, but inner's function still runs to its end
  // (inner's after is 1). Back in outer, the entry point stops after callScene, so outer's after
  // stays 0. The flag is cleared again once the call is over.
  compile("inner", "int after = 0;\nvoid check()\n{\n  RW_ASSERT(1 == 2, \"no\");\nafter = 1;\n}\n"
                   "void render(float t) {}\n");
  compile("outer",
          "int before = 0; int after = 0;\n"
          "void render(float t)\n{\nbefore = 1;\ncallScene(\"inner\", \"check\");\nafter = 1;\n}\n");
  callEntryPoint("outer", manager, EntryPoint::render);
  EXPECT_EQ(global<int>("outer", "before"), 1);
  EXPECT_EQ(global<int>("outer", "after"), 0);
  EXPECT_EQ(global<int>("inner", "after"), 1);
  EXPECT_TRUE(scriptTestProbe.assertFailedSeen);
  EXPECT_FALSE(manager.assertFailed);

  callEntryPoint("outer", manager, EntryPoint::render);  // the context is usable again
  EXPECT_EQ(global<int>("outer", "before"), 1);
}

TEST_F(ScriptHost, ATrueAssertionLetsTheScriptGoOn) {
  compile("s", "int after = 0;\nvoid render(float t)\n{\n  RW_ASSERT(1 == 1, \"yes\");\nafter = 1;\n}\n");
  callEntryPoint("s", manager, EntryPoint::render);
  EXPECT_EQ(global<int>("s", "after"), 1);
}

TEST_F(ScriptHost, AnIncludedScripletsFolderIsSetOnlyDuringItsCalls) {
  // The folder is the name up to and including its last backslash. It is set only while the call
  // runs and is "" afterwards, and for a name with no backslash.
  const std::string name = "parts\\deep\\scene";
  compile(name, "void render(float t) { recordFolder(); }\n");
  callEntryPoint(name, manager, EntryPoint::render);
  EXPECT_EQ(scriptTestProbe.folderDuringCall, "parts\\deep\\");
  EXPECT_EQ(currentScriptFolder, "");

  compile("plain", "void render(float t) { recordFolder(); }\n");
  callEntryPoint("plain", manager, EntryPoint::render);
  EXPECT_EQ(scriptTestProbe.folderDuringCall, "");
}

TEST_F(ScriptHost, TheWatchdogAbortsAnEndlessCallAndNamesIt) {
  // With a 50 ms budget, each endless call is aborted and reported on stderr under the name of the
  // function that was called. spinInside() is reported as itself, not as spin(). The second render
  // has no loop, so renders reaches 2.
  manager.watchdogBudget = std::chrono::milliseconds(50);
  compile("looper",
          "int renders = 0;\n"
          "void spin() { while (true) {} }\n"
          "void spinInside() { spin(); }\n"
          "void render(float t) { renders++; if (renders == 1) { while (true) {} } }\n");
  testing::internal::CaptureStderr();
  callEntryPoint("looper", manager, EntryPoint::render);
  callSceneFunction(manager, "looper", "spin");
  // No loop of its own, but the function it calls never returns.
  callSceneFunction(manager, "looper", "spinInside");
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_NE(stderrText.find("render() of scriplet \"looper\""), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("spin() of scriplet \"looper\""), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("spinInside() of scriplet \"looper\""), std::string::npos) << stderrText;

  callEntryPoint("looper", manager, EntryPoint::render);
  EXPECT_EQ(global<int>("looper", "renders"), 2);
}

// Past the memory budget the running call is aborted and named at its line; the next call runs.
TEST_F(ScriptHost, TheMemoryBudgetAbortsTheCallThatPassesIt) {
  compile("grower",
          "int calls = 0;\n"
          "int dive(int d) { return d == 0 ? 0 : dive(d - 1) + 1; }\n"
          "void render(float t) {\n"
          "  calls++;\n"
          "  if (calls == 1) dive(4000);\n"
          "}\n");
  // The budget is global to all scripts, so it is saved here and restored right after the call,
  // before any check can stop the test.
  const size_t budget = scriptMemoryBudget();
  // The call stack of 4,000 nested calls needs far more than a kibibyte.
  setScriptMemoryBudget(scriptMemoryInUse() + 1024);
  testing::internal::CaptureStderr();
  callEntryPoint("grower", manager, EntryPoint::render);
  const std::string stderrText = testing::internal::GetCapturedStderr();
  setScriptMemoryBudget(budget);
  // ":2:" is the source line of dive(), where the budget was passed.
  EXPECT_NE(stderrText.find(":2:"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("render() of scene 'grower' passed the scripts' memory budget"),
            std::string::npos)
      << stderrText;
  callEntryPoint("grower", manager, EntryPoint::render);
  EXPECT_EQ(global<int>("grower", "calls"), 2);
}

// Endless recursion ends in a script exception, quickly, instead of running into the watchdog.
TEST_F(ScriptHost, EndlessRecursionIsAStackOverflow) {
  // Each dive() call recurses with no base case, so the engine reports "Stack overflow" as a
  // script exception.
  compile("diver", "int dive(int d) { return dive(d + 1) + 1; }\nvoid render(float t) { dive(0); }\n");
  testing::internal::CaptureStderr();
  callEntryPoint("diver", manager, EntryPoint::render);
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_NE(stderrText.find("script exception in render() of scene 'diver': Stack overflow"),
            std::string::npos)
      << stderrText;
}

}  // namespace

namespace {

TEST(RegistrationList, StartsWithStringsAndEndsWithGlobalFunctionsAndCutsAtAName) {
  // The full list must start with "strings" and end with "script host natives" then "global
  // functions". scriptInterfaceThrough returns the prefix up to and including the named routine
  // ("math value types" is second), and an unknown name returns the whole list.
  const std::span<const ScriptRegistration> all = scriptInterface();
  ASSERT_GE(all.size(), 3u);
  EXPECT_STREQ(all.front().name, "strings");
  EXPECT_STREQ(all.back().name, "global functions");
  EXPECT_STREQ(all[all.size() - 2].name, "script host natives");

  const std::span<const ScriptRegistration> prefix = scriptInterfaceThrough("math value types");
  ASSERT_EQ(prefix.size(), 2u);
  EXPECT_STREQ(prefix.back().name, "math value types");
  EXPECT_EQ(scriptInterfaceThrough("no such routine").size(), all.size());
}

}  // namespace
