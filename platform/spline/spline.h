#pragma once
// A designer's path: control points in the object's own space (from the scene file), joined by a
// Catmull-Rom curve that passes through every one of them. The centripetal kind (the default)
// never overshoots into loops or cusps where points bunch up; the uniform kind is the classic
// curve. Distances along the path are true arc lengths, measured in world units, so a follower
// that advances a fixed distance per second moves at a constant speed however the points are
// spaced.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

class Spline : public Component {
  SINKHOLE_COMPONENT(Spline)
 public:
  enum class Type { Centripetal, Uniform };

  std::vector<glm::vec3> points;
  Type type = Type::Centripetal;
  // The last point runs back into the first.
  bool closed = false;

  static void Fields(FieldList<Spline>& f);

  // World length of the whole path; 0 with fewer than two points.
  float length() const;
  // The world point `distance` along the path from its first point (clamped to the path; a
  // closed path wraps around), and the unit direction of travel there when `direction` is given.
  // With no points: the object's position, facing its forward axis.
  glm::vec3 PointAtDistance(float distance, glm::vec3* direction = nullptr) const;
  // The curve by its parameter: 0 at the first point, 1 at the last (closed: back at the first),
  // each span between neighbouring points taking an equal share. Object space.
  glm::vec3 EvaluateLocal(float t) const;

 private:
  int spanCount() const;
  glm::vec3 SpanPoint(int span, float u) const;
  void RefreshTable() const;

  // Arc-length table: world point and distance from the start at evenly spaced parameters.
  mutable std::vector<float> distances_;
  mutable std::vector<glm::vec3> tablePoints_;
  mutable uint64_t tableWorldVersion_ = 0;
  mutable bool tableClosed_ = false;
  mutable Type tableType_ = Type::Centripetal;
};

}  // namespace platform
