// A demo folder for timeline tests: a fresh temporary folder made the current directory, a
// folder store over it as the active store, a ScriptManager whose scripts can call
// `void note(int)` (recorded as "<current scene>:<number>" in `notes`), and a Demo.
//
// Use: derive a test from DemoFolderTest, `write("a.scr", source)`, `load(text)` writes the
// text as main.demo and loads it, keeping what the reader printed in `printed`.
#pragma once

#include <gtest/gtest.h>

#include <angelscript.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/process_state.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "timeline/demo.h"
#include "core/timeline_values.h"

inline std::vector<std::string> notes;

inline void note(int number) { notes.push_back(currentSceneName + ":" + std::to_string(number)); }

// The script library is built without the type information the vptr check needs.
__attribute__((no_sanitize("vptr"))) inline void registerNote(asIScriptEngine* engine) {
  engine->RegisterGlobalFunction("void note(int)", asFUNCTION(note), asCALL_CDECL);
}

class DemoFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    folder = std::filesystem::temp_directory_path() /
             ("quill_timeline_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    store = std::make_unique<RwDatabaseFilesystem>();
    activeStore = store.get();
    static const ScriptRegistration routines[] = {{"note", registerNote}};
    manager = std::make_unique<ScriptManager>(routines);
    demo = std::make_unique<Demo>(manager.get());
    notes.clear();
  }

  void TearDown() override {
    demo.reset();
    manager.reset();
    activeStore = nullptr;
    store.reset();
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  bool load(const std::string& text) {
    write("main.demo", text);
    store->purge();  // the folder store caches by name; each load here is a new main.demo
    testing::internal::CaptureStdout();
    bool loaded = demo->load("main.demo", "", nullptr);
    std::fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    return loaded;
  }

  std::string externValue(const std::string& scene, const std::string& name) {
    std::string value = "<absent>";
    manager->getExternValue(scene, name, value);
    return value;
  }

  std::filesystem::path folder;
  std::filesystem::path previousFolder;
  std::unique_ptr<RwDatabaseFilesystem> store;
  std::unique_ptr<ScriptManager> manager;
  std::unique_ptr<Demo> demo;
  std::string printed;
};

// The end of a description without a PRT pool and without light schemes.
inline const char* const kNoTagsNoLights = "{TIMETAGS\n}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n";
