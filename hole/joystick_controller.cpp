#include "hole/joystick_controller.h"

#include <cmath>
#include <limits>

#include "game_flow/game_manager.h"
#include "hole/player.h"
#include "hole/player_input.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace game {

void JoystickController::Fields(platform::FieldList<JoystickController>& f) {
  f.Add("joystickImage", &JoystickController::joystickImage);
  f.Add("joystick", &JoystickController::joystick);
  f.Add("firstMousePosition", &JoystickController::firstMousePosition).RunTime();
  f.Add("deltaMousePosition", &JoystickController::deltaMousePosition).RunTime();
  f.Add("max", &JoystickController::max);
  f.Add("minToMoveJoystick", &JoystickController::minToMoveJoystick);
  f.Add("sensitivity", &JoystickController::sensitivity);
  f.Add("playerInput", &JoystickController::playerInput).RunTime();
}

void JoystickController::OnEnable() {
  // In a scene load the game manager has claimed its slot in Awake, before anything is enabled,
  // and its player reference comes with the scene, so the hole is reachable here whatever the
  // enable order.
  playerInput = FindPlayerInput();
}

PlayerInput* JoystickController::FindPlayerInput() {
  GameManager* manager = GameManager::instance.Get();
  Player* hole = manager ? manager->player.Get() : nullptr;
  return hole ? hole->GetComponent<PlayerInput>() : nullptr;
}

namespace {

// Pointer positions may be anywhere a float reaches, and so far apart that their difference
// overflows a float; the joystick works in doubles and never hands on a value that is not finite.
glm::dvec3 Difference(const glm::vec3& a, const glm::vec3& b) {
  const glm::dvec3 d = glm::dvec3(a) - glm::dvec3(b);
  return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) ? d : glm::dvec3(0.0);
}

glm::vec3 ToFloat(const glm::dvec3& v) {
  const double limit = double(std::numeric_limits<float>::max());
  return glm::vec3(glm::clamp(v, glm::dvec3(-limit), glm::dvec3(limit)));
}

// The knob's offset for a drag: the drag scaled by the sensitivity, at most `max` long.
glm::vec2 KnobOffset(const glm::dvec3& drag, float sensitivity, float max) {
  const glm::dvec2 offset = glm::dvec2(drag) * double(sensitivity) * double(max);
  const double length = std::hypot(offset.x, offset.y);
  if (!std::isfinite(length)) return glm::vec2(0.0f);
  if (length > double(max)) return glm::vec2(offset / length * double(max));
  return glm::vec2(offset);
}

}  // namespace

void JoystickController::Update() {
  using platform::Input;
  using platform::kPrimaryButton;
  platform::Image* base = joystickImage.Get();
  platform::Image* knob = joystick.Get();
  const glm::vec3 pointer(Input::mousePosition(), 0.0f);

  if (Input::GetMouseButtonDown(kPrimaryButton)) {
    firstMousePosition = pointer;
    if (base) {
      if (Steering()) base->gameObject().SetActive(true);
      // The canvas sits at the world origin unscaled, so canvas units are world units here.
      base->transform().SetPosition(pointer);
    }
    if (knob) knob->transform().SetLocalPosition(glm::vec3(0.0f));
  }

  if (Input::GetMouseButton(kPrimaryButton)) {
    // Control ended under the finger (the time is up, the hole turned launcher): the ring goes,
    // so it does not sit over the phase-two screen.
    if (base && base->gameObject().activeSelf() && !Steering()) base->gameObject().SetActive(false);
    const glm::dvec3 drag = Difference(pointer, firstMousePosition);
    deltaMousePosition = ToFloat(drag * double(sensitivity));
    const glm::vec3 knobPosition(KnobOffset(drag, sensitivity, max), 0.0f);
    if (knob) knob->transform().SetLocalPosition(knobPosition);

    if (base) {
      platform::Transform& baseTransform = base->transform();
      const glm::vec3 basePosition = baseTransform.position();
      if (glm::length(Difference(basePosition, pointer)) >= double(minToMoveJoystick)) {
        platform::Tweens::Move(baseTransform,
                               ToFloat(glm::dvec3(basePosition) + drag * double(kFollowShare)),
                               kFollowDuration)
            .SetEase(platform::Ease::Linear);
        firstMousePosition = basePosition;
      }
    }

    // A scene that enables this before the game manager's hole is wired (an object made in code
    // after the load) finds the hole on the first frame it is needed instead.
    if (!playerInput.Get()) playerInput = FindPlayerInput();
    // knobPosition is the knob's local position, also when the scene has no knob image.
    if (PlayerInput* input = playerInput.Get()) input->SetDeltaJoystick(knobPosition);
  }

  if (Input::GetMouseButtonUp(kPrimaryButton)) {
    if (base) base->gameObject().SetActive(false);
  }
}

bool JoystickController::Steering() const {
  GameManager* manager = GameManager::instance.Get();
  Player* hole = manager ? manager->player.Get() : nullptr;
  return !hole || hole->_canControl;
}

}  // namespace game
