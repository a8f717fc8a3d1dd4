#pragma once
// A capsule: `center` in the object's local space, `height` end to end (caps included) along the
// local axis `direction` (X, Y or Z), `radius` of the caps. The height scales with the scale of
// that axis, the radius with the larger scale of the other two. A height below twice the radius
// gives a sphere.

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

class CapsuleCollider : public Collider {
  SINKHOLE_COMPONENT(CapsuleCollider)
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Direction direction = Direction::Y,
                  glm::vec3 center = glm::vec3(0.0f))
      : center_(center), radius_(radius), height_(height), direction_(direction) {}

  static void Fields(FieldList<CapsuleCollider>& f);

  Kind kind() const override { return Kind::Capsule; }

  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Direction direction_ = Direction::Y;
};

}  // namespace platform
