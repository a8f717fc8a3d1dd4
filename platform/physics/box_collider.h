#pragma once
// A box: `center` in the object's local space, `size` along the local axes (both scaled by the
// transform).

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

class BoxCollider : public Collider {
  SINKHOLE_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  explicit BoxCollider(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f))
      : center_(center), size_(size) {}

  static void Fields(FieldList<BoxCollider>& f);

  Kind kind() const override { return Kind::Box; }

  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);
  glm::vec3 size() const { return size_; }
  void SetSize(glm::vec3 size);

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

}  // namespace platform
