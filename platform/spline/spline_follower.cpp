/*
 * Advances a distance along a Spline in Update, places the object there and turns it to face the
 * way it travels. That distance and an at-end flag are all the progress kept: Update moves them
 * on, while Restart and SetSpline reset them. Reaching the end raises the code event first, then
 * calls the designer's method by name.
 */
#include "platform/spline/spline_follower.h"

#include <cmath>

#include "platform/log.h"
#include "platform/scene/transform.h"
#include "platform/time.h"

namespace platform {

// Progress and code listeners are left out of this list and so take their defaults. A new field
// must be added here by hand, or copies lose it.
SplineFollower::SplineFollower(const SplineFollower& other)
    : Component(other),
      spline(other.spline),
      follow(other.follow),
      wrapMode(other.wrapMode),
      followSpeed(other.followSpeed),
      onEndReachedTarget(other.onEndReachedTarget),
      onEndReachedMethod(other.onEndReachedMethod) {}

void SplineFollower::Fields(FieldList<SplineFollower>& f) {
  f.Add("spline", &SplineFollower::spline);
  f.Add("follow", &SplineFollower::follow);
  f.Add("wrapMode", &SplineFollower::wrapMode, {{"Default", Wrap::Default}, {"Loop", Wrap::Loop}});
  f.Add("followSpeed", &SplineFollower::followSpeed).Min(0);
  f.Add("onEndReachedTarget", &SplineFollower::onEndReachedTarget);
  f.Add("onEndReachedMethod", &SplineFollower::onEndReachedMethod)
      .OneOf("designer method", &DesignerMethods::Names);
}

void SplineFollower::SetSpline(Spline* path) {
  spline = path;
  Restart();
}

// The distance is stored unchecked, and the object stays where it is until the next Update that
// follows the path.
void SplineFollower::Restart(float distance) {
  distance_ = distance;
  atEnd_ = false;
}

void SplineFollower::Place(const Spline& path) {
  glm::vec3 direction;
  const glm::vec3 at = path.PointAtDistance(distance_, &direction);
  Transform& t = transform();
  t.SetPosition(at);
  // Straight up or down there is no heading to keep; the object keeps the one it has.
  if (glm::length(glm::vec2(direction.x, direction.z)) > 1e-4f) t.LookAt(at + direction);
}

void SplineFollower::EndReached() {
  onEndReached.Raise();
  if (onEndReachedMethod.empty()) return;
  GameObject* target = onEndReachedTarget.Get();
  if (!target) {
    Log::Write("SplineFollower on '" + gameObject().name() + "': onEndReachedTarget is empty");
    return;
  }
  if (DesignerMethods::Call(*target, onEndReachedMethod) == 0) {
    Log::Write("SplineFollower on '" + gameObject().name() + "': nothing on '" + target->name() +
               "' answers " + onEndReachedMethod);
  }
}

void SplineFollower::Update() {
  const Spline* path = spline.Get();
  if (!follow || !path || atEnd_) return;
  const float total = path->length();
  distance_ += followSpeed * Time::deltaTime();
  bool reached = false;
  if (total <= 0.0f) {
    // A path of one point: reached at once, and only once unless looping.
    reached = true;
    atEnd_ = wrapMode == Wrap::Default;
  } else if (distance_ >= total) {
    reached = true;
    if (wrapMode == Wrap::Loop && !path->closed) {
      // Carries the overshoot into the next lap, so the speed stays even: with a length of 10,
      // 10.4 becomes 0.4.
      distance_ = std::fmod(distance_, total);
    } else if (wrapMode == Wrap::Default && !path->closed) {
      distance_ = total;
      atEnd_ = true;
    } else {
      distance_ = std::fmod(distance_, total);  // a closed path has no end to stop at
    }
  }
  Place(*path);
  // Comes last so that listeners find the object already placed, and a Restart they make is not
  // overwritten by this step.
  if (reached) EndReached();
}

}  // namespace platform
