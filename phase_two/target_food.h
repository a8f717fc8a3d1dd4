#pragma once
// The target of phase two: one big food made of pieces. An insect that touches it is driven by
// the food's meal: it is sent to the nearest piece still on the food, its power is spent on that
// piece and, while power is left, on the next nearest ones (one per frame), it carries the first
// piece it ate whole (or a copy of a piece it only bit) away to the end area, and the pieces it
// ate shrink away. Taking every piece wins the level.

#include <vector>

#include <glm/glm.hpp>

#include "phase_two/food_piece.h"
#include "platform/content.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace game {

class InsectDisplay;

class TargetFood : public platform::Component {
  SINKHOLE_COMPONENT(TargetFood)
 public:
  // Seconds from the win to the end area's pop and the level's completion.
  static constexpr double kWinDelay = 3.7;
  // What is left of the food shrinks away over this long at the win.
  static constexpr float kFinalShrink = 2.0f;
  // Scale of a piece an insect takes whole, of a bitten piece and of its copy.
  static constexpr float kTakenScale = 0.75f;
  static constexpr float kBittenScale = 0.5f;

  // Pieces still on the food; a piece eaten whole leaves the list.
  std::vector<platform::Weak<FoodPiece>> pieces;
  platform::Weak<platform::Transform> pieceParent;
  platform::Weak<platform::Transform> distanceChecker;
  // Pieces eaten whole so far.
  int takenPiece = 0;
  // Pieces that must be taken to win: the number of pieces when the food is enabled.
  int countToWin = 0;
  // Played at every quarter of the pieces taken; may be empty.
  platform::Weak<platform::ParticleSystem> foodExplodeParticleSystem;
  // Eaten; set once, at the win.
  bool isFinished = false;

  static void Fields(platform::FieldList<TargetFood>& f);

  void OnEnable() override;
  // An insect that carries nothing yet starts a meal, unless a meal of its own is running.
  void OnTriggerEnter(platform::Collider& other) override;

  // The live piece nearest to one unit above `otherPos` (3D distance); of equal distances the
  // one earlier in `pieces`. Null when none is left.
  FoodPiece* GetClosestEatableFood(glm::vec3 otherPos) const;
  // Tweens the piece to an absolute uniform scale over the game manager's pieceMoveDuration;
  // scale 0 first kills the piece's running tweens. `other` plays no part.
  void FoodScaleEffect(platform::GameObject& foodPiece, platform::Transform* other, float scale);
  // Share of the level's total power fired at the food, in percent, truncated; above 100 when
  // the power upgrade raised the fired power. 0 for a level without power.
  int GetPercent() const;

  // Meals running now (one per insect).
  int runningMeals() const { return static_cast<int>(_eating.size()); }

 private:
  platform::Routine TakeFood(platform::Weak<InsectDisplay> insect);
  void EndMeal(const InsectDisplay* insect);
  bool IsEating(const InsectDisplay* insect) const;
  void TakeWhole(FoodPiece& piece, InsectDisplay& insect, int biteIndex);
  void Bite(FoodPiece& piece, InsectDisplay& insect, float power);
  void Win();
  void SendToEnd(InsectDisplay& insect) const;

  int tempCollected = 0;
  float quarter = 0.0f;
  // The insects whose meal runs now: re-entering the volume mid-meal (or with several colliders)
  // must not start a second meal that spends the same power again.
  std::vector<platform::Weak<InsectDisplay>> _eating;
};

}  // namespace game
