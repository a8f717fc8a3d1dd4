#pragma once
// Wires a fire button of the HUD to the InteractButtonDisplay on the same object: the finger
// going down on the button presses it (OnPress), the finger lifting releases it (OnPressEnd).
// Put it beside the Button and the InteractButtonDisplay in the layout.

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class InteractButtonBinding : public platform::Component {
  SINKHOLE_COMPONENT(InteractButtonBinding)
 public:
  static void Fields(platform::FieldList<InteractButtonBinding>&) {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pressed();
  void Released();
};

}  // namespace game
