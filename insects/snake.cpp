#include "insects/snake.h"

#include "insects/snake_point.h"

namespace game {

bool Snake::PickUp(SnakePoint* snakePoint) {
  (void)snakePoint;
  return false;
}

void Snake::SpawnSnakeFromPlayer() {}

}  // namespace game
