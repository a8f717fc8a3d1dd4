#pragma once
// The joystick widget of the second mover (PlayerController): its background shows under the
// finger where it goes down and hides when the finger lifts. Put it on a UI object that covers
// the area where a press may start (with an Image the pointer hits); the background is a child
// ring that starts hidden.

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/joystick.h"

namespace game {

class FixedJoystick : public platform::Joystick {
  SINKHOLE_COMPONENT(FixedJoystick)
 public:
  static void Fields(platform::FieldList<FixedJoystick>& f) { f.Include<platform::Joystick>(); }

  void OnPointerDown(const platform::PointerEvent& e) override;
  void OnPointerUp(const platform::PointerEvent& e) override;

  // Shows the background with its centre at `pos` (screen units; Z 0).
  void OpenJoystick(glm::vec3 pos);
};

}  // namespace game
