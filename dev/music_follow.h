// Keeps the music where the transport puts the demo: moved with every jump, held while the
// demo is paused, before the music's start, or played at another speed than 1x (the music is
// then silent rather than out of step), and picked up at the right place when it plays again.
//
//   MusicFollow music;
//   if (clockRestartRequested) music.started(sceneTimeOfTheCall);   // startMusic() ran
//   music.follow(transport.time(), audible, jumped);                // each frame
#pragma once

class MusicFollow {
 public:
  // The demo time at which the music's position 0 plays.
  void started(double demoTime);
  // `audible`: the transport runs at 1x.  `jumped`: the demo time moved other than by playing.
  void follow(double demoTime, bool audible, bool jumped);
  double position(double demoTime) const { return demoTime - start_; }

 private:
  double start_ = 0.0;
  bool playing_ = true;  // what the channel was last told
};

// Where the music is being played, in seconds of its own; -1 when there is none.
double musicSeconds();
