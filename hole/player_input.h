#pragma once
// The hole's movement input: turns the floating joystick's knob offset into a ground-plane
// movement vector relative to the camera's heading and hands it to the hole. It also notes the
// finger going down and up from the event hub, which nothing in the movement reads.

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class Player;

class PlayerInput : public platform::Component {
  SINKHOLE_COMPONENT(PlayerInput)
 public:
  // A finger is down (event hub).
  bool _isPressing = false;
  // Where the finger went down, screen units.
  glm::vec2 _firstMousePosition{0.0f};
  // From the knob's offset (canvas units) to the movement vector.
  float sensitivity = 0.01f;
  // The hole on the same object, found when enabled.
  platform::Weak<Player> _player;

  static void Fields(platform::FieldList<PlayerInput>& f);

  void OnEnable() override;
  void OnDisable() override;

  void OnFingerDown();
  void OnFingerUp();
  // X and Y are used.
  void SetFirstPos(glm::vec3 pos);
  // `delta`: the knob's offset from the joystick's centre (X and Y used). Writes the hole's
  // movement vector: the offset × sensitivity × frame time on the ground, turned by the camera's
  // yaw, no longer than 1.
  void SetDeltaJoystick(glm::vec3 delta);
};

}  // namespace game
