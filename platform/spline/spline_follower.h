#pragma once
// Moves its object along a Spline at a constant speed, facing the way it travels. Following can
// be switched off and on without losing the place on the path; giving it a path starts it from
// that path's first point. At the end of an open path it stops (wrap mode Default) or starts
// over (Loop), and each time it reaches the end it raises onEndReached and calls the designer's
// bound method (`onEndReachedMethod` on the components of `onEndReachedTarget`, see
// DesignerMethods).

#include <string>

#include "platform/content/field_list.h"
#include "platform/event/designer_methods.h"
#include "platform/event/event.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/spline/spline.h"

namespace platform {

class SplineFollower : public Component {
  SINKHOLE_COMPONENT(SplineFollower)
 public:
  enum class Wrap { Default, Loop };

  Weak<Spline> spline;
  bool follow = true;
  Wrap wrapMode = Wrap::Default;
  // World units per second along the path.
  float followSpeed = 1.0f;
  Weak<GameObject> onEndReachedTarget;
  std::string onEndReachedMethod;

  // For code: raised with the designer's binding each time the end is reached.
  Event<> onEndReached;

  SplineFollower() = default;
  // A copy follows the same path from its start and has no code listeners.
  SplineFollower(const SplineFollower& other);

  static void Fields(FieldList<SplineFollower>& f);

  // Follows `path` from its first point.
  void SetSpline(Spline* path);
  // Back to `distance` along the current path, as if it had never reached the end.
  void Restart(float distance = 0.0f);
  float distance() const { return distance_; }

  void Update() override;

 private:
  void Place(const Spline& path);
  void EndReached();

  float distance_ = 0.0f;
  bool atEnd_ = false;
};

}  // namespace platform
