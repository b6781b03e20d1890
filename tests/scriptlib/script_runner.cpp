// The test script engine (see script_runner.h).
#include "tests/scriptlib/script_runner.h"

#include <gtest/gtest.h>

#include "scriptlib/register_global_functions.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "timeline/timeline_functions.h"

namespace {

// Appends each engine message as "row: text" plus a newline to the std::string passed as the
// callback's user pointer.
void collectMessage(const asSMessageInfo* message, void* messages) {
  auto* text = static_cast<std::string*>(messages);
  *text += std::to_string(message->row) + ": " + message->message + "\n";
}

}  // namespace

// Registration order matters: strings, then math types, then the test's own types, then the
// timeline and global functions, which can use those types. Any message during registration fails
// the test. A single context is created once and reused for every run.
ScriptRunner::ScriptRunner(void (*extraRegistration)(asIScriptEngine*)) {
  engine_ = asCreateScriptEngine();
  engine_->SetMessageCallback(asFUNCTION(collectMessage), &messages_, asCALL_CDECL);
  registerStringType(engine_);
  registerMathTypes(engine_);
  if (extraRegistration) extraRegistration(engine_);
  registerTimelineFunctions(engine_);
  registerGlobalFunctions(engine_);
  EXPECT_EQ(messages_, "") << "registration";
  context_ = engine_->CreateContext();
}

// The context is released before the engine is shut down, because it belongs to that engine.
ScriptRunner::~ScriptRunner() {
  context_->Release();
  engine_->ShutDownAndRelease();
}

// asGM_ALWAYS_CREATE throws away the previous "test" module, so each compile replaces all earlier
// functions. An empty return means success, and "build failed" keeps a silent build error from
// looking like success.
std::string ScriptRunner::compile(const std::string& code) {
  messages_.clear();
  module_ = engine_->GetModule("test", asGM_ALWAYS_CREATE);
  module_->AddScriptSection("test", code.c_str(), code.size());
  if (module_->Build() < 0 && messages_.empty()) messages_ = "build failed";
  return messages_;
}

// Returns the context holding the result, or nullptr after recording a test failure when the
// function is missing or did not finish. For script exceptions, the exception text is added to the
// failure.
asIScriptContext* ScriptRunner::execute(const char* declaration) {
  asIScriptFunction* function = module_ ? module_->GetFunctionByDecl(declaration) : nullptr;
  if (!function) {
    ADD_FAILURE() << "no function " << declaration;
    return nullptr;
  }
  context_->Prepare(function);
  const int result = context_->Execute();
  if (result != asEXECUTION_FINISHED) {
    ADD_FAILURE() << declaration << " did not finish (" << result << ")"
                  << (result == asEXECUTION_EXCEPTION ? context_->GetExceptionString() : "");
    return nullptr;
  }
  return context_;
}

template <>
void ScriptRunner::run<void>(const char* declaration) {
  execute(declaration);
}

template <>
float ScriptRunner::run<float>(const char* declaration) {
  asIScriptContext* context = execute(declaration);
  return context ? context->GetReturnFloat() : 0.0f;
}

template <>
int ScriptRunner::run<int>(const char* declaration) {
  asIScriptContext* context = execute(declaration);
  // The return value is read as an unsigned 32-bit word and cast, so negative script ints come
  // back intact.
  return context ? static_cast<int>(context->GetReturnDWord()) : 0;
}

template <>
bool ScriptRunner::run<bool>(const char* declaration) {
  asIScriptContext* context = execute(declaration);
  return context ? context->GetReturnByte() != 0 : false;
}

namespace {

// Copies the returned object out of the context before the next Prepare reuses it. When execution
// failed, the fallback is returned instead.
template <class T>
T returnedObject(asIScriptContext* context, T fallback) {
  return context ? *static_cast<T*>(context->GetReturnObject()) : fallback;
}

}  // namespace

template <>
std::string ScriptRunner::run<std::string>(const char* declaration) {
  return returnedObject<std::string>(execute(declaration), {});
}

template <>
vector3 ScriptRunner::run<vector3>(const char* declaration) {
  return returnedObject(execute(declaration), vector3(0, 0, 0));
}

template <>
quaternion ScriptRunner::run<quaternion>(const char* declaration) {
  return returnedObject(execute(declaration), quaternion());
}

template <>
matrix4 ScriptRunner::run<matrix4>(const char* declaration) {
  // The fallback is set explicitly to all zeros, matching what a default matrix4 holds.
  matrix4 zero;
  zero = D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  return returnedObject(execute(declaration), zero);
}
