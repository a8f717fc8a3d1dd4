#pragma once
// Game time as the game reads it. During a physics step deltaTime() is the fixed step.

#include <cstdint>

namespace platform {

class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;
  // Headless runs advance by exactly this much per frame, so a run is the same every time.
  static constexpr double kHeadlessFrameTime = 1.0 / 60.0;

  static float deltaTime() { return static_cast<float>(state().inFixedStep ? kFixedDeltaTime : state().delta); }
  static float fixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
  static float time() { return static_cast<float>(state().now); }
  static double timeAsDouble() { return state().now; }
  static uint64_t frameCount() { return state().frame; }
  static bool inFixedStep() { return state().inFixedStep; }
  static int targetFrameRate() { return state().targetFrameRate; }
  static void SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }

  struct State {
    double now = 0;
    double delta = 0;
    uint64_t frame = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;  // -1: the platform's default
  };
  static State& state();
};

}  // namespace platform
