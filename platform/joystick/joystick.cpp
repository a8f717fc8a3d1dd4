/*
 * Turns pointer events into a vector of length at most 1 and keeps it in input_, moving the handle
 * to match. Presses and drags share one path through OnDrag, while release and disabling both go
 * through ResetInput. Snapping is worked out on each read by Horizontal() and Vertical(), so
 * input_ itself stays unsnapped.
 */
#include "platform/joystick/joystick.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_system.h"

namespace platform {
namespace {
Weak<Joystick>& CurrentSlot() {
  static Weak<Joystick> current;
  return current;
}
}  // namespace

void Joystick::Fields(FieldList<Joystick>& f) {
  f.Add("background", &Joystick::background);
  f.Add("handle", &Joystick::handle);
  f.Add("handleRange", &Joystick::handleRange);
  f.Add("deadZone", &Joystick::deadZone);
  f.Add("axisOptions", &Joystick::axisOptions,
        {{"Both", JoystickAxes::Both},
         {"Horizontal", JoystickAxes::Horizontal},
         {"Vertical", JoystickAxes::Vertical}});
  f.Add("snapX", &Joystick::snapX);
  f.Add("snapY", &Joystick::snapY);
}

Joystick* Joystick::Current() {
  return CurrentSlot().Get();
}

void Joystick::Awake() {
  CurrentSlot() = this;
}

void Joystick::OnDisable() {
  // A joystick disabled in mid-drag would otherwise keep its last input, and code polling it would
  // go on reading that.
  ResetInput();
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  OnDrag(e);
}

void Joystick::OnDrag(const PointerEvent& e) {
  RectTransform* ring = background.Get();
  // With no background wired, the joystick's own rectangle serves as the ring.
  if (!ring) ring = gameObject().GetComponent<RectTransform>();
  if (!ring) return;

  // Centre and radius of the ring on the canvas.
  glm::vec2 centre;
  glm::vec2 radius;
  if (std::optional<UiBox> box = UiSystem::Instance().BoxOf(ring->gameObject())) {
    centre = box->Centre();
    radius =
        glm::vec2(glm::length(box->axisX) * box->size.x, glm::length(box->axisY) * box->size.y) *
        0.5f;
  } else {
    centre = glm::vec2(ring->transform().position()) + ring->rect().centre();
    radius = ring->size() * 0.5f;
  }
  // Each axis is divided by its own radius, so a stretched ring still reaches 1 at its rim. A
  // radius of 0 gives 0 instead of a division by zero.
  glm::vec2 v(radius.x > 0 ? (e.position.x - centre.x) / radius.x : 0.0f,
              radius.y > 0 ? (e.position.y - centre.y) / radius.y : 0.0f);
  // The unused axis goes before the length is taken, so it affects neither the dead zone nor the
  // rim: with Horizontal, (0.3, 2) stays 0.3 instead of being scaled down.
  if (axisOptions == JoystickAxes::Horizontal) v.y = 0.0f;
  if (axisOptions == JoystickAxes::Vertical) v.x = 0.0f;

  float length = glm::length(v);
  // A NaN length fails both comparisons, so it needs the isfinite test to end up as zero input.
  // Input past the dead zone is not rescaled: with a dead zone of 0.2, a length of 0.3 stays 0.3.
  if (length <= deadZone || !std::isfinite(length)) {
    v = glm::vec2(0.0f);
  } else if (length > 1.0f) {
    v /= length;
  }
  input_ = v;
  if (RectTransform* knob = handle.Get()) {
    knob->SetAnchoredPosition(input_ * ring->size() * 0.5f * handleRange);
  }
}

void Joystick::OnPointerUp(const PointerEvent&) {
  ResetInput();
}

void Joystick::ResetInput() {
  input_ = glm::vec2(0.0f);
  if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(glm::vec2(0.0f));
}

float Joystick::Snap(float value, JoystickAxes axis) const {
  if (value == 0.0f) return 0.0f;
  float sign = value > 0 ? 1.0f : -1.0f;
  if (axisOptions != JoystickAxes::Both) return sign;
  // Angle between the input and straight up, 0..180 degrees.
  float angle = glm::degrees(std::acos(std::clamp(input_.y / glm::length(input_), -1.0f, 1.0f)));
  if (axis == JoystickAxes::Horizontal) {
    // Input (0.3, 0.9) lies about 18 degrees from straight up, so it reports 0 here and 1
    // vertically; at 45 degrees both axes report a full step.
    return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
  }
  return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
}

float Joystick::Horizontal() const {
  return snapX ? Snap(input_.x, JoystickAxes::Horizontal) : input_.x;
}

float Joystick::Vertical() const {
  return snapY ? Snap(input_.y, JoystickAxes::Vertical) : input_.y;
}

}  // namespace platform
