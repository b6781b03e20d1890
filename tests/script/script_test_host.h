// A ScriptManager for the script host's tests: the host's own natives on top of the smallest
// `string`, `vector3` and `color` the tests need (the same host layouts as the real types:
// std::string, three floats, four floats), plus two natives that let a script reach back into the
// host the way execSceneFunc does.  The full script library is not linked here, so these tests
// exercise the host alone.
#pragma once

#include <string>
#include <vector>

#include "script/registration.h"

// Filled by the test natives below.
struct ScriptTestProbe {
  std::string folderDuringCall;        // currentScriptFolder as recordFolder() saw it
  std::vector<std::string> traceSeen;  // "section:line" after each nested call returned
  bool assertFailedSeen = false;       // assertFailed after each nested call returned
};
extern ScriptTestProbe scriptTestProbe;

// strings, vector3, color, then the host natives, then:
//   void callScene(const string &in scriplet, const string &in function)  — callSceneFunction
//   void recordFolder()                                                    — notes the folder
std::vector<ScriptRegistration> scriptTestRoutines();
