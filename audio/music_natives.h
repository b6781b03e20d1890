// The script interface of music and sound, as natives callable from C++ too:
//
//   startMusic(name)            load the file through the active store, play it, hand the clock over
//   stopMusic()                 stop and free the music (nothing without music)
//   seekMusic(seconds)          jump; a failure prints " error %d\n" with the library's code
//   musicSyncChannel(instr)     register an instrument's hits (at most 128, once each)
//   musicChannelGetinfo(...)    1 and the time since the last hit, its note and volume; 0 before
//   musicGetSpectrumInfo(b, n)  the energy of band b of n (bins 1 ... 1023), refreshed every 50 ms
//   playSound(name)             play a WAVE file of the store once; a new sound replaces it
//
// A music file that is missing or neither a stream nor a module ends the player through
// scriptFatalError.  Register them with registerAudio (register_audio.h).
#pragma once

#include <string>

void startMusic(const std::string& name);
void stopMusic();
void seekMusic(float seconds);
void musicSyncChannel(int instrument);
int musicChannelGetinfo(const int& instrument, float& elapsed, float& note, float& volume);
float musicGetSpectrumInfo(const int& band, const int& bands);
void playSound(const std::string& name);
