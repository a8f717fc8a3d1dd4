#pragma once
// A sphere: `center` in the object's local space; the radius scales with the largest axis of the
// object's scale.

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

class SphereCollider : public Collider {
  SINKHOLE_COMPONENT(SphereCollider)
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, glm::vec3 center = glm::vec3(0.0f))
      : center_(center), radius_(radius) {}

  static void Fields(FieldList<SphereCollider>& f);

  Kind kind() const override { return Kind::Sphere; }

  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace platform
