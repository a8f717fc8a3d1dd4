#include "hole/joystick_controller.h"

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

void JoystickController::Update() {
  using platform::Input;
  using platform::kPrimaryButton;
  platform::Image* base = joystickImage.Get();
  platform::Image* knob = joystick.Get();
  const glm::vec3 pointer(Input::mousePosition(), 0.0f);

  if (Input::GetMouseButtonDown(kPrimaryButton)) {
    firstMousePosition = pointer;
    if (base) {
      base->gameObject().SetActive(true);
      // The canvas sits at the world origin unscaled, so canvas units are world units here.
      base->transform().SetPosition(pointer);
    }
    if (knob) knob->transform().SetLocalPosition(glm::vec3(0.0f));
  }

  if (Input::GetMouseButton(kPrimaryButton)) {
    deltaMousePosition = (pointer - firstMousePosition) * sensitivity;
    glm::vec2 offset(deltaMousePosition.x * max, deltaMousePosition.y * max);
    if (glm::length(offset) > max) offset = glm::normalize(offset) * max;
    const glm::vec3 knobPosition(offset, 0.0f);
    if (knob) knob->transform().SetLocalPosition(knobPosition);

    if (base) {
      platform::Transform& baseTransform = base->transform();
      const glm::vec3 basePosition = baseTransform.position();
      if (glm::distance(basePosition, pointer) >= minToMoveJoystick) {
        platform::Tweens::Move(baseTransform,
                               basePosition + (pointer - firstMousePosition) * kFollowShare,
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

}  // namespace game
