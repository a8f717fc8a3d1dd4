#pragma once
// A floating "+power" text of the HUD, one pooled copy per recent pickup: it shows the amount
// where the pickup's world point (the hole) is on the screen, pops in, rises and vanishes, and
// then goes inactive, which hands the copy back to its pool.

#include <optional>

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/curve.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace game {

class PowerIncreaseUi : public platform::Component {
  SINKHOLE_COMPONENT(PowerIncreaseUi)
 public:
  // How far the text rises, canvas units, and how far above the point it starts.
  static constexpr float kRise = 80.0f;
  static constexpr float kLift = 60.0f;
  // Kept this far from the canvas's sides.
  static constexpr float kMargin = 12.0f;

  platform::Weak<platform::Text> powerText;

  static void Fields(platform::FieldList<PowerIncreaseUi>& f) {
    f.Add("powerText", &PowerIncreaseUi::powerText);
  }

  // The caller activates the copy first. The label reads "+" and the power with two decimals,
  // no grouping, a point as the separator, in `colour` when given (the insect type's), else in
  // the template's. It shows over `position` as the main camera sees it; with no camera, or the
  // point behind it, in the middle of its parent.
  void SetPowerText(glm::vec3 position, float power,
                    std::optional<platform::Colour> colour = std::nullopt);
  platform::Routine Scale();

 private:
  std::optional<platform::Colour> templateColour_;
};

}  // namespace game
