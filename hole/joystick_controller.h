#pragma once
// The floating joystick that steers the hole. Every frame it polls the primary pointer: where a
// finger goes down the base shows with the knob centred; while the finger is held the knob
// follows the finger's offset from the reference point up to the rim, the base creeps after a
// finger that runs away from it, and the knob's offset goes to the hole's PlayerInput; when the
// finger lifts the base hides. It runs in every frame, before play and in phase two too: only the
// hole's movement step decides whether the vector moves anything.
//
// Both images live on a screen-space canvas, whose units are the pointer's (origin bottom-left),
// so a pointer position is a position for the base. Give the base a centred pivot and the knob,
// its child, centred anchors; neither needs to take the pointer (raycastTarget off).

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class PlayerInput;

class JoystickController : public platform::Component {
  SINKHOLE_COMPONENT(JoystickController)
 public:
  // The base, shown while a finger is down.
  platform::Weak<platform::Image> joystickImage;
  // The knob, a child of the base; its local position is the joystick's output.
  platform::Weak<platform::Image> joystick;
  // Reference point of the drag: where the finger went down, later the base's position.
  glm::vec3 firstMousePosition{0.0f};
  // (pointer - reference point) x sensitivity.
  glm::vec3 deltaMousePosition{0.0f};
  // Radius of the knob's travel, canvas units.
  float max = 0.0f;
  // Distance between finger and base at which the base starts to follow the finger.
  float minToMoveJoystick = 0.0f;
  // From the finger's offset to deltaMousePosition; the knob reaches the rim at an offset of
  // 1 / sensitivity.
  float sensitivity = 0.0f;
  // The PlayerInput on the game manager's hole.
  platform::Weak<PlayerInput> playerInput;

  static void Fields(platform::FieldList<JoystickController>& f);

  void OnEnable() override;
  void Update() override;

  // Length of the base's creep towards the finger, as a share of the finger's offset, and its
  // duration.
  static constexpr float kFollowShare = 0.1f;
  static constexpr float kFollowDuration = 0.02f;

 private:
  PlayerInput* FindPlayerInput();
  // A finger that goes down while the hole is not the player's to steer (before play, the change
  // of phase, a finger on a fire button in phase two) shows no ring, and a ring held when control
  // ends goes. Without a hole in the scene the ring always shows.
  bool Steering() const;
};

}  // namespace game
