#pragma once
// Marks an object as an obstacle of the navigation mesh: the mesh built for its scene leaves out
// the ground under the obstacle's shape (and the agent radius around it). The shape is the
// obstacle's own, in the object's local space, so it needs no collider; it counts when the mesh
// is built, and moving the object later changes nothing until the next build.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/tracked_flag.h"
#include "platform/scene/component.h"

namespace platform {

enum class NavObstacleShape {
  Box,      // `size` around `center`
  Capsule,  // upright: `radius` and `height` around `center`
};

class NavMeshObstacle : public Component {
  SINKHOLE_COMPONENT(NavMeshObstacle)
 public:
  NavObstacleShape shape = NavObstacleShape::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;

  static void Fields(FieldList<NavMeshObstacle>& f);

  // The footprint in the world, from the object's pose and scale as they are now.
  NavObstacle Footprint() const;

  // While enabled the navigation world counts it towards the scene's mesh.
  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshObstacle() override;

 private:
  TrackedFlag tracked_;
};

}  // namespace platform
