/*
 * Turns each request to move, scale or turn a transform into a record for the tween manager. The
 * public functions choose a kind and an end value, and the helpers built on Make store them in the
 * form the manager reads for that kind. Only the transform's id is taken here; its current value
 * is read when the tween starts.
 */
#include "platform/tween/transform_tweens.h"

#include "platform/scene/transform.h"
#include "platform/tween/tween_manager.h"

namespace platform {
namespace {

// Gives the handle back through out and the record as the result, so a helper can fill in the end
// value before it returns the handle.
TweenRecord& Make(Tween& out, TweenKind kind, Transform& t, float duration) {
  TweenManager& manager = TweenManager::Instance();
  out = manager.Create(kind);
  TweenRecord& r = *manager.Find(out);
  // The manager reads and writes through transform, while target is what KillTweensOf matches;
  // SetTarget later changes only the second.
  r.target = r.transform = t.id();
  r.duration = duration;
  return r;
}

Tween MakeVector(TweenKind kind, Transform& t, glm::vec3 end, float duration) {
  Tween tween;
  TweenRecord& r = Make(tween, kind, t, duration);
  r.end = glm::vec4(end, 0.0f);
  return tween;
}

Tween MakeAxis(TweenKind kind, Transform& t, int axis, float end, float duration) {
  Tween tween;
  TweenRecord& r = Make(tween, kind, t, duration);
  r.axis = static_cast<uint8_t>(axis);
  // With one component a speed-based tween measures this axis alone, although end carries the
  // value in all four slots.
  r.components = 1;
  r.end = glm::vec4(end);
  return tween;
}

Tween MakeEuler(TweenKind kind, Transform& t, glm::vec3 euler, float duration) {
  Tween tween;
  TweenRecord& r = Make(tween, kind, t, duration);
  // Both forms are needed: the angles are interpolated and may be shifted by whole turns at the
  // start, while the quaternion is what the last frame writes.
  r.end = glm::vec4(euler, 0.0f);
  r.endRotation = Transform::EulerToQuat(euler);
  return tween;
}

Tween MakeQuat(TweenKind kind, Transform& t, glm::quat end, float duration) {
  Tween tween;
  TweenRecord& r = Make(tween, kind, t, duration);
  // The shortest-arc turn and the angle measured for speed-based tweens both need a unit
  // quaternion.
  r.endRotation = glm::normalize(end);
  return tween;
}

}  // namespace

namespace Tweens {

Tween Move(Transform& t, glm::vec3 end, float duration) {
  return MakeVector(TweenKind::Position, t, end, duration);
}
Tween LocalMove(Transform& t, glm::vec3 end, float duration) {
  return MakeVector(TweenKind::LocalPosition, t, end, duration);
}
Tween MoveX(Transform& t, float end, float duration) {
  return MakeAxis(TweenKind::PositionAxis, t, 0, end, duration);
}
Tween MoveY(Transform& t, float end, float duration) {
  return MakeAxis(TweenKind::PositionAxis, t, 1, end, duration);
}
Tween MoveZ(Transform& t, float end, float duration) {
  return MakeAxis(TweenKind::PositionAxis, t, 2, end, duration);
}
Tween LocalMoveX(Transform& t, float end, float duration) {
  return MakeAxis(TweenKind::LocalPositionAxis, t, 0, end, duration);
}
Tween LocalMoveY(Transform& t, float end, float duration) {
  return MakeAxis(TweenKind::LocalPositionAxis, t, 1, end, duration);
}
Tween LocalMoveZ(Transform& t, float end, float duration) {
  return MakeAxis(TweenKind::LocalPositionAxis, t, 2, end, duration);
}

Tween Scale(Transform& t, glm::vec3 end, float duration) {
  return MakeVector(TweenKind::LocalScale, t, end, duration);
}
Tween Scale(Transform& t, float end, float duration) {
  return MakeVector(TweenKind::LocalScale, t, glm::vec3(end), duration);
}

Tween Rotate(Transform& t, glm::vec3 eulerDegrees, float duration) {
  return MakeEuler(TweenKind::Rotation, t, eulerDegrees, duration);
}
Tween Rotate(Transform& t, glm::quat end, float duration) {
  return MakeQuat(TweenKind::RotationTo, t, end, duration);
}
Tween LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration) {
  return MakeEuler(TweenKind::LocalRotation, t, eulerDegrees, duration);
}
Tween LocalRotate(Transform& t, glm::quat end, float duration) {
  return MakeQuat(TweenKind::LocalRotationTo, t, end, duration);
}

Tween LookAt(Transform& t, glm::vec3 worldPoint, float duration, glm::vec3 up) {
  // Until the tween starts, end holds the point to look at; startup combines it with up and the
  // transform's position at that time into endRotation.
  Tween tween = MakeVector(TweenKind::LookAt, t, worldPoint, duration);
  TweenManager::Instance().Find(tween)->up = up;
  return tween;
}

}  // namespace Tweens
}  // namespace platform
