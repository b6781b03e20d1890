/*
 * Registers each audio native with the script engine under its script declaration, using the C
 * calling convention. The process stops at the first declaration the engine rejects.
 */
#include "audio/register_audio.h"

#include <angelscript.h>

#include <cstdio>
#include <cstdlib>

#include "audio/music_natives.h"

void registerAudio(asIScriptEngine* engine) {
  struct Native {
    const char* declaration;
    asSFuncPtr function;
  };
  // Each declaration's parameters must line up with the native's C++ signature; the &in and &inout
  // references reach the natives as their reference arguments.
  const Native natives[] = {
      {"void startMusic(string &in)", asFUNCTION(startMusic)},
      {"void stopMusic()", asFUNCTION(stopMusic)},
      {"void seekMusic(float)", asFUNCTION(seekMusic)},
      {"void musicSyncChannel(int)", asFUNCTION(musicSyncChannel)},
      {"int musicChannelGetinfo(int &in,float &inout,float &inout,float &inout)", asFUNCTION(musicChannelGetinfo)},
      {"float musicGetSpectrumInfo(int &in,int &in)", asFUNCTION(musicGetSpectrumInfo)},
      {"void playSound(string &in)", asFUNCTION(playSound)},
  };
  for (const Native& native : natives) {
    const int result = engine->RegisterGlobalFunction(native.declaration, native.function, asCALL_CDECL);
    // A negative result is the engine's error code; printing it with the declaration and aborting
    // keeps scripts from running without a function they call.
    if (result >= 0) continue;
    std::fprintf(stderr, "registerAudio: cannot register \"%s\" (%d)\n", native.declaration, result);
    std::abort();
  }
}
