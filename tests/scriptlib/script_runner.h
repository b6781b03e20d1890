// A real script engine with the script core library registered (strings, math value types,
// global functions) for tests that compile small scripts and check what their functions
// return. Compiler messages are collected instead of printed.
//
// Use:
//   ScriptRunner runner;
//   ASSERT_EQ(runner.compile("float f() { return clamp(5, 0, 1); }"), "");
//   EXPECT_EQ(runner.run<float>("float f()"), 1.0f);
#pragma once

#include <angelscript.h>

#include <string>

#include "scriptlib/math_types.h"

class ScriptRunner {
 public:
  // `extraRegistration` runs after the math types, before the global functions.
  explicit ScriptRunner(void (*extraRegistration)(asIScriptEngine*) = nullptr);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Builds `code` as the one module; the compiler's messages, empty when it compiled cleanly.
  std::string compile(const std::string& code);

  // Calls the function of the module with this declaration and returns its result; a failed
  // call is a test failure and gives a default value.
  template <class T>
  T run(const char* declaration);

  asIScriptEngine* engine() const { return engine_; }

 private:
  asIScriptContext* execute(const char* declaration);

  asIScriptEngine* engine_ = nullptr;
  asIScriptModule* module_ = nullptr;
  asIScriptContext* context_ = nullptr;
  std::string messages_;
};

template <>
void ScriptRunner::run<void>(const char* declaration);
template <>
float ScriptRunner::run<float>(const char* declaration);
template <>
int ScriptRunner::run<int>(const char* declaration);
template <>
bool ScriptRunner::run<bool>(const char* declaration);
template <>
std::string ScriptRunner::run<std::string>(const char* declaration);
template <>
vector3 ScriptRunner::run<vector3>(const char* declaration);
template <>
quaternion ScriptRunner::run<quaternion>(const char* declaration);
template <>
matrix4 ScriptRunner::run<matrix4>(const char* declaration);
