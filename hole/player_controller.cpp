#include "hole/player_controller.h"

#include "platform/time.h"

namespace game {

void PlayerController::Fields(platform::FieldList<PlayerController>& f) {
  f.Add("_currentSpeed", &PlayerController::_currentSpeed);
  f.Add("_joystick", &PlayerController::_joystick).RunTime();
  f.Add("_targetPos", &PlayerController::_targetPos).RunTime();
}

void PlayerController::Start() {
  _joystick = platform::Joystick::Current();
}

void PlayerController::Update() {
  platform::Joystick* stick = _joystick.Get();
  if (!stick) return;
  _targetPos.x = stick->Horizontal();
  _targetPos.z = stick->Vertical();
  const float length = glm::length(_targetPos);
  _targetPos = length <= 0.00001f ? glm::vec3(0.0f) : _targetPos / length;
  _targetPos *= _currentSpeed * platform::Time::deltaTime();
  // Along the object's own axes: its rotation turns the offset (its scale does not stretch it).
  transform().Translate(transform().TransformDirection(_targetPos));
}

}  // namespace game
