/*
 * Keeps the health of one food piece and latches isDead once damage uses it up.
 */
#include "phase_two/food_piece.h"

namespace game {

void FoodPiece::Fields(platform::FieldList<FoodPiece>& f) {
  f.Add("health", &FoodPiece::health).RunTime();
  f.Add("maxHealth", &FoodPiece::maxHealth).RunTime();
  f.Add("isDead", &FoodPiece::isDead).RunTime();
}

void FoodPiece::SetHealth(float newHealth) {
  health = newHealth;
  maxHealth = newHealth;
}

bool FoodPiece::DamagePower(float damage) {
  if (isDead) return false;
  health -= damage;
  // Exactly zero counts as eaten, which damage equal to the health relies on.
  if (health <= 0.0f) {
    isDead = true;
    return true;
  }
  return false;
}

}  // namespace game
