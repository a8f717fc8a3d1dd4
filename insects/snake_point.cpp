#include "insects/snake_point.h"

#include "insects/snake.h"

namespace game {

void SnakePoint::Fields(platform::FieldList<SnakePoint>& f) {
  f.Add("snake", &SnakePoint::snake);
}

}  // namespace game
