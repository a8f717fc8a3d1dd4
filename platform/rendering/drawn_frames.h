#pragma once
// Whether anything draws the frames this run makes. A window does, and so does every run until
// told otherwise; a run with no renderer (headless, benchmarks) turns it off, and work whose only
// use is the picture (posing an animated body's mesh for the frame) is then left undone, since
// no one would ever see it. The game's outcome must never hang on it: nothing that decides what
// happens reads it, so a run plays out the same drawn or not.

namespace platform {

class DrawnFrames {
 public:
  static bool on() { return on_; }
  static void Set(bool on) { on_ = on; }

 private:
  static inline bool on_ = true;
};

}  // namespace platform
