/*
 * Describes a sphere collider's centre and radius as fields, and stores each new value before
 * ShapeChanged is called, so the shape can follow.
 */
#include "platform/physics/sphere_collider.h"

namespace platform {

void SphereCollider::Fields(FieldList<SphereCollider>& f) {
  f.Include<Collider>();
  f.Add("center", &SphereCollider::center_);
  f.Add("radius", &SphereCollider::radius_).Range(0, 10000);
}

void SphereCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

}  // namespace platform
