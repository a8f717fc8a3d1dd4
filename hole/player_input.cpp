/*
 * Passes the joystick's offset on as a movement vector, written straight into the hole's
 * _movement, which Player::Control reads on its next step. The hole is looked up on enabling, and
 * offsets that arrive without one are dropped. The finger events touch only this component's own
 * fields.
 */
#include "hole/player_input.h"

#include "game_flow/event_manager.h"
#include "hole/player.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/time.h"

namespace game {

void PlayerInput::Fields(platform::FieldList<PlayerInput>& f) {
  f.Add("_isPressing", &PlayerInput::_isPressing).RunTime();
  f.Add("_firstMousePosition", &PlayerInput::_firstMousePosition).RunTime();
  f.Add("sensitivity", &PlayerInput::sensitivity);
  f.Add("_player", &PlayerInput::_player).RunTime();
}

void PlayerInput::OnEnable() {
  _player = GetComponent<Player>();
  EventManager::OnPointerDown.Add(this, &PlayerInput::OnFingerDown);
  EventManager::OnPointerUp.Add(this, &PlayerInput::OnFingerUp);
}

void PlayerInput::OnDisable() {
  EventManager::OnPointerDown.Remove(this, &PlayerInput::OnFingerDown);
  EventManager::OnPointerUp.Remove(this, &PlayerInput::OnFingerUp);
}

void PlayerInput::OnFingerDown() {
  _isPressing = true;
  _firstMousePosition = platform::Input::mousePosition();
}

void PlayerInput::OnFingerUp() {
  _isPressing = false;
}

void PlayerInput::SetFirstPos(glm::vec3 pos) {
  _firstMousePosition = glm::vec2(pos);
}

void PlayerInput::SetDeltaJoystick(glm::vec3 delta) {
  Player* hole = _player.Get();
  if (!hole) return;
  // Only the camera's heading counts: its pitch must not tip the vector out of the ground plane.
  // Without a main camera the screen's up is world forward.
  float yaw = 0.0f;
  if (platform::Camera* camera = platform::Camera::main()) {
    yaw = camera->transform().eulerAngles().y;
  }
  float dt = platform::Time::deltaTime();
  // At 0.02 s a frame and sensitivity 0.01, an offset of 100 gives a length of 0.02; the cap of 1
  // below is passed only beyond 5000.
  glm::vec3 v(delta.x * sensitivity * dt, 0.0f, delta.y * sensitivity * dt);
  v = platform::Transform::EulerToQuat({0.0f, yaw, 0.0f}) * v;
  v.y = 0.0f;
  // The length test also keeps a zero vector away from normalize, which would divide by zero.
  if (glm::dot(v, v) > 1.0f) v = glm::normalize(v);
  hole->_movement = v;
}

}  // namespace game
