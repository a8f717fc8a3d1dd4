#pragma once
// An axis-aligned box in world space, as a collider's bounds report it.

#include <glm/glm.hpp>

namespace platform {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }

  static Bounds FromMinMax(glm::vec3 lo, glm::vec3 hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  bool Contains(glm::vec3 p) const {
    return glm::all(glm::lessThanEqual(min(), p)) && glm::all(glm::lessThanEqual(p, max()));
  }
  bool Intersects(const Bounds& o) const {
    return glm::all(glm::lessThanEqual(min(), o.max())) &&
           glm::all(glm::lessThanEqual(o.min(), max()));
  }
};

}  // namespace platform
