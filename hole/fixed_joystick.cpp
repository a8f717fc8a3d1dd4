#include "hole/fixed_joystick.h"

namespace game {

void FixedJoystick::OnPointerDown(const platform::PointerEvent& e) {
  OpenJoystick(glm::vec3(e.position, 0.0f));
  // The widget reads the background's box from its transform, so the move above already counts
  // for this press.
  Joystick::OnPointerDown(e);
}

void FixedJoystick::OnPointerUp(const platform::PointerEvent& e) {
  Joystick::OnPointerUp(e);
  if (platform::RectTransform* ring = background.Get()) ring->gameObject().SetActive(false);
}

void FixedJoystick::OpenJoystick(glm::vec3 pos) {
  platform::RectTransform* ring = background.Get();
  if (!ring) return;
  ring->gameObject().SetActive(true);
  // The canvas sits at the world origin unscaled, so a screen position is a world position.
  ring->transform().SetPosition(pos);
}

}  // namespace game
