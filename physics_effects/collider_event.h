#pragma once
// An event whose listeners receive one collider: what the magnet raises for every body it dealt
// with in a step.

#include "platform/event.h"
#include "platform/physics.h"

namespace game {

class ColliderEvent : public platform::Event<platform::Collider*> {
 public:
  ColliderEvent() = default;
  // Listeners belong to the live event they were added to; a copy (a template copied into a
  // scene) starts without any.
  ColliderEvent(const ColliderEvent&) : platform::Event<platform::Collider*>() {}
  ColliderEvent& operator=(const ColliderEvent&) = delete;
};

}  // namespace game
