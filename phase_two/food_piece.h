#pragma once
// One piece of the target food.

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class FoodPiece : public platform::Component {
  SINKHOLE_COMPONENT(FoodPiece)
 public:
  // Power still needed to eat the piece whole.
  float health = 0.0f;
  float maxHealth = 0.0f;
  // Eaten whole; never chosen again.
  bool isDead = false;

  static void Fields(platform::FieldList<FoodPiece>& f) {
    f.Add("health", &FoodPiece::health).RunTime();
    f.Add("maxHealth", &FoodPiece::maxHealth).RunTime();
    f.Add("isDead", &FoodPiece::isDead).RunTime();
  }

  void SetHealth(float value) {
    health = value;
    maxHealth = value;
  }
};

}  // namespace game
