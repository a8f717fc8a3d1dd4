#pragma once
// The root of a segmented snake. Its segments (SnakePoint) are insects too; when the head falls
// into the hole the whole snake is taken. Only the hand-over from a falling segment exists yet.

#include "platform/scene.h"

namespace game {

class SnakePoint;

class Snake : public platform::Component {
  SINKHOLE_COMPONENT(Snake)
 public:
  // A segment of this snake fell into the hole. True when that took the snake; for now it never
  // does, and nothing changes.
  bool PickUp(SnakePoint* snakePoint);
  // A segment of this snake was fired out of the hole: the snake leaves it along its path. Not
  // built yet; nothing happens.
  void SpawnSnakeFromPlayer();
};

}  // namespace game
