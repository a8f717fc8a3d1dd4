#pragma once
// A bonus pickup standing in a level: the first touch of the hole lifts it by levelToIncrease
// size levels for effectDuration seconds, and the bonus shrinks away. It never fires twice.

#include "platform/content.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class Bonus : public platform::Component {
  SINKHOLE_COMPONENT(Bonus)
 public:
  static constexpr float kShrinkSeconds = 0.3f;

  int levelToIncrease = 1;
  float effectDuration = 5.0f;
  bool _isPicked = false;

  static void Fields(platform::FieldList<Bonus>& f) {
    f.Add("levelToIncrease", &Bonus::levelToIncrease);
    f.Add("effectDuration", &Bonus::effectDuration);
    f.Add("_isPicked", &Bonus::_isPicked).RunTime();
  }

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
