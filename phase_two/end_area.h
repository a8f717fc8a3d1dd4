#pragma once
// Where insects carry food pieces: every insect that walks into its trigger volume jumps down
// into it and is gone.

#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class EndArea : public platform::Component {
  SINKHOLE_COMPONENT(EndArea)
 public:
  // Depth below the area's origin an insect jumps down to.
  static constexpr float kJumpDepth = 3.0f;

  // Any insect, every time it enters: it jumps in and counts as a completed run.
  void OnTriggerEnter(platform::Collider& other) override;
  // The pop when the food has been eaten: up to 1.2 times the current scale, then back with a
  // bounce to scale 1 (not to the scale it started from).
  void EndGameEffect();
};

}  // namespace game
