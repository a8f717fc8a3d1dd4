#pragma once
// One piece of the target food: the power still needed to eat it whole.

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

  static void Fields(platform::FieldList<FoodPiece>& f);

  // Both the health and the health it started with; a dead piece stays dead.
  void SetHealth(float newHealth);
  // Takes `damage` off the health. True when that ate the piece whole (it is then dead); a dead
  // piece takes nothing and answers false.
  bool DamagePower(float damage);
};

}  // namespace game
