#pragma once
// An upright prism on a regular polygon: `sides` flat sides round the object's local Y axis, one
// of them facing local +Z; `width` twice the distance from the axis to the middle of a side (from
// side to side across, when the sides are even); `height` along Y; centred on `center`. All in the
// object's local space and scaled by the transform. It collides as one convex piece,
// so a body of one prism costs one test per pair where a star of crossed boxes costs one per box.

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

class PrismCollider : public Collider {
  SINKHOLE_COMPONENT(PrismCollider)
 public:
  static constexpr int kMinSides = 3;
  static constexpr int kMaxSides = 32;

  PrismCollider() = default;
  PrismCollider(int sides, float width, float height, glm::vec3 center = glm::vec3(0.0f))
      : center_(center), sides_(sides), width_(width), height_(height) {}

  static void Fields(FieldList<PrismCollider>& f);

  Kind kind() const override { return Kind::Prism; }

  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);
  // Clamped to kMinSides .. kMaxSides.
  int sides() const;
  void SetSides(int sides);
  float width() const { return width_; }
  void SetWidth(float width);
  float height() const { return height_; }
  void SetHeight(float height);

  // The corners (the top ring, then the bottom one) round the centre, before the transform:
  // `scale` applied per axis, then every side moved in by `inset` (and the ends too), for a shape
  // that keeps a rounded skin of that thickness.
  void Corners(glm::vec3 scale, float inset, std::vector<glm::vec3>& out) const;

 private:
  glm::vec3 center_{0.0f};
  int sides_ = 8;
  float width_ = 1.0f;
  float height_ = 1.0f;
};

}  // namespace platform
