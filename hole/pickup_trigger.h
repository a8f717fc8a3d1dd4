#pragma once
// The hole's pickup volume: a trigger below the gap that falling insects pass through. Each
// insect that enters is handed to the hole, which decides whether it counts.

#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class PickupTrigger : public platform::Component {
  SINKHOLE_COMPONENT(PickupTrigger)
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
