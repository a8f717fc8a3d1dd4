/*
 * Lists an obstacle with its scene's navigation world and works out the footprint it cuts from the
 * mesh. Enabling and disabling only edit that list and mark it changed; a world that follows its
 * scene calls Footprint at its next update and rebuilds if the pieces differ.
 */
#include "platform/navigation/nav_mesh_obstacle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/navigation/navigation_world.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace platform {

void NavMeshObstacle::OnEnable() {
  tracked_.on = true;
  NavigationWorld::Of(gameObject().scene())
      .Track(NavigationWorld::Of(gameObject().scene()).obstacles_, this, true);
}

void NavMeshObstacle::OnDisable() {
  tracked_.on = false;
  NavigationWorld::Of(gameObject().scene())
      .Track(NavigationWorld::Of(gameObject().scene()).obstacles_, this, false);
}

NavMeshObstacle::~NavMeshObstacle() {
  // Destroyed while still enabled, it would leave a dangling pointer in the world's list.
  if (tracked_.on) OnDisable();
}

void NavMeshObstacle::Fields(FieldList<NavMeshObstacle>& f) {
  f.Add("shape", &NavMeshObstacle::shape,
        {{"Box", NavObstacleShape::Box}, {"Capsule", NavObstacleShape::Capsule}});
  f.Add("center", &NavMeshObstacle::center);
  f.Add("size", &NavMeshObstacle::size).Range(0, 10000);
  f.Add("radius", &NavMeshObstacle::radius).Range(0, 10000);
  f.Add("height", &NavMeshObstacle::height).Range(0, 10000);
}

NavObstacle NavMeshObstacle::Footprint() const {
  const Transform& t = transform();
  if (shape == NavObstacleShape::Capsule) {
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const float r = radius * std::max(scale.x, scale.z);
    // Never shorter than its two round ends: radius 0.5, height 2 and scale (2, 1, 3) give r = 1.5
    // and h = 3, not 2.
    const float h = std::max(height * scale.y, 2.0f * r);
    return NavObstacle::Cylinder(t.TransformPoint(center), r, h);
  }
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> corners;
  corners.reserve(8);
  // A tilt can let any corner set the outline or height range.
  for (float x : {-h.x, h.x}) {
    for (float y : {-h.y, h.y}) {
      for (float z : {-h.z, h.z}) corners.push_back(t.TransformPoint(center + glm::vec3(x, y, z)));
    }
  }
  return NavObstacle::Hull(corners);
}

}  // namespace platform
