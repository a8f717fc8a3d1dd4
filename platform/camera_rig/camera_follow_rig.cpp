#include "platform/camera_rig/camera_follow_rig.h"

#include <algorithm>

#include "platform/scene/transform.h"
#include "platform/time.h"

namespace platform {

void CameraFollowRig::Fields(FieldList<CameraFollowRig>& f) {
  f.Add("target", &CameraFollowRig::target);
  f.Add("dampingTime", &CameraFollowRig::dampingTime);
  f.Add("offset", &CameraFollowRig::offset);
  f.Add("keepStartOffset", &CameraFollowRig::keepStartOffset);
}

float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
  if (smoothTime <= 0.0f || dt <= 0.0f) {
    if (smoothTime <= 0.0f) {
      velocity = 0.0f;
      return goal;
    }
    return current;
  }
  // A spring with damping ratio 1, integrated exactly for its decay term (the exponential is
  // the usual rational approximation, good for any step a frame can take).
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - goal;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float next = goal + (change + temp) * decay;
  // Passing the goal would swing back: stop on it instead.
  if ((goal - current > 0.0f) == (next > goal)) {
    next = goal;
    velocity = 0.0f;
  }
  return next;
}

void CameraFollowRig::SnapToTarget() {
  velocity_ = glm::vec3(0.0f);
  if (Transform* t = target.Get()) transform().SetPosition(t->position() + offset);
}

void CameraFollowRig::OnEnable() {
  velocity_ = glm::vec3(0.0f);
  if (keepStartOffset) {
    if (Transform* t = target.Get()) offset = transform().position() - t->position();
  }
}

void CameraFollowRig::LateUpdate() {
  Transform* t = target.Get();
  if (!t) return;
  glm::vec3 goal = t->position() + offset;
  glm::vec3 p = transform().position();
  if (p == goal) {
    velocity_ = glm::vec3(0.0f);
    return;
  }
  float dt = Time::deltaTime();
  glm::vec3 next;
  for (int i = 0; i < 3; ++i) next[i] = SmoothDamp(p[i], goal[i], velocity_[i], dampingTime, dt);
  transform().SetPosition(next);
}

}  // namespace platform
