#pragma once
// Where insects carry food pieces: every insect that walks into its trigger volume jumps down
// into it and is gone.

#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace game {

class InsectDisplay;

class EndArea : public platform::Component {
  SINKHOLE_COMPONENT(EndArea)
 public:
  // Depth below the area's origin an insect jumps down to.
  static constexpr float kJumpDepth = 3.0f;

  // Any insect, every time it enters: it jumps in and counts as a completed run. An insect's
  // body may hold several colliders, which come and go one by one as it tips into the hole: it
  // enters with the first of them and leaves with the last. Its hop in rises out of the volume
  // and falls back through it; that is not a new entry while the hop runs.
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  // The pop when the food has been eaten: up to 1.2 times the current scale, then back with a
  // bounce to scale 1 (not to the scale it started from).
  void EndGameEffect();

 private:
  struct Inside {
    platform::Weak<InsectDisplay> insect;
    int colliders = 0;
    platform::SequenceId jump;
  };
  bool Gone(const Inside& entry) const;
  std::vector<Inside> _inside;
};

}  // namespace game
