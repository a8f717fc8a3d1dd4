#pragma once
// Tweens of a transform's position, scale and rotation. Each belongs to the transform (kill them
// with KillTweensOf(transform)) and ends, without completing, when the transform's object is
// destroyed.
//
// Rotations to Euler angles (degrees) move each angle the short way from the current Euler
// angles: from a yaw of 10 to a yaw of 350 turns back through 0, not forward through 180. The
// angles are interpolated as Euler angles, and the tween lands exactly on the rotation the end
// angles describe. Rotations to a quaternion, and look-at, turn along the shortest arc.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/tween.h"

namespace platform {

class Transform;

namespace Tweens {

Tween Move(Transform& t, glm::vec3 end, float duration);
Tween LocalMove(Transform& t, glm::vec3 end, float duration);
Tween MoveX(Transform& t, float end, float duration);
Tween MoveY(Transform& t, float end, float duration);
Tween MoveZ(Transform& t, float end, float duration);
Tween LocalMoveX(Transform& t, float end, float duration);
Tween LocalMoveY(Transform& t, float end, float duration);
Tween LocalMoveZ(Transform& t, float end, float duration);

// Local scale.
Tween Scale(Transform& t, glm::vec3 end, float duration);
Tween Scale(Transform& t, float end, float duration);

Tween Rotate(Transform& t, glm::vec3 eulerDegrees, float duration);
Tween Rotate(Transform& t, glm::quat end, float duration);
Tween LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration);
Tween LocalRotate(Transform& t, glm::quat end, float duration);

// Turns the forward axis towards a world point (seen from where the transform is when the tween
// starts), keeping `up` as close to up as possible.
Tween LookAt(Transform& t, glm::vec3 worldPoint, float duration, glm::vec3 up = {0, 1, 0});

}  // namespace Tweens
}  // namespace platform
