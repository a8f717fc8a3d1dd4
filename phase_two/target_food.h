#pragma once
// The target food of phase two: its pieces and the count that wins the level.

#include <vector>

#include "phase_two/food_piece.h"
#include "platform/content.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace game {

class TargetFood : public platform::Component {
  SINKHOLE_COMPONENT(TargetFood)
 public:
  // Pieces still on the food; a piece eaten whole leaves the list.
  std::vector<platform::Weak<FoodPiece>> pieces;
  platform::Weak<platform::Transform> pieceParent;
  platform::Weak<platform::Transform> distanceChecker;
  int takenPiece = 0;
  int countToWin = 0;
  platform::Weak<platform::ParticleSystem> foodExplodeParticleSystem;
  bool isFinished = false;

  static void Fields(platform::FieldList<TargetFood>& f) {
    f.Add("pieces", &TargetFood::pieces);
    f.Add("pieceParent", &TargetFood::pieceParent);
    f.Add("distanceChecker", &TargetFood::distanceChecker);
    f.Add("takenPiece", &TargetFood::takenPiece);
    f.Add("countToWin", &TargetFood::countToWin).RunTime();
    f.Add("foodExplodeParticleSystem", &TargetFood::foodExplodeParticleSystem);
    f.Add("tempCollected", &TargetFood::tempCollected).RunTime();
    f.Add("quarter", &TargetFood::quarter).RunTime();
    f.Add("isFinished", &TargetFood::isFinished).RunTime();
  }

 private:
  int tempCollected = 0;
  float quarter = 0.0f;
};

}  // namespace game
