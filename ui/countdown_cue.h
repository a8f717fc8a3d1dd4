#pragma once
// The last seconds of the countdown on the HUD: from `pulseFrom` seconds left the timer's label
// turns red and its panel throbs once a second, and the last `bigFrom` seconds count down in
// large figures in the middle of the screen (3, 2, 1), each taking the headline turn so that no
// other pop-up shows over them. It only watches the level timer; the timer knows nothing of it.

#include "platform/content.h"
#include "platform/curve.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class CountdownCue : public platform::Component {
  SINKHOLE_COMPONENT(CountdownCue)
 public:
  platform::Weak<platform::GameObject> pulseTarget;
  platform::Weak<platform::Text> timerLabel;
  platform::Colour warnColor{1.0f, 0.23f, 0.23f, 1.0f};
  float pulseFrom = 10.0f;
  float pulseScale = 1.15f;
  // The large figures, inactive until the last seconds.
  platform::Weak<platform::Text> bigNumber;
  int bigFrom = 3;

  static void Fields(platform::FieldList<CountdownCue>& f);

  void Update() override;

 private:
  void ShowNumber(int seconds);

  int lastWhole_ = -1;
  float sinceStep_ = 0.0f;
  bool warned_ = false;
  bool numberShown_ = false;
  platform::Colour labelColour_;
};

}  // namespace game
