// The authoring mode's transport: where the demo time is, whether it runs, how fast, and the
// loop range.  Pure arithmetic on seconds, so the frame loop feeds it the time that passed and
// reads the demo time back; the music and the timeline follow what it says.
//
//   DevTransport transport;
//   transport.advance(elapsed);          // each frame: the seconds since the last one
//   transport.seekBy(-10.0);             // a key
//   float t = transport.time();          // the frame's demo time
//   if (transport.takeJump()) ...        // a seek happened: the music goes there too
#pragma once

class DevTransport {
 public:
  double time() const { return time_; }
  bool paused() const { return paused_; }
  double speed() const { return speed_; }
  bool looping() const { return looping_; }
  double loopStart() const { return loopStart_; }
  double loopEnd() const { return loopEnd_; }

  // Moves on by `elapsed` wall seconds times the speed, unless paused; while looping, a time
  // that reaches the loop's end goes back to its start (a jump).
  void advance(double elapsed);
  // Demo times below 0 are taken as 0.
  void seek(double seconds);
  void seekBy(double seconds) { seek(time_ + seconds); }
  void setPaused(bool paused) { paused_ = paused; }
  void togglePause() { paused_ = !paused_; }
  // One frame of `frameSeconds` forward (frames > 0) or back; only while paused.
  void step(int frames, double frameSeconds);
  // The loop range's ends are the current time; looping needs start < end.
  void markLoopStart() { loopStart_ = time_; }
  void markLoopEnd() { loopEnd_ = time_; }
  void setLoop(double start, double end);
  void toggleLoop();
  // Halves or doubles the speed within 0.25x ... 4x.
  void slower();
  void faster();

  // True once after each jump (a seek, a step, a loop wrap): the music must be moved.
  bool takeJump();

 private:
  double time_ = 0.0;
  bool paused_ = false;
  double speed_ = 1.0;
  bool looping_ = false;
  double loopStart_ = 0.0;
  double loopEnd_ = 0.0;
  bool jumped_ = false;
};
