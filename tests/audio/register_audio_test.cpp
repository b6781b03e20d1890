// The music and sound functions as scripts see them: declared as scripts call them, with
// outputs written through `&out` references.
#include <angelscript.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "audio/music_state.h"
#include "audio/register_audio.h"
#include "platform/shell/clock.h"
#include "scriptlib/register_strings.h"

namespace {

// Builds an engine with only strings and audio registered, and checks that each declaration
// resolves with the exact `&in` and `&out` forms scripts use.
TEST(RegisterAudio, ScriptsCallEveryFunctionByItsDeclaration) {
  asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
  registerStringType(engine);
  registerAudio(engine);
  for (const char* declaration : {"void startMusic(string &in)", "void stopMusic()", "void seekMusic(float)",
                                  "void musicSyncChannel(int)",
                                  "int musicChannelGetinfo(int &in,float &out,float &out,float &out)",
                                  "float musicGetSpectrumInfo(int &in,int &in)", "void playSound(string &in)"}) {
    EXPECT_NE(engine->GetGlobalFunctionByDecl(declaration), nullptr) << declaration;
  }

  // A hit of instrument 1 one second ago, and the bands of the table below.
  std::iota(std::begin(musicState.spectrum), std::end(musicState.spectrum), 0.0f);
  // Clock and last refresh both at 5000 ms, so the spectrum read does no refresh and sees the iota
  // bins; slot 0 is a hit 1000 ms earlier.
  shell::setVirtualClock(true);
  shell::setVirtualTimeMs(5000);
  musicState.lastFftTime = 5000;
  musicState.syncCount = 1;
  musicState.syncSlots[0].instrument = 1;
  musicState.syncSlots[0].hitTime = 4000;
  musicState.syncSlots[0].note = 60;
  musicState.syncSlots[0].volume = 32;
  asIScriptModule* module = engine->GetModule("test", asGM_ALWAYS_CREATE);
  // The lookup runs before `stopMusic`, which clears the slots; stop and seek with no music must
  // simply return.
  module->AddScriptSection("test",
                           "float run() {\n"
                           "  float elapsed, note, volume;\n"
                           "  int found = musicChannelGetinfo(1, elapsed, note, volume);\n"
                           "  stopMusic(); seekMusic(2.0f);\n"
                           "  return found + elapsed + note + volume + musicGetSpectrumInfo(0, 512);\n"
                           "}\n");
  ASSERT_GE(module->Build(), 0);
  asIScriptContext* context = engine->CreateContext();
  context->Prepare(module->GetFunctionByName("run"));
  ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
  // 1 + 1 s + note 60 + volume 32, and bins 1 + 2 of band 0 of 512.
  EXPECT_FLOAT_EQ(context->GetReturnFloat(), 94.0f + 3.0f);
  context->Release();
  engine->ShutDownAndRelease();
  // Resets the global slot state so later tests in this process see no stray hit.
  musicState.syncSlots[0].instrument = 0;
  musicState.syncCount = 0;
}

}  // namespace
