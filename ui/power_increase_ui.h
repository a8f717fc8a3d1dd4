#pragma once
// A floating "+power" text of the HUD, one pooled copy per recent pickup: it shows the amount at
// a fixed place of its parent, pops in, rises and vanishes, and then goes inactive, which hands
// the copy back to its pool.

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace game {

class PowerIncreaseUi : public platform::Component {
  SINKHOLE_COMPONENT(PowerIncreaseUi)
 public:
  platform::Weak<platform::Text> powerText;

  static void Fields(platform::FieldList<PowerIncreaseUi>& f) {
    f.Add("powerText", &PowerIncreaseUi::powerText);
  }

  // The caller activates the copy first. The label reads "+" and the power with two decimals,
  // no grouping, a point as the separator. `position` (the pickup's world point) does not move
  // the text: every text shows at the same place on the HUD.
  void SetPowerText(glm::vec3 position, float power);
  platform::Routine Scale();
};

}  // namespace game
