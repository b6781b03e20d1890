// Test-only registrations for the script host's tests; see script_test_host.h.
#include "script_test_host.h"

#include <angelscript.h>

#include <cassert>
#include <cstring>
#include <new>

#include "script/script_manager.h"
#include "script/script_natives.h"
#include "store/current_script_folder.h"

// The fixture resets this global for each test; the natives below write into it.
ScriptTestProbe scriptTestProbe;

namespace {

// Each string constant is a std::string on the heap that is deleted on release. GetRawStringData
// fills whichever of length and data is non-null and writes no terminator.
class StringFactory : public asIStringFactory {
 public:
  const void* GetStringConstant(const char* data, asUINT length) override {
    return new std::string(data, length);
  }
  int ReleaseStringConstant(const void* text) override {
    delete static_cast<const std::string*>(text);
    return asSUCCESS;
  }
  int GetRawStringData(const void* text, char* data, asUINT* length) const override {
    const auto& string = *static_cast<const std::string*>(text);
    if (length) *length = static_cast<asUINT>(string.size());
    if (data) std::memcpy(data, string.data(), string.size());
    return asSUCCESS;
  }
};
StringFactory stringFactory;

// The engine owns the memory: construction is placement new, and destruction runs only the
// destructor.
void constructString(void* memory) { new (memory) std::string(); }
void destructString(std::string* text) { text->~basic_string(); }

// Registration results are checked only where assert is compiled in; the cast keeps builds without
// it quiet.
void check(int result) {
  assert(result >= 0);
  (void)result;
}

void registerTestString(asIScriptEngine* engine) {
  check(engine->RegisterObjectType("string", sizeof(std::string),
                                   asOBJ_VALUE | asGetTypeTraits<std::string>()));
  check(engine->RegisterStringFactory("string", &stringFactory));
  check(engine->RegisterObjectBehaviour("string", asBEHAVE_CONSTRUCT, "void f()",
                                        asFUNCTION(constructString), asCALL_CDECL_OBJLAST));
  check(engine->RegisterObjectBehaviour("string", asBEHAVE_DESTRUCT, "void f()",
                                        asFUNCTION(destructString), asCALL_CDECL_OBJLAST));
  check(engine->RegisterObjectMethod(
      "string", "string &opAssign(const string &in)",
      asMETHODPR(std::string, operator=, (const std::string&), std::string&), asCALL_THISCALL));
}

// Three or four plain floats with public fields, as the script library's value types are laid out.
void registerTestFloatRecord(asIScriptEngine* engine, const char* type, const char* fields) {
  // Each character of fields names one float. For "xyz" the type is 12 bytes, with x at 0, y at 4
  // and z at 8.
  const int count = static_cast<int>(std::strlen(fields));
  check(engine->RegisterObjectType(type, count * sizeof(float), asOBJ_VALUE | asOBJ_POD));
  for (int i = 0; i < count; ++i) {
    const std::string declaration = std::string("float ") + fields[i];
    check(engine->RegisterObjectProperty(type, declaration.c_str(), i * sizeof(float)));
  }
}

void registerTestMath(asIScriptEngine* engine) {
  registerTestFloatRecord(engine, "vector3", "xyz");
  registerTestFloatRecord(engine, "color", "rgba");
}

// Runs the nested call through the manager returned by ScriptManager::instance(), then snapshots
// the trace and the assertion flag as they stand after it returns.
void callScene(const std::string& scriplet, const std::string& function) {
  callSceneFunction(*ScriptManager::instance(), scriplet, function);
  scriptTestProbe.traceSeen.push_back(scriptTrace.section + ":" + std::to_string(scriptTrace.line));
  scriptTestProbe.assertFailedSeen = ScriptManager::instance()->assertFailed;
}

void recordFolder() { scriptTestProbe.folderDuringCall = currentScriptFolder; }

void registerTestNatives(asIScriptEngine* engine) {
  check(engine->RegisterGlobalFunction("void callScene(const string &in, const string &in)",
                                       asFUNCTION(callScene), asCALL_CDECL));
  check(engine->RegisterGlobalFunction("void recordFolder()", asFUNCTION(recordFolder),
                                       asCALL_CDECL));
}

}  // namespace

std::vector<ScriptRegistration> scriptTestRoutines() {
  // String comes before the test natives, whose declarations use string; vector3 and color come
  // before anything that names them.
  return {{"test strings", registerTestString},
          {"test math", registerTestMath},
          {"script host natives", registerScriptHostNatives},
          {"test natives", registerTestNatives}};
}
