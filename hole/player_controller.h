#pragma once
// A simple mover beside the hole's logic: moves its own object over the ground at a fixed speed
// in the direction of the current on-screen joystick widget, along the object's own axes. Any
// off-centre input moves at full speed; how far the handle is pushed does not matter.

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/joystick.h"
#include "platform/scene.h"

namespace game {

class PlayerController : public platform::Component {
  SINKHOLE_COMPONENT(PlayerController)
 public:
  // World units per second while the joystick is off centre.
  float _currentSpeed = 0.0f;
  // The widget's current instance, taken on the first frame.
  platform::Weak<platform::Joystick> _joystick;
  // This frame's translation; Y stays 0.
  glm::vec3 _targetPos{0.0f};

  static void Fields(platform::FieldList<PlayerController>& f);

  void Start() override;
  void Update() override;
};

}  // namespace game
