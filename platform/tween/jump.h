#pragma once
// Jumps: the position travels the straight line from its start to `end` while it hops `jumps`
// times; each hop is a parabola that rises `power` above that line (world up for Jump, the
// parent's up for LocalJump). The tween's easing runs the whole path, hops included, and the
// jump ends exactly at `end`.

#include <glm/glm.hpp>

#include "platform/tween/tween.h"

namespace platform {

class Transform;

namespace Tweens {

Tween Jump(Transform& t, glm::vec3 end, float power, int jumps, float duration,
           bool snapping = false);
Tween LocalJump(Transform& t, glm::vec3 end, float power, int jumps, float duration,
                bool snapping = false);

}  // namespace Tweens

// The point at eased progress s along a jump.
glm::vec3 JumpPoint(glm::vec3 start, glm::vec3 end, glm::vec3 up, float power, int jumps, float s);

}  // namespace platform
