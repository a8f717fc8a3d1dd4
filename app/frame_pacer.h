#pragma once
// Turns the window's real time into the game's fixed frames. The game always advances in frames
// of 1/60 s, in the window as headless, so its behaviour (the hole's speed and glide, every
// timed step) does not depend on how fast the screen is drawn: a drawn frame runs as many game
// frames as the real time since the last one asks for, at most a few, and the frame drawn shows
// what the last of them left. Real time beyond that (a stall, a debugger) is dropped, so the game
// slows down instead of leaping ahead.

namespace app {

class FramePacer {
 public:
  static constexpr int kMostFramesPerDraw = 4;

  explicit FramePacer(double frameTime, int mostPerDraw = kMostFramesPerDraw);

  // Adds `realSeconds` of real time; returns how many game frames to run now.
  int Advance(double realSeconds);
  double frameTime() const { return frameTime_; }

 private:
  double frameTime_;
  int mostPerDraw_;
  double owed_ = 0.0;  // real time not yet turned into game frames
};

}  // namespace app
