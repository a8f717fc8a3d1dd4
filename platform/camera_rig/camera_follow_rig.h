#pragma once
// A camera rig that follows a target (the player's body) smoothly. Put it on the rig's root
// object; the main camera sits somewhere inside the rig's hierarchy, so code can set the
// camera's local position (how far back it sits) and turn nodes of the rig, while the root
// carries everything along behind the target.
//
// The rig moves only while the component is enabled: a scene switches it off ("enabled": false)
// and game code enables it when play starts. Each LateUpdate it moves the root towards the
// target's position plus `offset` with a critically damped spring: `dampingTime` is roughly the
// time it takes to close most of the gap (0 follows rigidly). With keepStartOffset the offset
// becomes the root's distance from the target at the moment the rig is enabled.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"
#include "platform/scene/weak.h"

namespace platform {

class CameraFollowRig : public Component {
  SINKHOLE_COMPONENT(CameraFollowRig)
 public:
  Weak<Transform> target;
  float dampingTime = 0.2f;
  glm::vec3 offset{0.0f};
  bool keepStartOffset = false;

  static void Fields(FieldList<CameraFollowRig>& f);

  // Jumps to the target at once and stops the spring.
  void SnapToTarget();

  void OnEnable() override;
  void LateUpdate() override;

 private:
  glm::vec3 velocity_{0.0f};
};

// The critically damped step used by the rig, one axis: moves `current` towards `goal`, updating
// `velocity`, over `dt` seconds; never overshoots the goal.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt);

}  // namespace platform
