#pragma once
// The frame loop. One thread; each frame:
//   clock -> input -> first-frame calls (Start) -> fixed steps of 0.02 s for the game time
//   accumulated (FixedUpdate, then the physics step and its trigger reports) -> Update ->
//   timed sequences resume -> tweens advance -> navigation agents move -> LateUpdate -> end of frame (destroys, then a
//   scene load asked for during the frame).
// The engine's parts that are not scene logic (input sources, physics, tweens, the renderer)
// plug into the loop through hooks, so the loop itself knows none of their libraries.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

enum class FramePhase {
  Input,         // after the clock moved: sample input for this frame
  PhysicsStep,   // inside each fixed step, after FixedUpdate: step the world, report triggers
  Tweens,        // after the sequences resumed
  Navigation,    // after the tweens, before LateUpdate: agents move their objects
  EndOfFrame,    // after destroys and scene loads: draw, collect figures
};

class Engine {
 public:
  using Hook = std::function<void(double dt)>;

  // Resets the clock; there is one engine at a time.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // Returns an id for RemoveHook.
  int AddHook(FramePhase phase, Hook hook);
  void RemoveHook(int id);

  // Runs one frame that advances game time by dt seconds.
  void Frame(double dt);

  uint64_t fixedStepCount() const { return fixedSteps_; }

 private:
  void RunHooks(FramePhase phase, double dt);

  struct Entry {
    int id;
    FramePhase phase;
    Hook hook;
  };
  std::vector<Entry> hooks_;
  int nextHookId_ = 1;
  double accumulator_ = 0;
  uint64_t fixedSteps_ = 0;
};

}  // namespace platform
